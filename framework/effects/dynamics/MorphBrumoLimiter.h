#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/dynamics/BrumoLimiterChannel.h"

#include <atomic>
#include <vector>

namespace orvane
{
/** Type "BrumoLimiter": the look-ahead peak limiter, one limiter channel per channel (no stereo link).
    "attack" (ms, read at prepare) is the look-ahead, "release" (ms) the time of the four release stages,
    "thresh" (dB) the ceiling (0 at or below -100 dB), "outGain" (dB) a gain after the limiter. The output is the
    input delayed by getLatencySamples() while the effect is on. Publishes gainReductionDb. No dry/wet mix.

    The look-ahead is at least one sample (an attack shorter than a sample period would leave nothing to
    limit with) and at most one second. Every prepared channel is limited; the Part's two channels are the
    minimum, so a block with more channels never reaches past the state. */
struct MorphBrumoLimiter final : public MorphableEffect
{
    MorphBrumoLimiter (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Reads "attack", sizes every channel for it and clears them (reset). Message thread. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears every channel: delay line and reduction ring silent, targets and release stages at rest. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** The delay (samples) between input and output while the effect is on: the look-ahead. */
    int getLatencySamples() const noexcept { return latencySamples.load(); }

    /** Level change (dB) of the limiter in the latest block; any thread. */
    std::atomic<float> gainReductionDb{0.0f};
    std::vector<dynamics::BasicBrumoLimiterChannel<float>> channels;
    /** Linear gain after the limiter; 0 until the first parameter update. */
    float outputGain = 0.0f;

private:
    void constructChannels (size_t count);

    std::atomic<int> latencySamples{1};
};
} // namespace orvane
