#pragma once

#include "framework/core/CommonOrvanePlugin.h"

namespace visker
{
/** The stereo phaser on the chain engine.

    Chain effects by index: 0 input gain "IN", 1 distortion, 2 phaser, 3 filter equaliser
    "FILTER", 4 fixed equaliser, 5 width, 6 output gain "OUT". Switches 1 to 4 are "Bypass",
    "FilterOn", "Sync", "DummyOn"; macros 1 to 8 are "Blend", "Input", "Output", "Depth",
    "Feedback", "Filter", "Rate", "Width". One effect switch (index 0) cross-fades the filter
    equaliser in and out over 0.1 s as "FilterOn" says; switching it on also turns the
    equaliser's own switch "DummyOn" on. The phaser restarts whenever the host transport starts
    playing. No latency. */
class OrvanePlugin final : public orvane::CommonOrvanePlugin
{
public:
    static constexpr const char* chainName = "Visker";
    static constexpr int numEffects = 7;

    enum EffectIndex
    {
        inputGain = 0,
        distortion = 1,
        phaser = 2,
        filterEqualiser = 3,
        fixedEqualiser = 4,
        stereoWidth = 5,
        outputGain = 6
    };

    /** The index of the filter switch in the chain's switch list. */
    static constexpr int filterSwitchIndex = 0;

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    /** "FilterOn": fades the filter in (and turns "DummyOn" on) or out. Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void bindParameters() override;
    int computeLatencySamples() override { return 0; }
    /** The chain in the product's order inside the dry/wet mix, with the level taps, after the
        transport check that restarts the phaser. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    /** Creates the filter switch and starts it in the state of "FilterOn". Message thread. */
    void connectParameters() override;

    juce::AudioParameterBool* filterOnParameter = nullptr;

    /** Whether the host transport was playing at the previous block (audio thread only). */
    bool wasPlaying = false;

private:
    void restartPhaserWhenPlayStarts();

    bool changingFilter = false;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace visker
