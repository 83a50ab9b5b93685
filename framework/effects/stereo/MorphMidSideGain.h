#pragma once

#include "framework/core/MorphableEffect.h"

namespace orvane
{
/** Type "MSGain": encodes to mid (L + R) / 2 and side (L - R) / 2, applies a gain in dB to each ("mid",
    "side"; 0 at or below -100 dB) and decodes. The gains glide in dB over
    floor(0.05 / maximum block size x sample rate) blocks, one gain per block. One-channel blocks are left
    unchanged, as are channels after the second. No latency. */
struct MorphMidSideGain final : public MorphableEffect
{
    MorphMidSideGain (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() override {}
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    juce::SmoothedValue<float> smoothedMid{0.0f}, smoothedSide{0.0f};
    float midDb = 0.0f, sideDb = 0.0f;
};
} // namespace orvane
