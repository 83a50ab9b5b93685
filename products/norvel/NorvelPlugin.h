#pragma once

#include "framework/core/AmplifierPlugin.h"

namespace norvel
{
/** The amplifier with spring reverb and slap echo on the chain engine.

    Chain effects by index: 0 input gain ("Input"); 1 first drive stage (fixed, drifting); 2
    compressor; 3 second drive stage ("Gain"); 4 condenser-microphone cabinet and 5 dynamic-
    microphone cabinet (through the microphone switch); 6 voicing equaliser (drifting); 7 tone
    equaliser ("Tone"); 8 spring reverb and 9 its make-up gain ("Spring"); 10 slap echo and 11 its
    make-up gain ("Slap"); 12 output gain ("Output"). Switches 1 to 3 are "Bypass", "Condenser",
    "Dynamic"; macros 1 to 7 are "Blend", "Tone", "Gain", "Spring", "Slap", "Input", "Output".

    The slap echo names no switch of this product: it is turned on once at construction and runs
    for the life of the plug-in, "Slap" alone deciding how much of it is heard; its repeats follow
    "Condenser". The latency is 0 without "Oversampling", otherwise twice one oversampling
    stage's latency (both drive stages oversample). */
class OrvanePlugin final : public orvane::AmplifierPlugin
{
public:
    static constexpr const char* chainName = "norvel amp - 311224 v2";
    static constexpr int numEffects = 13;

    enum EffectIndex
    {
        inputGain = 0,
        firstDrive = 1,
        compressor = 2,
        secondDrive = 3,
        condenserCabinet = 4,
        dynamicCabinet = 5,
        voicingEqualiser = 6,
        toneEqualiser = 7,
        springReverb = 8,
        springMakeUp = 9,
        slapEcho = 10,
        slapMakeUp = 11,
        outputGain = 12
    };

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    void bindParameters() override;
    /** The shared amplifier connections, then the slap echo turned on for good. Message thread. */
    void connectParameters() override;
    /** The chain in the product's order inside the dry/wet mix, with the level taps. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace norvel
