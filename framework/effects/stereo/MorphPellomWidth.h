#pragma once

#include "framework/core/MorphableEffect.h"

#include <vector>

namespace orvane
{
/** Type "PellomWidth": a delay widener. The mono sum (L + R) / sqrt 2, delayed by 4.3 ms and scaled by
    "amount", is added to the left channel and subtracted from the right (a one-channel block gets both, so
    it ends as L - delayed). Further channels are left unchanged. The delay is part of the sound; no latency
    is reported. */
struct MorphPellomWidth final : public MorphableEffect
{
    MorphPellomWidth (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Sizes the ring (a power of two of at least the delay + 1) and clears it. Message thread. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Does nothing: the ring keeps its contents. */
    void reset() override {}
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    float amount = 0.5f;
    std::vector<float> delayRing;
    juce::int32 writeIndex = 0, ringMask = 0, delaySamples = 0;

    static constexpr float delayMs = 4.3f;
};
} // namespace orvane
