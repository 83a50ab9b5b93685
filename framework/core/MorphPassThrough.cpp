/*
 * Discards the pending-parameter flag, as there are no values to read, then runs the base's
 * on-state update.
 */
#include "framework/core/MorphPassThrough.h"

namespace orvane
{
MorphPassThrough::MorphPassThrough (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

MorphPassThrough::MorphPassThrough (MacroChainEssentials& essentials) : MorphableEffect (essentials) {}

void MorphPassThrough::updateParameters()
{
    takeFlag (parametersPending);
    updateOnState();
}
} // namespace orvane
