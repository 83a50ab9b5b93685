#pragma once

#include "framework/effects/filters/SmoothedBiquadEffect.h"

namespace orvane
{
/** Type "HighShelf": a second-order high shelf filter with a glide on "frequency", "gain" and "resonance". */
struct MorphHighShelf final : public SmoothedBiquadEffect
{
    MorphHighShelf (MacroChainEssentials& essentials, juce::ValueTree& element);
};
} // namespace orvane
