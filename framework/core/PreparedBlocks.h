#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

namespace orvane
{
/** Runs fn (const juce::dsp::ProcessContextReplacing<float>&) over the part of a block that fits
    what an effect was prepared for: channels beyond spec.numChannels are left untouched, and a
    block longer than spec.maximumBlockSize is handed over in consecutive pieces of at most that
    length. Nothing runs before the first prepare (a zero spec). Audio thread; never allocates. */
template <typename Fn>
void forEachPreparedPiece (const juce::dsp::ProcessContextReplacing<float>& context, const juce::dsp::ProcessSpec& spec,
                           Fn&& fn)
{
    auto& block = context.getOutputBlock();
    const auto numChannels = std::min (block.getNumChannels(), static_cast<size_t> (spec.numChannels));
    const auto maxLength = static_cast<size_t> (spec.maximumBlockSize);
    if (numChannels == 0 || maxLength == 0)
        return;

    auto channels = block.getSubsetChannelBlock (0, numChannels);
    const auto total = channels.getNumSamples();

    if (numChannels == block.getNumChannels() && total <= maxLength)
    {
        fn (context);
        return;
    }

    for (size_t start = 0; start < total; start += maxLength)
    {
        auto piece = channels.getSubBlock (start, std::min (maxLength, total - start));
        juce::dsp::ProcessContextReplacing<float> pieceContext (piece);
        pieceContext.isBypassed = context.isBypassed;
        fn (pieceContext);
    }
}

/** True when the block fits the prepared set-up as it is (channels and length). */
inline bool fitsPreparedSpec (const juce::dsp::AudioBlock<float>& block, const juce::dsp::ProcessSpec& spec) noexcept
{
    return block.getNumChannels() <= spec.numChannels && block.getNumSamples() <= spec.maximumBlockSize;
}
} // namespace orvane
