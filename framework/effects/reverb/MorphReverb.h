#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/reverb/FreeverbCore.h"

namespace orvane
{
/** Type "Reverb": JUCE's reverb (as FreeverbCore, the same output at a fraction of the cost) with the
    six fields of its parameter record set together from "room" (room size), "damp" (damping), "wet",
    "dry", "width" and "freeze". Room size and damping are held to 0..1, the range in which the
    reverb's comb feedback stays below 1. A block of one channel is processed as mono, one of two as
    stereo, any other passes unchanged. */
struct MorphReverb final : public MorphableEffect
{
    MorphReverb (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Sets the reverb's sample rate (sizes its combs and all-passes). Message thread. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() override { reverb.reset(); }
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    FreeverbCore reverb;
};
} // namespace orvane
