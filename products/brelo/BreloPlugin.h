#pragma once

#include "framework/core/AmplifierPlugin.h"

namespace brelo
{
/** The guitar and bass amplifier on the chain engine.

    Chain effects by index: 0 input gain; 1 fixed pre-equaliser; 2 bright boost ("Bright");
    3 first drive stage; 4 compressor; 5 a second compressor that is built and prepared but never
    run; 6 tone stack (Treble, Mid, Bass); 7 second drive stage ("Gain"); 8 condenser-microphone
    cabinet and 9 dynamic-microphone cabinet (through the microphone switch); 10 reverb; 11 tremolo;
    12 reverb make-up gain; 13 output gain. Switches 1 to 5 are "Bypass", "Condenser", "Dynamic",
    "Oversampling", "Bright"; macros 1 to 10 are "Blend", "Gain", "Reverb", "Input", "Output",
    "Treble", "Mid", "Bass", "Speed", "Intensity". The one effect switch, driven by "Microphone",
    cross-fades between the cabinet branches {8} and {9} and keeps "Condenser" and "Dynamic" in step.
    The three convolutions take their impulse responses from the embedded resources; the reverb
    convolves every block, also while "Reverb" is at 0 (its mix is then 0), so that raising it
    brings in the tail of what was just played.

    The latency is 0 without "Oversampling", otherwise twice the oversampler's latency (both drive
    stages oversample). */
class OrvanePlugin final : public orvane::AmplifierPlugin
{
public:
    static constexpr const char* chainName = "BRELO - 311224 v2";
    static constexpr int numEffects = 14;

    enum EffectIndex
    {
        inputGain = 0,
        preEqualiser = 1,
        brightEqualiser = 2,
        firstDrive = 3,
        compressor = 4,
        unusedCompressor = 5,
        toneStack = 6,
        secondDrive = 7,
        condenserCabinet = 8,
        dynamicCabinet = 9,
        reverb = 10,
        tremolo = 11,
        reverbMakeUp = 12,
        outputGain = 13
    };

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    void bindParameters() override;
    /** The chain in the product's order inside the dry/wet mix, with the level taps. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace brelo
