#pragma once

#include "framework/core/CommonOrvanePlugin.h"

#include <atomic>

namespace mirret
{
/** The cassette-tape product on the chain engine.

    Chain effects by index: 0 input gain, 1 drifting low-pass, 2 base saturation, 3 drive
    saturation, 4 compressor, 5 wow and flutter, 6 chew, 7 "Home" equaliser, 8 "Home" bit reducer,
    9 "Studio" equaliser, 10 output gain. Switches 1 to 6 are "Bypass", "Home", "Studio",
    "DriveOn", "CompressorOn", "WobbleOn"; macros 1 to 6 are "Blend", "Input", "Output", "Drive",
    "Wobble", "Compress". Effect switches: 0 "DriveOn" over effect 3, 1 "CompressorOn" over 4,
    2 "WobbleOn" over 5, 3 "MirretType" choosing between {7, 8} ("Home") and {9} ("Studio").

    The latency is 0 without "Oversampling", otherwise the oversampler's latency L, doubled while
    "DriveOn" puts the second distortion in series. */
class OrvanePlugin final : public orvane::CommonOrvanePlugin
{
public:
    static constexpr const char* chainName = "Mirret - 130325";
    static constexpr int numEffects = 11;

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    /** "Oversampling", the three section switches and "MirretType". Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void releaseResources() override {}
    void bindParameters() override;
    int computeLatencySamples() override;
    /** The chain in the product's order inside the dry/wet mix, with the two level taps. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    void connectParameters() override;

    /** True while the host transport plays; written every block, read by the editor's reels. */
    std::atomic<bool> transportPlaying{false};

    juce::AudioParameterBool* driveOnParameter = nullptr;
    juce::AudioParameterBool* compressorOnParameter = nullptr;
    juce::AudioParameterBool* wobbleOnParameter = nullptr;
    juce::AudioParameterChoice* styleParameter = nullptr;

private:
    void processSwitch (int switchIndex, juce::AudioBuffer<float>& buffer, bool single);

    bool driveOnGuard = false, compressorOnGuard = false, wobbleOnGuard = false;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace mirret
