/*
 * Adds only construction; parameter handling and processing come from the SidechainDynamicsEffect
 * base.
 */
#include "framework/effects/dynamics/MorphCompSC.h"

namespace orvane
{
MorphCompSC::MorphCompSC (MacroChainEssentials& essentials, juce::ValueTree& element)
    : SidechainDynamicsEffect (essentials, element, false)
{
}
} // namespace orvane
