#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvane
{
enum class DelayInterpolation
{
    linear,     ///< between the two samples around the delay
    lagrange3rd ///< third-order Lagrange over four samples
};

/** Multi-channel delay lines with fractional read-out, the interpolation of JUCE's
    juce::dsp::DelayLine (the same weights, so the same output), on a ring with no division per
    sample. A delay of 0 reads the sample just pushed.

    prepare allocates; push and read are for the audio thread and never allocate. */
template <DelayInterpolation interpolation>
class DelayBuffer
{
public:
    /** Allocates numChannels cleared lines that hold delays of up to maximumDelaySamples (at least 1).
        longestRunSamples (0 or more) is the longest run pushAndRead takes in one pass (a run pushed
        whole before its reads, which needs that much more room in the ring); longer runs go sample by
        sample. */
    void prepare (int numChannels, int maximumDelaySamples, int longestRunSamples = 0)
    {
        maximumDelay = juce::jmax (1, maximumDelaySamples);
        runRoom = juce::jmax (0, longestRunSamples);
        // Room for the samples interpolation reads past the longest delay, and for a run pushed ahead.
        size = maximumDelay + 4 + runRoom;
        channels = juce::jmax (0, numChannels);
        data.assign (static_cast<size_t> (channels) * static_cast<size_t> (size), 0.0f);
        newest.assign (static_cast<size_t> (channels), 0);
        runIndices.assign (4 * static_cast<size_t> (runRoom), 0);
        runWeights.assign (5 * static_cast<size_t> (runRoom), 0.0f);
    }

    /** Clears every line. */
    void reset() noexcept
    {
        std::fill (data.begin(), data.end(), 0.0f);
        std::fill (newest.begin(), newest.end(), 0);
    }

    int getMaximumDelaySamples() const noexcept { return maximumDelay; }
    int getNumChannels() const noexcept { return channels; }

    /** Appends one sample to a channel's line. */
    void push (int channel, float sample) noexcept
    {
        auto& position = newest[static_cast<size_t> (channel)];
        if (++position == size)
            position = 0;
        line (channel)[position] = sample;
    }

    /** The value delaySamples behind the newest sample of a channel; the delay is clamped to
        0..getMaximumDelaySamples() (NaN reads as 0). */
    float read (int channel, float delaySamples) const noexcept { return readAhead (channel, delaySamples, 0); }

    /** The age (in samples behind the newest) of the newest sample a read at this delay uses. */
    int samplesBehind (float delaySamples) const noexcept
    {
        const auto whole = split (delaySamples).whole;
        if constexpr (interpolation == DelayInterpolation::lagrange3rd)
            return whole >= 1 ? whole - 1 : 0;
        else
            return whole;
    }

    /** What read (channel, delaySamples) will give once pushesAhead more samples have been pushed, read
        now; valid while pushesAhead is at most samplesBehind (delaySamples), so that every sample the read
        uses is already in the line. Lets a caller read a run of samples before it pushes the run. */
    float readAhead (int channel, float delaySamples, int pushesAhead) const noexcept
    {
        auto position = newest[static_cast<size_t> (channel)] + pushesAhead;
        if (position >= size)
            position -= size;
        return interpolate (line (channel), position, delaySamples);
    }

    /** push (channel, samples[k]), then samples[k] = read (channel, delays[k]), for each k in turn.

        A run of at most the prepared longest run (third-order Lagrange lines) is pushed whole first and
        then read: the ring has room for it, so every read finds the samples it would have found in turn,
        and gives the same value. The read positions and weights are computed for the run in one loop
        that vectorises, with the arithmetic of interpolate, and the four-sample sums in a second. */
    void pushAndRead (int channel, float* samples, const float* delays, int numSamples) noexcept
    {
        if constexpr (interpolation == DelayInterpolation::lagrange3rd)
        {
            if (numSamples <= runRoom)
            {
                pushRunThenRead (channel, samples, delays, numSamples);
                return;
            }
        }

        auto* ring = line (channel);
        auto position = newest[static_cast<size_t> (channel)];
        for (int k = 0; k < numSamples; ++k)
        {
            if (++position == size)
                position = 0;
            ring[position] = samples[k];
            samples[k] = interpolate (ring, position, delays[k]);
        }
        newest[static_cast<size_t> (channel)] = position;
    }

    /** readAhead (channel, delaySamples, j + 1) for j = 0 .. numSamples - 1 into out: the reads of the next
        numSamples samples at one delay, made before those samples are pushed (numSamples at most
        samplesBehind (delaySamples)). */
    void readRun (int channel, float delaySamples, float* out, int numSamples) const noexcept
    {
        if constexpr (interpolation == DelayInterpolation::linear)
        {
            const auto [whole, fraction] = split (delaySamples);
            const auto* samples = line (channel);
            auto index = newest[static_cast<size_t> (channel)] + 1 - whole;
            if (index < 0)
                index += size;
            if (index >= size)
                index -= size;

            for (int j = 0; j < numSamples;)
            {
                if (index == 0) // the older neighbour is at the other end of the ring
                {
                    out[j] = samples[0] + fraction * (samples[size - 1] - samples[0]);
                    ++j;
                    index = 1;
                    continue;
                }
                const auto run = juce::jmin (numSamples - j, size - index);
                const auto* newer = samples + index;
                for (int k = 0; k < run; ++k)
                    out[j + k] = newer[k] + fraction * (newer[k - 1] - newer[k]);
                j += run;
                index = index + run == size ? 0 : index + run;
            }
        }
        else
        {
            for (int j = 0; j < numSamples; ++j)
                out[j] = readAhead (channel, delaySamples, j + 1);
        }
    }

    /** Appends numSamples samples to a channel's line, as push on each in turn. */
    void pushRun (int channel, const float* samples, int numSamples) noexcept
    {
        auto& position = newest[static_cast<size_t> (channel)];
        auto* destination = line (channel);
        for (int j = 0; j < numSamples;)
        {
            const auto first = position + 1 == size ? 0 : position + 1;
            const auto run = juce::jmin (numSamples - j, size - first);
            std::copy (samples + j, samples + j + run, destination + first);
            position = first + run - 1;
            j += run;
        }
    }

private:
    /** pushAndRead for a third-order Lagrange line and a run within the room prepared for it. */
    void pushRunThenRead (int channel, float* samples, const float* delays, int numSamples) noexcept
    {
        const auto first = newest[static_cast<size_t> (channel)] + 1; // ring position of samples[0], before wrapping
        pushRun (channel, samples, numSamples);

        const auto n = static_cast<size_t> (runRoom);
        auto* index1 = runIndices.data();
        auto *index2 = index1 + n, *index3 = index2 + n, *index4 = index3 + n;
        auto* weight1 = runWeights.data();
        auto *fractions = weight1 + n, *weight2 = fractions + n, *weight3 = weight2 + n, *weight4 = weight3 + n;
        lagrangeRunSetUp (delays, index1, index2, index3, index4, weight1, fractions, weight2, weight3, weight4,
                          numSamples, first, size, static_cast<float> (maximumDelay));

        const auto* ring = line (channel);
        for (int k = 0; k < numSamples; ++k)
            samples[k] = ring[index1[k]] * weight1[k]
                         + fractions[k] * (ring[index2[k]] * weight2[k] + ring[index3[k]] * weight3[k] + ring[index4[k]] * weight4[k]);
    }

    /** The ring positions and weights pushRunThenRead reads with (split, the Lagrange shift of a whole
        sample and the positions of interpolate, without branches, so that the loop vectorises). */
    static void lagrangeRunSetUp (const float* __restrict delays, int* __restrict index1, int* __restrict index2,
                                  int* __restrict index3, int* __restrict index4, float* __restrict weight1,
                                  float* __restrict fractions, float* __restrict weight2, float* __restrict weight3,
                                  float* __restrict weight4, int numSamples, int first, int ringSize, float longest) noexcept
    {
        for (int k = 0; k < numSamples; ++k)
        {
            auto delay = delays[k];
            delay = delay > 0.0f ? delay : 0.0f; // NaN too
            delay = delay < longest ? delay : longest;
            auto whole = static_cast<int> (delay);
            auto fraction = delay - static_cast<float> (whole);
            const auto shift = static_cast<int> (whole >= 1);
            fraction += static_cast<float> (shift);
            whole -= shift;

            auto position = first + k;
            position -= ringSize & -static_cast<int> (position >= ringSize);
            auto index = position - whole;
            index += ringSize & (index >> 31);
            const auto i2 = index - 1, i3 = index - 2, i4 = index - 3;
            index1[k] = index;
            index2[k] = i2 + (ringSize & (i2 >> 31));
            index3[k] = i3 + (ringSize & (i3 >> 31));
            index4[k] = i4 + (ringSize & (i4 >> 31));

            const auto d1 = fraction - 1.0f;
            const auto d2 = fraction - 2.0f;
            const auto d3 = fraction - 3.0f;
            weight1[k] = -d1 * d2 * d3 / 6.0f;
            weight2[k] = d2 * d3 * 0.5f;
            weight3[k] = -d1 * d3 * 0.5f;
            weight4[k] = d1 * d2 / 6.0f;
            fractions[k] = fraction;
        }

    }

    /** The value delaySamples behind ring position newestPosition (the interpolation of read). */
    float interpolate (const float* samples, int newestPosition, float delaySamples) const noexcept
    {
        auto [whole, fraction] = split (delaySamples);

        if constexpr (interpolation == DelayInterpolation::lagrange3rd)
        {
            if (whole >= 1)
            {
                fraction += 1.0f;
                --whole;
            }
        }

        auto index = newestPosition - whole;
        if (index < 0)
            index += size;
        // The samples older than index, the far end of the ring following its start.
        const auto older = [this, samples, index] (int steps) { return samples[index >= steps ? index - steps : index - steps + size]; };

        const auto value1 = samples[index];
        const auto value2 = older (1);

        if constexpr (interpolation == DelayInterpolation::linear)
        {
            return value1 + fraction * (value2 - value1);
        }
        else
        {
            const auto value3 = older (2);
            const auto value4 = older (3);

            const auto d1 = fraction - 1.0f;
            const auto d2 = fraction - 2.0f;
            const auto d3 = fraction - 3.0f;

            const auto c1 = -d1 * d2 * d3 / 6.0f;
            const auto c2 = d2 * d3 * 0.5f;
            const auto c3 = -d1 * d3 * 0.5f;
            const auto c4 = d1 * d2 / 6.0f;

            return value1 * c1 + fraction * (value2 * c2 + value3 * c3 + value4 * c4);
        }
    }

    struct Split
    {
        int whole;
        float fraction;
    };

    /** The clamped delay as whole samples and a fraction (the delay is never negative, so the whole part
        is its truncation). */
    Split split (float delaySamples) const noexcept
    {
        const auto delay = delaySamples > 0.0f ? juce::jmin (delaySamples, static_cast<float> (maximumDelay)) : 0.0f;
        const auto whole = static_cast<int> (delay);
        return { whole, delay - static_cast<float> (whole) };
    }

    float* line (int channel) noexcept { return data.data() + static_cast<size_t> (channel) * static_cast<size_t> (size); }
    const float* line (int channel) const noexcept
    {
        return data.data() + static_cast<size_t> (channel) * static_cast<size_t> (size);
    }

    std::vector<float> data;
    std::vector<int> newest;
    int maximumDelay = 1, size = 5, channels = 0, runRoom = 0;
    std::vector<int> runIndices;    // pushRunThenRead's four ring positions per sample
    std::vector<float> runWeights; // and its weights and fractions
};
} // namespace orvane
