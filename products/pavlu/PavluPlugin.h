#pragma once

#include "framework/core/CommonOrvanePlugin.h"

namespace pavlu
{
/** The fuzz on the chain engine.

    Chain effects by index: 0 the +10 dB pre-boost ("Boost"); 1 to 3 the "Gain 1" branch (gain,
    distortion, fixed equaliser; "Gain1"); 4 to 6 the "Gain 2" branch (gain, distortion, gain;
    "Gain2"); 7 the tone equaliser and 8 the width ("Switch6"); 9 the "Gain 3" branch (one
    distortion; "Gain3"); 10 to 13 the "Gain 4" branch (gain, distortion, gain, distortion;
    "Gain4"); 14 the output gain ("Switch6"). Switches 1 to 8 are "Bypass", "Gain1", "Gain2",
    "Gain3", "Gain4", "Oversampling", "Boost", "Switch6"; macros 1 to 5 are "Blend", "Sustain",
    "Output", "Tone", "Width".

    Four effect switches, in this order in the chain's switch list: the pre-boost {0}, the first
    two drive branches {1, 2, 3} / {4, 5, 6}, tone and width {7, 8} (its branch gain fixed at 1, so
    "Switch6" acts at once), and the last two drive branches {9} / {10, 11, 12, 13}. "GainType"
    fades in the chosen branch over 0.1 s and fades the others out, so exactly one of "Gain1" to
    "Gain4" ends up on. Effect 14 runs on its own after the last switch.

    The latency is 0 without "Oversampling"; with it, the oversampler's latency, twice that for
    "Gain 4" (two distortions in series). */
class OrvanePlugin final : public orvane::CommonOrvanePlugin
{
public:
    static constexpr const char* chainName = "Quarvel";
    static constexpr int numEffects = 15;

    enum EffectIndex
    {
        preBoost = 0,
        firstDistortion = 2,
        toneEqualiser = 7,
        stereoWidth = 8,
        outputGain = 14
    };

    /** Positions of the switch stages in the chain's switch list. */
    enum SwitchIndex
    {
        boostSwitch = 0,
        gain12Switch = 1,
        toneWidthSwitch = 2,
        gain34Switch = 3
    };

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    /** "Oversampling" (every distortion), "Boost" (fades the pre-boost in and out)
        and "GainType" (its index chooses the drive branch; any other index changes nothing).
        Runs on the thread that changed the parameter. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void bindParameters() override;
    int computeLatencySamples() override;
    /** The four switch stages and the output gain inside the dry/wet mix, with the RMS level taps:
        the input tap after the pre-boost, the output tap after the mix. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    /** Creates the four switch stages, all gains at 0 but the tone and width stage's, and applies
        the current "GainType" and "Boost". Message thread. */
    void connectParameters() override;

    juce::AudioParameterChoice* gainTypeParameter = nullptr;
    juce::AudioParameterBool* boostParameter = nullptr;

private:
    void processStage (int switchIndex, juce::AudioBuffer<float>& buffer);

    bool boostUpdating = false;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace pavlu
