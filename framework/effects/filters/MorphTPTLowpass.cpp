/*
 * Selects the low-pass output of the state-variable filter; TptFilterEffect does the rest.
 */
#include "framework/effects/filters/MorphTPTLowpass.h"

namespace orvane
{
MorphTPTLowpass::MorphTPTLowpass (MacroChainEssentials& essentials, juce::ValueTree& element)
    : TptFilterEffect (essentials, element, juce::dsp::StateVariableTPTFilterType::lowpass)
{
}
} // namespace orvane
