#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/lofi/ChewProcessor.h"

namespace orvane
{
/** Type "Chew": crinkled tape (ChewProcessor). Parameters "depth", "frequency", "var" and "mix"
    (0..1). Reports no latency. Processes at most two channels. */
struct MorphChew final : public MorphableEffect
{
    MorphChew (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Restarts the low-passes and the interval counter; the chewing state stays. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    ChewProcessor chew;
};
} // namespace orvane
