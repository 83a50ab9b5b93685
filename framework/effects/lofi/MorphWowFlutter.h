#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/lofi/WowFlutter.h"

namespace orvane
{
/** Type "WowFlutter": tape wow and flutter (TapeWowFlutter) from "fRate", "fDepth", "wRate", "wDepth",
    "wVar" and "wDrift" (used unchanged) and "mix" (0..1). It reports no latency.

    The delay line is sized at prepare for the largest depths and drift this chain can ask (from the
    element's stored and morph values), at least TapeWowFlutter::shortestLineSamples. */
struct MorphWowFlutter final : public MorphableEffect
{
    MorphWowFlutter (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears the delay line and the mixer; the modulators carry on. */
    void reset() override { wowFlutter.reset(); }
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** The line length prepare chooses for this element, in samples. */
    int lineSamples() const;

    TapeWowFlutter wowFlutter;
};
} // namespace orvane
