/*
 * Selects the high-pass output of the state-variable filter; TptFilterEffect does the rest.
 */
#include "framework/effects/filters/MorphTPTHighpass.h"

namespace orvane
{
MorphTPTHighpass::MorphTPTHighpass (MacroChainEssentials& essentials, juce::ValueTree& element)
    : TptFilterEffect (essentials, element, juce::dsp::StateVariableTPTFilterType::highpass)
{
}
} // namespace orvane
