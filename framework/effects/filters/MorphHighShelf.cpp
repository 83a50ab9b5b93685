/*
 * Builds a high shelf by passing Shape::highShelf to SmoothedBiquadEffect, which does the work.
 */
#include "framework/effects/filters/MorphHighShelf.h"

namespace orvane
{
MorphHighShelf::MorphHighShelf (MacroChainEssentials& essentials, juce::ValueTree& element)
    : SmoothedBiquadEffect (essentials, element, Shape::highShelf)
{
}
} // namespace orvane
