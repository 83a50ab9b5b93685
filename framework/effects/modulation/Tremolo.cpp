#include "framework/effects/modulation/Tremolo.h"

#include <cmath>

namespace orvane
{
Tremolo::Tremolo()
{
    lfo.initialise ([] (float x) { return 0.5f * std::cos (x) + 0.5f; });
}

void Tremolo::prepare (const juce::dsp::ProcessSpec& spec)
{
    lfo.prepare (spec);
    // Every channel carries the same curve, so one channel of gains serves them all.
    if (gainBuffer.getNumSamples() != static_cast<int> (spec.maximumBlockSize))
        gainBuffer.setSize (1, static_cast<int> (spec.maximumBlockSize));
}

void Tremolo::setPeriodMs (float periodMs) noexcept
{
    lfo.setFrequency (1000.0f / juce::jmax (shortestPeriodMs, periodMs));
}

void Tremolo::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = juce::jmin (block.getNumSamples(), static_cast<size_t> (gainBuffer.getNumSamples()));
    if (numSamples == 0)
        return;

    auto gains = juce::dsp::AudioBlock<float> (gainBuffer).getSubBlock (0, numSamples);
    gains.clear();
    lfo.process (juce::dsp::ProcessContextReplacing<float> (gains));
    gains.multiplyBy (amount).add (1.0f - amount);

    const auto* gain = gainBuffer.getReadPointer (0);
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        juce::FloatVectorOperations::multiply (block.getChannelPointer (channel), gain, static_cast<int> (numSamples));
}
} // namespace orvane
