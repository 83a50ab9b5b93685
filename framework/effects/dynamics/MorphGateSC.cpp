/*
 * Runs the shared keyed effect in gate mode and adds nothing else.
 */
#include "framework/effects/dynamics/MorphGateSC.h"

namespace orvane
{
MorphGateSC::MorphGateSC (MacroChainEssentials& essentials, juce::ValueTree& element)
    : SidechainDynamicsEffect (essentials, element, true)
{
}
} // namespace orvane
