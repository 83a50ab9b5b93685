#pragma once

#include "framework/core/CommonOrvanePlugin.h"

#include <array>
#include <memory>

namespace orvane
{
struct MorphDistortionWithOS;
}

namespace osmik
{
/** The tape saturator on the chain engine.

    Chain effects by index: 0 input gain; 1 tone equaliser; 2 base saturation; 3 wow and flutter;
    the grit stage 4 reel saturation, 5 cassette saturation, 6 cassette equaliser, 7 cassette
    compressor, 8 reel compressor, 9 reel equaliser; 10 chew; 11 width; 12 output gain. Switches 1
    to 5 are "Bypass", "Reel", "Cassette", "WowOn", "FlutterOn"; macros 1 to 7 are "Blend",
    "Input", "Output", "Grit", "Wow", "Flutter", "Width". The chain's two drift sources step their
    parameters every 40 blocks and every block.

    Every block the product writes what the chain definition cannot say: "GritOn" enables the
    grit stage (4 to 9), faded in and out over 0.1 s, and "Oversampling" gives the saturations at
    2, 4 and 5 their four-times stage (built at prepare, chosen per block). The latency is the sum
    of the oversampling latencies of those three saturations that the next block will run on,
    enabled and oversampled (from their switches and these writes, so prepare reports it already). "Type"
    selects "Reel" or "Cassette" through the toggle-choice helper; "AutoGain" links "Input" and
    "Output". A preset load returns "Bypass" to off. */
class OrvanePlugin final : public orvane::CommonOrvanePlugin
{
public:
    static constexpr const char* chainName = "Tape Osmik";
    static constexpr int numEffects = 13;
    /** The number of 2x stages of the saturations' oversampled stage: four times. */
    static constexpr int oversamplingFactor = 2;
    static constexpr double gritFadeSeconds = 0.1;

    enum EffectIndex
    {
        inputGain = 0,
        baseSaturation = 2,
        reelSaturation = 4,
        cassetteSaturation = 5,
        firstGritEffect = 4,
        lastGritEffect = 9,
        outputGain = 12
    };

    /** The saturations whose oversampling the product sets and whose latency it reports. */
    static constexpr std::array<int, 3> saturations{baseSaturation, reelSaturation, cassetteSaturation};

    /** Runs the whole construction protocol; the instance ends in the "Default" preset. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    void parameterChanged (const juce::String&, float) override {}
    void bindParameters() override;
    /** Ties "Type" to "Reel" and "Cassette" (the switches follow the choice; "Type" is set from
        "Cassette" once) and gives the saturations their four-times stage. Message thread. */
    void connectParameters() override;
    /** Also sizes the grit stage's fade buffer and starts its fade at rest. Not on the audio thread. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    /** The sum above. Audio thread (also at prepare). */
    int computeLatencySamples() override;
    /** The grit enables and oversampling choice, then, while the chain lock is free, the drift
        clocks, the latency and the chain in order inside the dry/wet mix with the RMS taps.
        Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;

    /** The saturation at that chain index, or null. */
    orvane::MorphDistortionWithOS* saturationAt (int index) const noexcept;
    /** The grit stage's enable flag of effect index (4 to 9) as last written; false for others. */
    bool isGritEnabled (int index) const noexcept;
    /** True while the grit stage fades in or out. */
    bool isGritFading() const noexcept { return gritGain.isSmoothing(); }

    juce::AudioParameterBool* gritOnParameter = nullptr;

private:
    void writeGritEnables (bool enabled) noexcept;
    void writeOversampling (bool oversample) noexcept;
    void processGritStage (juce::AudioBuffer<float>& buffer);

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gritGain;
    juce::AudioBuffer<float> gritBuffer;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace osmik
