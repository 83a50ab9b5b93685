#include "framework/effects/reverb/FreeverbCore.h"

#include <algorithm>
#include <cstdint>

namespace orvane
{
namespace
{
constexpr int combTunings[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 }; // samples at 44.1 kHz
constexpr int allPassTunings[] = { 556, 441, 341, 225 };
constexpr int stereoSpread = 23;

/** Freeverb's tuning scaled to the rate as JUCE scales it (integer arithmetic), at least one sample. */
int scaledSize (int rate, int tuning)
{
    return std::max (1, static_cast<int> ((static_cast<std::int64_t> (rate) * tuning) / 44100));
}

/** Adding and taking away 0.1 flushes a value too small to matter to zero, as JUCE's combs and
    all-passes do after every update (the rounding it causes is part of the reverb's output). */
inline float flushed (float value) noexcept
{
    value += 0.1f;
    value -= 0.1f;
    return value;
}

/** Calls visit (position in the ring, position in the chunk, run length) for the one or two runs of
    a ring covering numSamples from its index on; returns the position after them. */
template <typename Visit>
inline int forEachRun (int index, int size, int numSamples, Visit&& visit) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const auto run = std::min (numSamples - done, size - index);
        visit (index, done, run);
        done += run;
        index += run;
        if (index == size)
            index = 0;
    }
    return index;
}
} // namespace

void FreeverbCore::Ring::setSize (int size)
{
    if (size != static_cast<int> (buffer.size()))
    {
        index = 0;
        buffer.assign (static_cast<size_t> (size), 0.0f);
    }
    clear();
}

void FreeverbCore::Ring::clear() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0f); }

FreeverbCore::FreeverbCore()
{
    setParameters (Parameters());
    setSampleRate (44100.0);
}

void FreeverbCore::setSampleRate (double sampleRate)
{
    // A rate JUCE's reverb could not take (below 1 Hz, not a number, absurdly high) is held to one it can.
    const auto heldRate = sampleRate >= 1.0 ? std::min (sampleRate, 1.0e7) : 1.0;
    const auto rate = static_cast<int> (heldRate);
    chunkLength = maxChunk;

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto spread = ch == 0 ? 0 : stereoSpread;
        for (int i = 0; i < numCombs; ++i)
        {
            combs[(size_t) ch][(size_t) i].setSize (scaledSize (rate, combTunings[i] + spread));
            chunkLength = std::min (chunkLength, static_cast<int> (combs[(size_t) ch][(size_t) i].buffer.size()));
        }
        for (int i = 0; i < numAllPasses; ++i)
        {
            allPasses[(size_t) ch][(size_t) i].setSize (scaledSize (rate, allPassTunings[i] + spread));
            chunkLength = std::min (chunkLength, static_cast<int> (allPasses[(size_t) ch][(size_t) i].buffer.size()));
        }
    }
    for (auto& states : combStates)
        states.fill (0.0f);

    constexpr double smoothSeconds = 0.01;
    for (auto* value : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        value->reset (heldRate, smoothSeconds);
}

void FreeverbCore::setParameters (const Parameters& newParameters) noexcept
{
    constexpr float wetScaleFactor = 3.0f, dryScaleFactor = 2.0f;
    constexpr float roomScaleFactor = 0.28f, roomOffset = 0.7f, dampScaleFactor = 0.4f;

    const auto wet = newParameters.wetLevel * wetScaleFactor;
    dryGain.setTargetValue (newParameters.dryLevel * dryScaleFactor);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + newParameters.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - newParameters.width));

    const bool frozen = newParameters.freezeMode >= 0.5f;
    gain = frozen ? 0.0f : 0.015f;
    parameters = newParameters;

    damping.setTargetValue (frozen ? 0.0f : parameters.damping * dampScaleFactor);
    feedback.setTargetValue (frozen ? 1.0f : parameters.roomSize * roomScaleFactor + roomOffset);
}

void FreeverbCore::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        for (auto& comb : combs[(size_t) ch])
            comb.clear();
        for (auto& allPass : allPasses[(size_t) ch])
            allPass.clear();
        combStates[(size_t) ch].fill (0.0f);
    }
}

void FreeverbCore::processStereo (float* left, float* right, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += chunkLength)
        processChunk<true> (left + start, right + start, std::min (chunkLength, numSamples - start));
}

void FreeverbCore::processMono (float* samples, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += chunkLength)
        processChunk<false> (samples + start, nullptr, std::min (chunkLength, numSamples - start));
}

void FreeverbCore::fillSmoothed (juce::SmoothedValue<float>& value, float* destination, int numSamples) noexcept
{
    // A value that is not gliding returns its target on every call: one constant for the chunk.
    if (! value.isSmoothing())
    {
        std::fill (destination, destination + numSamples, value.getTargetValue());
        return;
    }
    for (int i = 0; i < numSamples; ++i)
        destination[i] = value.getNextValue();
}

template <bool stereo>
void FreeverbCore::processChunk (float* left, float* right, int numSamples) noexcept
{
    constexpr int numChannels = stereo ? 2 : 1;
    constexpr int numLanes = numChannels * numCombs;
    const auto n = static_cast<size_t> (numSamples);

    for (size_t i = 0; i < n; ++i)
        input[i] = (stereo ? left[i] + right[i] : left[i]) * gain;

    fillSmoothed (damping, dampValues.data(), numSamples);
    fillSmoothed (feedback, feedbackValues.data(), numSamples);
    for (size_t i = 0; i < n; ++i)
        undampValues[i] = 1.0f - dampValues[i];

    // Each comb's delay output for the chunk, summed per channel in comb order.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* sum = wetOutput[(size_t) ch].data();
        std::fill (sum, sum + n, 0.0f);
        for (int c = 0; c < numCombs; ++c)
        {
            const auto& ring = combs[(size_t) ch][(size_t) c];
            const auto* data = ring.buffer.data();
            auto* work = combWork[(size_t) (ch * numCombs + c)].data();
            const auto size = static_cast<int> (ring.buffer.size());
            forEachRun (ring.index, size, numSamples,
                        [&] (int from, int to, int run) { std::copy (data + from, data + from + run, work + to); });
            for (size_t i = 0; i < n; ++i)
                sum[i] += work[i];
        }
    }

    // The damping one-pole of every comb, side by side: the only recurrence from sample to sample.
    std::array<float, (size_t) numLanes> state;
    for (int lane = 0; lane < numLanes; ++lane)
        state[(size_t) lane] = combStates[(size_t) (lane / numCombs)][(size_t) (lane % numCombs)];
    for (size_t i = 0; i < n; ++i)
    {
        const auto damp = dampValues[i], undamp = undampValues[i];
        for (size_t lane = 0; lane < (size_t) numLanes; ++lane)
        {
            const auto last = flushed (combWork[lane][i] * undamp + state[lane] * damp);
            state[lane] = last;
            combWork[lane][i] = last;
        }
    }
    for (int lane = 0; lane < numLanes; ++lane)
        combStates[(size_t) (lane / numCombs)][(size_t) (lane % numCombs)] = state[(size_t) lane];

    // The fed-back value written into each comb where its output was read.
    for (int lane = 0; lane < numLanes; ++lane)
    {
        auto& ring = combs[(size_t) (lane / numCombs)][(size_t) (lane % numCombs)];
        auto* data = ring.buffer.data();
        const auto* last = combWork[(size_t) lane].data();
        const auto size = static_cast<int> (ring.buffer.size());
        ring.index = forEachRun (ring.index, size, numSamples, [&] (int from, int to, int run) {
            for (int i = 0; i < run; ++i)
            {
                const auto at = static_cast<size_t> (to + i);
                data[from + i] = flushed (input[at] + last[at] * feedbackValues[at]);
            }
        });
    }

    // The all-passes in series; a chunk is never longer than one, so each runs over it as a whole.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* x = wetOutput[(size_t) ch].data();
        for (auto& ring : allPasses[(size_t) ch])
        {
            auto* data = ring.buffer.data();
            const auto size = static_cast<int> (ring.buffer.size());
            ring.index = forEachRun (ring.index, size, numSamples, [&] (int from, int to, int run) {
                for (int i = 0; i < run; ++i)
                {
                    const auto buffered = data[from + i];
                    const auto in = x[to + i];
                    data[from + i] = flushed (in + buffered * 0.5f);
                    x[to + i] = buffered - in;
                }
            });
        }
    }

    fillSmoothed (dryGain, dryValues.data(), numSamples);
    fillSmoothed (wetGain1, wet1Values.data(), numSamples);
    const auto* outL = wetOutput[0].data();
    if constexpr (stereo)
    {
        fillSmoothed (wetGain2, wet2Values.data(), numSamples);
        const auto* outR = wetOutput[1].data();
        for (size_t i = 0; i < n; ++i)
        {
            const auto dry = dryValues[i], wet1 = wet1Values[i], wet2 = wet2Values[i];
            left[i] = outL[i] * wet1 + outR[i] * wet2 + left[i] * dry;
            right[i] = outR[i] * wet1 + outL[i] * wet2 + right[i] * dry;
        }
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            left[i] = outL[i] * wet1Values[i] + left[i] * dryValues[i];
    }
}
} // namespace orvane
