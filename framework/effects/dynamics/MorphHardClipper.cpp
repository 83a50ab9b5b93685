#include "framework/effects/dynamics/MorphHardClipper.h"

namespace orvane
{
MorphHardClipper::MorphHardClipper (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MorphHardClipper::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (! isOn || context.isBypassed)
        return;

    const auto& input = context.getInputBlock();
    auto& output = context.getOutputBlock();
    const auto numChannels = std::min (input.getNumChannels(), output.getNumChannels());
    const auto numSamples = std::min (input.getNumSamples(), output.getNumSamples());

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto* in = input.getChannelPointer (ch);
        auto* out = output.getChannelPointer (ch);
        for (size_t i = 0; i < numSamples; ++i)
            out[i] = sampleFunction (in[i]);
    }
}
} // namespace orvane
