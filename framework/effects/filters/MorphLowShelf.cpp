/*
 * Builds a low shelf by passing Shape::lowShelf to SmoothedBiquadEffect, which does the work.
 */
#include "framework/effects/filters/MorphLowShelf.h"

namespace orvane
{
MorphLowShelf::MorphLowShelf (MacroChainEssentials& essentials, juce::ValueTree& element)
    : SmoothedBiquadEffect (essentials, element, Shape::lowShelf)
{
}
} // namespace orvane
