#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace orvane::dynamics
{
/** A level in dB by the read-out rule: 20 log10(x) for x > 0, never below -100 dB; -100 dB for 0. */
float levelDb (double linear) noexcept;

/** Root mean square of one channel of a block (squares summed in single precision over runs of 64 samples, the
    runs in double precision); 0 for a channel the block lacks. */
double blockRmsLevel (const juce::dsp::AudioBlock<const float>& block, size_t channel) noexcept;

/** Lowest threshold the gain computers accept (dB). At -200 dB and below the linear threshold would be
    0 and its inverse infinite, turning silence into NaN; one dB above that compresses just the same. */
constexpr float lowestThresholdDb = -199.0f;

/** A threshold in dB made finite and above the lowest sound value. */
inline float soundThresholdDb (float thresholdDb) noexcept
{
    return std::isfinite (thresholdDb) ? juce::jmax (lowestThresholdDb, thresholdDb) : 0.0f;
}

/** A ratio of at least 1 (a missing ratio reads as 0, which would divide by zero; below 1 would expand). */
inline float soundRatio (float ratio) noexcept
{
    return std::isfinite (ratio) ? juce::jmax (1.0f, ratio) : 1.0f;
}

/** A time in ms made finite and non-negative (a NaN time would poison a follower's coefficient). */
inline float soundTimeMs (float milliseconds) noexcept
{
    return std::isfinite (milliseconds) ? juce::jmax (0.0f, milliseconds) : 0.0f;
}

/** Linear gain of a dB value with the -100 dB floor: exactly 0 at or below -100 dB. */
inline float gainFromDb (float decibels) noexcept
{
    return juce::Decibels::decibelsToGain (decibels);
}

/** The levels of channels 0 and 1 of a block, as the gain-reduction read-out measures them. */
struct ChannelLevels
{
    float channel0Db = -100.0f, channel1Db = -100.0f;

    /** Measures channel 0 and, when measureChannel1 is set, channel 1 (a missing channel counts as silent). */
    static ChannelLevels measure (const juce::dsp::AudioBlock<const float>& block, bool measureChannel1) noexcept;
};

/** The published change: the smaller of the per-channel changes (channel 0 alone unless channel 1 is counted). */
float gainReductionBetween (const ChannelLevels& before, const ChannelLevels& after, bool countChannel1) noexcept;

/** Stores a gain-reduction value with a sequentially consistent exchange (audio thread). */
inline void publishGainReduction (std::atomic<float>& readOut, float valueDb) noexcept
{
    readOut.exchange (valueDb);
}

/** Calls fn on consecutive pieces of the block no longer than maxSamples (the prepared maximum), so a host
    that sends a longer block than it announced never overruns a buffer sized in prepare. */
template <typename Fn> void forEachChunk (const juce::dsp::AudioBlock<float>& block, size_t maxSamples, Fn&& fn)
{
    const auto total = block.getNumSamples();
    const auto chunk = juce::jmax ((size_t)1, maxSamples);
    for (size_t start = 0; start < total; start += chunk)
        fn (block.getSubBlock (start, juce::jmin (chunk, total - start)));
}

/** True when the last sample of every channel is finite: a cheap test, after a block, that a recursive
    state has not been poisoned by a NaN or infinity at the input. */
bool lastSamplesFinite (const juce::dsp::AudioBlock<const float>& block) noexcept;
} // namespace orvane::dynamics
