#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/stereo/SideWidener.h"

namespace orvane
{
/** Type "Width": blends a stereo input with a widened version of itself (SideWidener: the side through
    a low shelf, a peak and a high shelf at "width" dB, the shelf redesigned when "width" changes), so
    at "width" 1 the side is doubled. Output = (1 - b w) x input + b w x widened, with the blend scale b = 1
    (a product may set another, e.g. 2.25). Only two-channel blocks are processed. No latency. */
struct MorphWidth final : public MorphableEffect
{
    MorphWidth (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Stores the rate and designs the widener's three side filters. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears the three side filters. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    SideWidener widener;
    float width = 0.0f;
    /** Weight of the widened signal per unit of width (1 in most builds). Set before audio runs. */
    float blendScale = 1.0f;
};
} // namespace orvane
