/*
 * Only forwards construction; the drum resonator base does the processing for this form.
 */
#include "framework/effects/circuit/MorphSnareResonator.h"

namespace orvane
{
MorphSnareResonator::MorphSnareResonator (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphDrumResonator (essentials, element)
{
}
} // namespace orvane
