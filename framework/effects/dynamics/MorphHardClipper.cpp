/*
 * Clamps samples to -1..1 one channel at a time, so 1.5 becomes 1 and 0.25 stays as it is. No
 * state carries over between blocks, and a switched-off or bypassed effect leaves the block as it
 * came.
 */
#include "framework/effects/dynamics/MorphHardClipper.h"

namespace orvane
{
MorphHardClipper::MorphHardClipper (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MorphHardClipper::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Comes before the test of isOn, which it refreshes for this block.
    updateParameters();
    if (!isOn || context.isBypassed)
        return;

    const auto& input = context.getInputBlock();
    auto& output = context.getOutputBlock();
    // The smaller counts bound the loops, so neither block is read or written past its end.
    const auto numChannels = std::min (input.getNumChannels(), output.getNumChannels());
    const auto numSamples = std::min (input.getNumSamples(), output.getNumSamples());

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto* in = input.getChannelPointer (ch);
        auto* out = output.getChannelPointer (ch);
        if (sampleFunction == &hardClipSample && in == out) // the usual case, inlined in place so the loop vectorises
            for (size_t i = 0; i < numSamples; ++i)
                out[i] = hardClipSample (out[i]);
        else if (sampleFunction == &hardClipSample)
            for (size_t i = 0; i < numSamples; ++i)
                out[i] = hardClipSample (in[i]);
        else
            for (size_t i = 0; i < numSamples; ++i)
                out[i] = sampleFunction (in[i]);
    }
}
} // namespace orvane
