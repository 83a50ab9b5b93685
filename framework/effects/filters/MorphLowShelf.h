#pragma once

#include "framework/effects/filters/SmoothedBiquadEffect.h"

namespace orvane
{
/** Type "LowShelf": a second-order low shelf filter with a glide on "frequency", "gain" and "resonance". */
struct MorphLowShelf final : public SmoothedBiquadEffect
{
    MorphLowShelf (MacroChainEssentials& essentials, juce::ValueTree& element);
};
} // namespace orvane
