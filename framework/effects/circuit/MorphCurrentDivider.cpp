/*
 * Only passes construction on; the divider templates do the audio work.
 */
#include "framework/effects/circuit/MorphCurrentDivider.h"

namespace orvane
{
MorphCurrentDivider::MorphCurrentDivider (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphDividerEffect (essentials, element)
{
}
} // namespace orvane
