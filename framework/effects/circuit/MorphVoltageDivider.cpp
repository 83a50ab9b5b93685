/*
 * Constructs the voltage divider effect by passing both arguments to its base.
 */
#include "framework/effects/circuit/MorphVoltageDivider.h"

namespace orvane
{
MorphVoltageDivider::MorphVoltageDivider (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphDividerEffect (essentials, element)
{
}
} // namespace orvane
