/*
 * Builds a peak filter by passing Shape::peak to SmoothedBiquadEffect.
 */
#include "framework/effects/filters/MorphPeakIIR.h"

namespace orvane
{
MorphPeakIIR::MorphPeakIIR (MacroChainEssentials& essentials, juce::ValueTree& element)
    : SmoothedBiquadEffect (essentials, element, Shape::peak)
{
}
} // namespace orvane
