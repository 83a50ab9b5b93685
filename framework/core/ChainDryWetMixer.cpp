#include "framework/core/ChainDryWetMixer.h"

#include <cmath>
#include <utility>

namespace orvane
{
ChainDryWetMixer::ChainDryWetMixer (int maximumWetLatencyInSamples)
    : maximumLatency (std::max (0, maximumWetLatencyInSamples))
{
    updateDelay();
    setWetMixProportion (1.0f);
    dryVolume.setCurrentAndTargetValue (0.0f);
    wetVolume.setCurrentAndTargetValue (1.0f);
}

void ChainDryWetMixer::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    const auto channels = static_cast<int> (spec.numChannels);
    const auto blockSize = static_cast<int> (spec.maximumBlockSize);

    historySize = blockSize + maximumLatency + 2;
    history.setSize (channels, historySize, false, true, false);
    delayedDry.setSize (channels, blockSize, false, true, false);
    allpassState.assign (static_cast<size_t> (channels), 0.0f);
    reset();
}

void ChainDryWetMixer::reset()
{
    dryVolume.reset (sampleRate, 0.05);
    wetVolume.reset (sampleRate, 0.05);
    history.clear();
    delayedDry.clear();
    std::fill (allpassState.begin(), allpassState.end(), 0.0f);
    writePosition = 0;
    validHistory = historySize;
    historyOnly = false;
    mixHeldBack = false;
    dryReadPosition = 0;
    dryInRing = false;
    pendingSamples = 0;
    pendingChannels = 0;
}

void ChainDryWetMixer::setWetMixProportion (float newWetMixProportion)
{
    auto newMix = juce::jlimit (0.0f, 1.0f, newWetMixProportion);
    if (std::isnan (newWetMixProportion))
        newMix = 1.0f;

    // This block's dry samples were not kept: the dry path stays silent until the next push.
    mixHeldBack = historyOnly && newMix != 1.0f;
    heldBackMix = newMix;
    if (! mixHeldBack)
        applyWetMixProportion (newMix);
}

void ChainDryWetMixer::applyWetMixProportion (float newMix)
{
    mix = newMix;
    dryVolume.setTargetValue (1.0f - mix);
    wetVolume.setTargetValue (mix);
}

void ChainDryWetMixer::setWetLatency (float wetLatencyInSamples)
{
    latency = std::isfinite (wetLatencyInSamples)
                  ? juce::jlimit (0.0f, static_cast<float> (maximumLatency), wetLatencyInSamples)
                  : 0.0f;
    updateDelay();
}

void ChainDryWetMixer::updateDelay() noexcept
{
    delayInt = static_cast<int> (std::floor (latency));
    delayFrac = latency - static_cast<float> (delayInt);
    // As JUCE's Thiran delay line: keep the fraction in 0.618..1.618 where the all-pass is well behaved.
    if (delayFrac < 0.618f && delayInt >= 1)
    {
        delayFrac += 1.0f;
        --delayInt;
    }
    alpha = (1.0f - delayFrac) / (1.0f + delayFrac);
}

void ChainDryWetMixer::pushDrySamples (const juce::dsp::AudioBlock<const float> drySamples)
{
    historyOnly = false;
    if (std::exchange (mixHeldBack, false))
        applyWetMixProportion (heldBackMix);
    push (drySamples, false);
}

void ChainDryWetMixer::pushDrySamples (const juce::dsp::AudioBlock<const float> drySamples, float wetMixProportion)
{
    historyOnly = false;
    mixHeldBack = false;
    setWetMixProportion (wetMixProportion);
    push (drySamples, true);
}

void ChainDryWetMixer::clearStaleHistory() noexcept
{
    const auto stale = historySize - validHistory;
    for (int ch = 0; ch < history.getNumChannels(); ++ch)
    {
        auto* ring = history.getWritePointer (ch);
        const auto firstPart = std::min (stale, historySize - writePosition); // the oldest samples first
        std::fill (ring + writePosition, ring + writePosition + firstPart, 0.0f);
        std::fill (ring, ring + (stale - firstPart), 0.0f);
    }
    validHistory = historySize;
}

void ChainDryWetMixer::push (const juce::dsp::AudioBlock<const float>& drySamples, bool mayKeepHistoryOnly) noexcept
{
    const auto channels = std::min (drySamples.getNumChannels(), static_cast<size_t> (history.getNumChannels()));
    const auto samples = std::min (drySamples.getNumSamples(), static_cast<size_t> (delayedDry.getNumSamples()));
    pendingChannels = channels;
    pendingSamples = samples;
    if (samples == 0 || historySize == 0)
        return;

    const auto n = static_cast<int> (samples);
    const auto start = writePosition;
    const auto integerDelay = delayFrac == 0.0f || alpha == 0.0f;
    dryInRing = integerDelay;
    const auto delaySamples = delayFrac == 0.0f ? delayInt : delayInt + 1; // whole-sample delay of the plain path

    // Unheard, the block needs keeping only as far as a later block's delayed dry (and the all-pass
    // state read below) reaches back: the newest delaySamples + 1 samples.
    historyOnly = mayKeepHistoryOnly && integerDelay && ! dryVolume.isSmoothing() && dryVolume.getTargetValue() == 0.0f;
    const auto kept = historyOnly ? std::min (n, delaySamples + 1) : n;
    if (validHistory < historySize && kept == n)
        clearStaleHistory();

    if (kept < n)
    {
        // History only, the dry block is never read: its newest samples go to the ring, and the
        // all-pass state takes the last delayed dry sample, as below.
        dryReadPosition = start - delaySamples < 0 ? start - delaySamples + historySize : start - delaySamples;
        auto keptStart = start + (n - kept);
        if (keptStart >= historySize)
            keptStart -= historySize;
        auto last = dryReadPosition + n - 1; // below twice the ring's size
        if (last >= historySize)
            last -= historySize;
        if (kept == 1)
        {
            // No latency: the newest sample is all that is kept, and it is the all-pass state.
            for (size_t ch = 0; ch < channels; ++ch)
            {
                const auto newest = drySamples.getChannelPointer (ch)[n - 1];
                history.getWritePointer (static_cast<int> (ch))[keptStart] = newest;
                allpassState[ch] = newest;
            }
            validHistory = kept;
            writePosition = start + n >= historySize ? start + n - historySize : start + n;
            return;
        }
        for (size_t ch = 0; ch < channels; ++ch)
        {
            auto* ring = history.getWritePointer (static_cast<int> (ch));
            const auto* in = drySamples.getChannelPointer (ch) + (n - kept);
            const auto firstPart = std::min (kept, historySize - keptStart);
            if (kept <= 16) // a few samples (the usual case, no latency): no library call
            {
                for (int i = 0; i < firstPart; ++i)
                    ring[keptStart + i] = in[i];
                for (int i = firstPart; i < kept; ++i)
                    ring[i - firstPart] = in[i];
            }
            else
            {
                std::copy (in, in + firstPart, ring + keptStart);
                std::copy (in + firstPart, in + kept, ring);
            }
            allpassState[ch] = ring[last];
        }
        validHistory = kept;
        writePosition = start + n >= historySize ? start + n - historySize : start + n; // n never exceeds the ring
        return;
    }

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* ring = history.getWritePointer (static_cast<int> (ch));
        const auto* in = drySamples.getChannelPointer (ch);

        const auto firstPart = std::min (n, historySize - start);
        std::copy (in, in + firstPart, ring + start);
        std::copy (in + firstPart, in + n, ring);

        auto* out = delayedDry.getWritePointer (static_cast<int> (ch));
        auto& state = allpassState[ch];

        if (integerDelay)
        {
            // The delayed dry block stays in the ring (the next push comes after the mix), read there
            // by mixWetSamples only when the dry path is heard.
            dryReadPosition = start - delaySamples;
            if (dryReadPosition < 0)
                dryReadPosition += historySize;
            auto last = dryReadPosition + n - 1; // below twice the ring's size
            if (last >= historySize)
                last -= historySize;
            state = ring[last];
            continue;
        }

        auto newer = start - delayInt; // x[i - delayInt]
        if (newer < 0)
            newer += historySize;
        for (int i = 0; i < n; ++i)
        {
            const auto older = newer == 0 ? historySize - 1 : newer - 1; // x[i - delayInt - 1]
            state = ring[older] + alpha * (ring[newer] - state);
            out[i] = state;
            if (++newer == historySize)
                newer = 0;
        }
    }

    validHistory = kept == n ? std::min (historySize, validHistory + n) : kept;
    writePosition = start + n >= historySize ? start + n - historySize : start + n; // n never exceeds the ring
}

void ChainDryWetMixer::mixWetSamples (juce::dsp::AudioBlock<float> inOutBlock)
{
    historyOnly = false; // a proportion set from here on is for the next block
    if (wetVolume.isSmoothing() || wetVolume.getTargetValue() != 1.0f)
        inOutBlock.multiplyBy (wetVolume);

    const auto channels = std::min (inOutBlock.getNumChannels(), pendingChannels);
    const auto samples = std::min (inOutBlock.getNumSamples(), pendingSamples);
    pendingSamples = 0;
    if (samples == 0 || channels == 0)
    {
        dryVolume.skip (static_cast<int> (samples));
        return;
    }

    if (!dryVolume.isSmoothing() && dryVolume.getTargetValue() == 0.0f)
        return; // fully wet: nothing of the dry path is heard

    const auto n = static_cast<int> (samples);
    if (dryInRing)
    {
        const auto firstRead = std::min (n, historySize - dryReadPosition);
        if (!dryVolume.isSmoothing())
        {
            // A steady dry volume: out + dry x volume, straight from the ring (the same products
            // and sums as the scaled copy below).
            const auto volume = dryVolume.getTargetValue();
            for (size_t ch = 0; ch < channels; ++ch)
            {
                const auto* ring = history.getReadPointer (static_cast<int> (ch));
                auto* out = inOutBlock.getChannelPointer (ch);
                addScaled (out, ring + dryReadPosition, volume, firstRead);
                addScaled (out + firstRead, ring, volume, n - firstRead);
            }
            return;
        }

        for (size_t ch = 0; ch < channels; ++ch)
        {
            const auto* ring = history.getReadPointer (static_cast<int> (ch));
            auto* dry = delayedDry.getWritePointer (static_cast<int> (ch));
            std::copy (ring + dryReadPosition, ring + dryReadPosition + firstRead, dry);
            std::copy (ring, ring + (n - firstRead), dry + firstRead);
        }
    }

    auto dry = juce::dsp::AudioBlock<float> (delayedDry).getSubsetChannelBlock (0, channels).getSubBlock (0, samples);
    dry.multiplyBy (dryVolume);
    inOutBlock.getSubsetChannelBlock (0, channels).getSubBlock (0, samples).add (dry);
}

void ChainDryWetMixer::addScaled (float* out, const float* dry, float volume, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto scaled = dry[i] * volume;
        out[i] += scaled;
    }
}
} // namespace orvane
