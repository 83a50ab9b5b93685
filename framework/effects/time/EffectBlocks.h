#pragma once

#include "framework/identifiers/ChainIds.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace orvane
{
/** The largest value an effect parameter can take in this chain: the largest of the element's stored
    attribute and the "Val" of every "Morph" of the parameter's element (morphing and drift stay
    between those values). Missing or non-numeric values read as 0. Message thread (prepare). */
inline float largestParameterValue (const juce::ValueTree& effect, const juce::Identifier& parameter)
{
    auto largest = static_cast<float> (static_cast<double> (effect.getProperty (parameter)));
    if (! std::isfinite (largest))
        largest = 0.0f;

    for (const auto& morph : effect.getChildWithName (parameter))
        if (const auto value = static_cast<float> (static_cast<double> (morph.getProperty (ChainIds::Val)));
            std::isfinite (value))
            largest = juce::jmax (largest, value);
    return largest;
}

/** True when any sample of the block is NaN or infinite (a scan the compiler vectorises: an int and a select). */
inline bool containsNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept
{
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        const auto* samples = block.getChannelPointer (channel);
        int nonFinite = 0;
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            nonFinite |= std::isfinite (samples[i]) ? 0 : 1;
        if (nonFinite != 0)
            return true;
    }
    return false;
}

/** Replaces every NaN or infinite sample of the block by 0. */
inline void zeroNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept
{
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getChannelPointer (channel);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

/** Calls process (sub-block) over the block in pieces of at most the prepared block size, on at most
    the prepared number of channels; channels beyond them pass unchanged. Audio thread. */
template <typename Process>
void processInPreparedChunks (const juce::dsp::AudioBlock<float>& block, const juce::dsp::ProcessSpec& prepared,
                              Process&& process)
{
    const auto numChannels = juce::jmin (block.getNumChannels(), static_cast<size_t> (prepared.numChannels));
    const auto chunk = static_cast<size_t> (prepared.maximumBlockSize);
    if (numChannels == 0 || chunk == 0)
        return;

    const auto channels = block.getSubsetChannelBlock (0, numChannels);
    for (size_t start = 0; start < channels.getNumSamples(); start += chunk)
        process (channels.getSubBlock (start, juce::jmin (chunk, channels.getNumSamples() - start)));
}
} // namespace orvane
