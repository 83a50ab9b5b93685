/*
 * Only forwards construction; the base template does the processing for this form.
 */
#include "framework/effects/circuit/MorphHatResonator.h"

namespace orvane
{
MorphHatResonator::MorphHatResonator (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphDrumResonator (essentials, element)
{
}
} // namespace orvane
