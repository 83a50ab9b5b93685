#pragma once

#include "framework/core/MorphableEffect.h"

namespace orvane
{
/** An effect that leaves every block unchanged. The chain builds one in place of an "Effect"
    element it cannot build (an unknown "Type", a failed creator, a type whose class is not part of
    this build), so that effect indices stay aligned with element positions. It keeps its element
    and follows the base's on-state rule, but its on-state changes nothing. */
struct MorphPassThrough final : public MorphableEffect
{
    MorphPassThrough (MacroChainEssentials& essentials, juce::ValueTree& element);
    explicit MorphPassThrough (MacroChainEssentials& essentials);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override { spec = newSpec; }
    void reset() override {}
    /** Runs the parameter update only: the block passes unchanged. Audio thread. */
    void process (const juce::dsp::ProcessContextReplacing<float>&) override { updateParameters(); }
    void updateParameters() override;
};
} // namespace orvane
