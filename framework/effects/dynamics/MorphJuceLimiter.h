#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/dynamics/StagedLimiter.h"

#include <atomic>

namespace orvane
{
/** Type "JuceLimiter": JUCE's limiter ("release" in ms, "thresh" in dB: two compressor stages, make-up volume
    and a clip to -1..1), as dynamics::StagedLimiter (within 1e-5 relative of juce::dsp::Limiter). Publishes its gain reduction in gainReductionDb. No mixer, no output gain, no latency.
    A threshold at or below -200 dB is taken as -199 dB (JUCE's second stage would divide by zero). */
struct MorphJuceLimiter final : public MorphableEffect
{
    MorphJuceLimiter (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Resets the limiter. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** Level change (dB) of the limiter in the latest block; any thread. */
    std::atomic<float> gainReductionDb{0.0f};
    /** Channel count of the last spec (channel 1 is measured unless it was 1). */
    int numChannels = 2;
    dynamics::StagedLimiter limiter;
};
} // namespace orvane
