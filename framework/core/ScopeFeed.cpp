/*
 * Condenses audio pushed by the audio thread into min/max points and turns them into filled
 * outlines for painting. The push path feeds samples into a ring private to the writer; once a
 * point is stored, publish copies that ring into a spare slot and swaps the slot's index into
 * handOver. Rendering asks latestOutline for a path, and takeLatest swaps the newest slot out
 * again. The two sides meet only at that index, so neither waits for the other. Preparing merely
 * raises a flag; the next push clears the ring on the writer's side.
 */
#include "framework/core/ScopeFeed.h"

#include <algorithm>
#include <cmath>

namespace orvane
{
ScopeFeed::ScopeFeed (bool isClipMode, juce::Colour fillColour)
    : colour (fillColour.getARGB()), clipMode (isClipMode), channels (std::make_unique<std::array<Channel, maxChannels>>())
{
}

void ScopeFeed::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto count = std::min (static_cast<int> (spec.numChannels), maxChannels);
    // Inversion is dropped here, so a setInverted made before prepare is lost.
    for (auto& channel : *channels)
        channel.inverted.store (false);
    activeChannels.store (count);
    resetRequested.store (true);
}

void ScopeFeed::setInverted (int channel, bool shouldInvert)
{
    if (juce::isPositiveAndBelow (channel, maxChannels))
        (*channels)[static_cast<size_t> (channel)].inverted.store (shouldInvert);
}

void ScopeFeed::resetWriter (Channel& channel) noexcept
{
    channel.ring.fill ({});
    channel.nextSample = 0;
    // Zero makes the very next sample a boundary in feed: it stores the zeroed current point and
    // opens a new one.
    channel.subSampleCount = 0;
    channel.current = {};
    channel.hasPoints = false;
}

void ScopeFeed::feed (Channel& channel, const float* samples, int numSamples, bool inverted) noexcept
{
    // Sample by sample: the count is decremented; above 0 the sample joins the current point,
    // otherwise the current point is stored and the sample starts the next one. Here the samples
    // before each boundary are taken as one run.
    while (numSamples > 0)
    {
        // Stops one short of the boundary: with 512 left the run is at most 511 samples, and the
        // sample met at a count of 1 or 0 is handled singly below.
        const auto run = juce::jmin (numSamples, juce::jmax (channel.subSampleCount - 1, 0));
        if (run > 0)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (samples, run);
            // 1 - x reverses the order, so the largest sample gives the new minimum: a range of
            // 0.2 to 0.9 becomes 0.1 to 0.8.
            const auto low = inverted ? 1.0f - range.getEnd() : range.getStart();
            const auto high = inverted ? 1.0f - range.getStart() : range.getEnd();
            channel.current.min = std::min (channel.current.min, low);
            channel.current.max = std::max (channel.current.max, high);
            channel.subSampleCount -= run;
            samples += run;
            numSamples -= run;
            if (numSamples == 0)
                break;
        }

        const auto sample = inverted ? 1.0f - *samples : *samples;
        // The index moves before the store, so nextSample names the point written last, which
        // publish relies on.
        if (++channel.nextSample >= numLevels)
            channel.nextSample = 0;
        channel.ring[static_cast<size_t> (channel.nextSample)] = channel.current;
        channel.subSampleCount = samplesPerLevel;
        // Both ends start at this sample; starting from zero would pull 0 into a range that never
        // reached it.
        channel.current = {sample, sample};
        channel.hasPoints = true;
        ++samples;
        --numSamples;
    }
}

void ScopeFeed::publish (Channel& channel) noexcept
{
    auto& copy = channel.copies[static_cast<size_t> (channel.writeSlot)];
    // Unrolls the ring: with nextSample at 1, copy[0] takes ring[1], the newest point, copy[1] to
    // copy[510] take ring[2] to ring[511], and copy[511] takes ring[0].
    const auto start = static_cast<size_t> (channel.nextSample);
    std::copy (channel.ring.begin() + static_cast<std::ptrdiff_t> (start), channel.ring.end(), copy.begin());
    std::copy (channel.ring.begin(), channel.ring.begin() + static_cast<std::ptrdiff_t> (start),
               copy.begin() + static_cast<std::ptrdiff_t> (numLevels - start));
    channel.copyHasPoints[static_cast<size_t> (channel.writeSlot)] = channel.hasPoints;
    // The release half makes the filled copy visible before its index. What comes back is either a
    // slot the reader returned or an outline it never took, which may be overwritten; the mask
    // drops freshFlag.
    const auto previous = channel.handOver.exchange (channel.writeSlot | freshFlag, std::memory_order_acq_rel);
    channel.writeSlot = previous & 3;
}

void ScopeFeed::push (const juce::AudioBuffer<float>& buffer) noexcept
{
    push (buffer, buffer.getNumSamples());
}

void ScopeFeed::push (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto count = std::min (activeChannels.load(), buffer.getNumChannels());
    numSamples = std::min (numSamples, buffer.getNumSamples());
    const auto reset = resetRequested.exchange (false);

    for (int c = 0; c < count; ++c)
    {
        auto& channel = (*channels)[static_cast<size_t> (c)];
        if (reset)
            resetWriter (channel);

        const auto point = channel.nextSample;
        const auto hadPoints = channel.hasPoints;
        feed (channel, buffer.getReadPointer (c), numSamples, channel.inverted.load (std::memory_order_relaxed));

        // A reset publishes even if no point was stored, so the cleared ring replaces the old
        // outline.
        if (reset || channel.nextSample != point || channel.hasPoints != hadPoints)
            publish (channel);
    }
}

void ScopeFeed::takeLatest (Channel& channel) noexcept
{
    // Without the flag, the slot on offer is the one the reader gave back earlier, and swapping
    // would bring back an older outline.
    if ((channel.handOver.load (std::memory_order_acquire) & freshFlag) == 0)
        return;
    const auto previous = channel.handOver.exchange (channel.readSlot, std::memory_order_acq_rel);
    channel.readSlot = previous & 3;
}

juce::Path ScopeFeed::outlineOf (const Ring& levels) const
{
    juce::Path path;
    path.preallocateSpace (clipMode ? 4 * numLevels + 8 : 6 * numLevels + 8);

    if (clipMode)
    {
        auto excess = [] (float m)
        {
            // Full scale and below gives 0; 1.5 gives -0.5 and -1.25 gives 0.25, matching the y =
            // -level direction of the waveform outline.
            const auto magnitude = std::abs (m);
            if (magnitude < 1.0f)
                return 0.0f;
            return m >= 0.0f ? -(magnitude - 1.0f) : magnitude - 1.0f;
        };
        path.startNewSubPath (0.0f, excess (levels[0].max));
        for (int i = 1; i < numLevels; ++i)
            path.lineTo (static_cast<float> (i), excess (levels[static_cast<size_t> (i)].max));
        path.lineTo (static_cast<float> (numLevels), 0.0f);
        path.lineTo (0.0f, 0.0f);
    }
    else
    {
        path.startNewSubPath (0.0f, -levels[0].max);
        for (int i = 1; i < numLevels; ++i)
            path.lineTo (static_cast<float> (i), -levels[static_cast<size_t> (i)].max);
        // Returns along the minima from right to left, so that closing the path encloses the band
        // between both edges.
        for (int i = numLevels - 1; i >= 0; --i)
            path.lineTo (static_cast<float> (i), -levels[static_cast<size_t> (i)].min);
    }
    path.closeSubPath();
    return path;
}

juce::Path ScopeFeed::latestOutline (int channelIndex)
{
    if (!juce::isPositiveAndBelow (channelIndex, maxChannels))
        return {};
    auto& channel = (*channels)[static_cast<size_t> (channelIndex)];
    takeLatest (channel);
    const auto slot = static_cast<size_t> (channel.readSlot);
    if (!channel.copyHasPoints[slot])
        return {};
    return outlineOf (channel.copies[slot]);
}

void ScopeFeed::render (juce::Image& image)
{
    if (!image.isValid())
        return;
    image.clear (image.getBounds());

    const auto width = static_cast<float> (image.getWidth());
    const auto height = static_cast<float> (image.getHeight());
    const auto top = clipMode ? 0.262f * height : 0.0f;
    const auto bottom = clipMode ? height - 1.26f * height : height;
    const auto scaleX = (width + 0.7f) / static_cast<float> (numLevels);
    const auto scaleY = (bottom - top) * 0.5f;
    // In clip mode scaleY is negative and flips the outline: at height 100, top is 26.2, bottom
    // -26 and scaleY -26.1, so y = 0 lands at 0.1 and y = -1 at 26.2, and the excess hangs down
    // from the upper edge.
    const auto transform = juce::AffineTransform::scale (scaleX, scaleY).translated (-0.7f, top + scaleY);

    juce::Graphics g (image);
    g.setColour (juce::Colour (colour.load()).withAlpha (1.0f));
    for (int c = 0; c < getNumChannels(); ++c)
    {
        const auto outline = latestOutline (c);
        if (!outline.isEmpty())
            g.fillPath (outline, transform);
    }
}
} // namespace orvane
