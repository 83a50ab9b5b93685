#pragma once

#include "framework/core/CommonOrvanePlugin.h"

#include <atomic>

namespace kalvo
{
/** The clipper with mid/side processing on the chain engine.

    Chain effects by index: 0 input gain; 1 mid/side encoder; 2 distortion and 3 equaliser (the
    mojo stage); 4 distortion and 5 equaliser ("Analog"), 6 distortion and 7 equaliser ("Modern"),
    8 distortion ("Round"); 9 equaliser (the sub stage); 10 mid/side decoder; 11 output gain;
    12 hard clipper; 13 output trim. Switches 1 to 7 are "Bypass", "Analog", "Modern", "Round",
    "SubOn", "MojoOn", "Oversampling"; macros 1 to 6 are "Blend", "Input", "Output", "Mojo",
    "Sub", "MidSide". Effect switches: 0 "MojoOn" over {2, 3}, 1 "ClipType" choosing between
    {4, 5}, {6, 7} and {8}, 2 "SubOn" over {9}. One drift source moves the Analog distortion's
    low-pass and the mojo and Analog equalisers' drifting bands, a step each time its block
    clock wraps.

    The latency is 0 without "Oversampling", otherwise the oversampler's latency L, doubled while
    "MojoOn" puts the mojo distortion in series with the voicing's; the mid/side encoder delays
    the part it withholds from the stages by the same amount. */
class OrvanePlugin final : public orvane::CommonOrvanePlugin
{
public:
    static constexpr const char* chainName = "kalvo v6 301224";
    static constexpr int numEffects = 14;

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    /** "Oversampling", "SubOn", "MojoOn" and "ClipType". Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void releaseResources() override {}
    void bindParameters() override;
    /** Also hands the result to the mid/side encoder as its compensation. Any thread. */
    int computeLatencySamples() override;
    /** The chain in the product's order inside the dry/wet mix, with the level taps and the two
        needle-meter levels. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    void connectParameters() override;

    /** The needle meter's measurements: the level after the input gain and the level before the
        mix. Audio thread only; the editor reads inputNeedleDb and outputNeedleDb. */
    orvane::LoudnessMeterChannel& inputLoudness() noexcept { return loudnessMeter.channels[0]; }
    orvane::LoudnessMeterChannel& outputLoudness() noexcept { return loudnessMeter.channels[1]; }

    /** Their levels in dB, published after every block for the editor's needle. */
    std::atomic<float> inputNeedleDb{-100.0f}, outputNeedleDb{-100.0f};

    juce::AudioParameterBool* mojoOnParameter = nullptr;
    juce::AudioParameterBool* subOnParameter = nullptr;
    juce::AudioParameterChoice* styleParameter = nullptr;

private:
    void processSwitch (int switchIndex, juce::AudioBuffer<float>& buffer);

    bool subGuard = false, mojoGuard = false;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace kalvo
