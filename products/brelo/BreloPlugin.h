#pragma once

#include "framework/core/CommonOrvanePlugin.h"

#include <array>

namespace orvane
{
struct MorphConvolution;
}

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
    convolves only while "Reverb" is up (at 0 its mix is 0).

    The latency is 0 without "Oversampling", otherwise twice the oversampler's latency (both drive
    stages oversample). */
class OrvanePlugin final : public orvane::CommonOrvanePlugin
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

    /** "Oversampling" and "Microphone" (its choice index: 0 the condenser, 1 the dynamic cabinet;
        any other index changes nothing). Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void releaseResources() override {}
    void bindParameters() override;
    int computeLatencySamples() override;
    /** The chain in the product's order inside the dry/wet mix, with the level taps. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    /** Marks the convolutions as reading embedded responses, creates the microphone switch and
        applies the current "Microphone". Message thread. */
    void connectParameters() override;

    juce::AudioParameterChoice* microphoneParameter = nullptr;

    /** The two cabinet convolutions (null where the chain lacks one). A cabinet that is off still
        decodes and prepares its response in the background, so that choosing it cross-fades into
        the cabinet rather than into the unprocessed signal. */
    std::array<orvane::MorphConvolution*, 2> cabinets{};

    /** The reverb convolution (null where the chain lacks it) and the macro whose 0 makes its mix 0.
        Once "Reverb" has rested at 0 for reverbRestSeconds the reverb stops convolving (its output
        is then the dry signal it already gave); when "Reverb" rises again its history is cleared
        and its mix fades in from 0. */
    orvane::MorphConvolution* reverbConvolution = nullptr;
    juce::AudioParameterFloat* reverbParameter = nullptr;
    static constexpr double reverbRestSeconds = 0.2;

    /** The index of the microphone switch in the chain's switch list. */
    static constexpr int microphoneSwitch = 0;

private:
    /** Turns the reverb's convolving on and off as "Reverb" says (see reverbConvolution). Audio thread. */
    void updateReverbProcessing (int numSamples) noexcept;

    int reverbRestSamples = 0;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace brelo
