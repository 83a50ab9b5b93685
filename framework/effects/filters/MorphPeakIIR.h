#pragma once

#include "framework/effects/filters/SmoothedBiquadEffect.h"

namespace orvane
{
/** Type "Peak": a second-order peak filter with a glide on "frequency", "gain" and "resonance". */
struct MorphPeakIIR final : public SmoothedBiquadEffect
{
    MorphPeakIIR (MacroChainEssentials& essentials, juce::ValueTree& element);
};
} // namespace orvane
