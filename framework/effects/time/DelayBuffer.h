#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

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
        data.assign (static_cast<size_t> (channels) * static_cast<size_t> (guard + size), 0.0f);
        newest.assign (static_cast<size_t> (channels), 0);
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
        auto* ring = line (channel);
        ring[position] = sample;
        if (position >= size - guard)
            ring[position - size] = sample;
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
        and gives the same value. */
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
            if (position >= size - guard)
                ring[position - size] = samples[k];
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
        std::copy (destination + size - guard, destination + size, destination - guard);
    }

private:
    /** pushAndRead for a third-order Lagrange line and a run within the room prepared for it: the run is
        pushed, then each sample read at its own ring position. With SSE2, four samples at a time: split,
        the Lagrange shift, the ring positions and the weights of interpolate in vector lanes (each in
        interpolate's order, so the values are the same bit for bit) and the four taps of each sample
        gathered from the ring. */
    void pushRunThenRead (int channel, float* samples, const float* delays, int numSamples) noexcept
    {
        const auto first = newest[static_cast<size_t> (channel)] + 1; // ring position of samples[0], before wrapping
        pushRun (channel, samples, numSamples);
        const auto* ring = line (channel);
        int k = 0;

#if defined(__SSE2__)
        const auto zero = _mm_setzero_ps();
        const auto longest = _mm_set1_ps (static_cast<float> (maximumDelay));
        const auto one = _mm_set1_ps (1.0f), two = _mm_set1_ps (2.0f), three = _mm_set1_ps (3.0f);
        const auto half = _mm_set1_ps (0.5f), sixth = _mm_set1_ps (6.0f);
        const auto signBit = _mm_set1_ps (-0.0f);
        const auto ringSize = _mm_set1_epi32 (size), lastPosition = _mm_set1_epi32 (size - 1);
        const auto wrapBelowZero = [ringSize] (__m128i index) { return _mm_add_epi32 (index, _mm_and_si128 (ringSize, _mm_srai_epi32 (index, 31))); };

        for (; k + 4 <= numSamples; k += 4)
        {
            const auto delay = _mm_min_ps (_mm_max_ps (_mm_loadu_ps (delays + k), zero), longest); // NaN gives 0
            auto whole = _mm_cvttps_epi32 (delay);
            auto fraction = _mm_sub_ps (delay, _mm_cvtepi32_ps (whole));
            const auto shift = _mm_cmpgt_epi32 (whole, _mm_setzero_si128()); // all ones where whole >= 1
            fraction = _mm_add_ps (fraction, _mm_and_ps (_mm_castsi128_ps (shift), one));
            whole = _mm_add_epi32 (whole, shift);

            auto position = _mm_add_epi32 (_mm_set1_epi32 (first + k), _mm_setr_epi32 (0, 1, 2, 3));
            position = _mm_sub_epi32 (position, _mm_and_si128 (ringSize, _mm_cmpgt_epi32 (position, lastPosition)));
            // The newest tap's ring positions; the three older taps sit just below each (the guard holds
            // the far end of the ring below position 0), so one load reads a sample's four taps.
            alignas (16) int at[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (at), wrapBelowZero (_mm_sub_epi32 (position, whole)));
            auto tap4 = _mm_loadu_ps (ring + at[0] - 3), tap3 = _mm_loadu_ps (ring + at[1] - 3);
            auto tap2 = _mm_loadu_ps (ring + at[2] - 3), tap1 = _mm_loadu_ps (ring + at[3] - 3);
            _MM_TRANSPOSE4_PS (tap4, tap3, tap2, tap1); // now tapN holds tap N (1 newest) of the four samples

            const auto d1 = _mm_sub_ps (fraction, one);
            const auto d2 = _mm_sub_ps (fraction, two);
            const auto d3 = _mm_sub_ps (fraction, three);
            const auto minusD1 = _mm_xor_ps (d1, signBit);
            const auto c1 = _mm_div_ps (_mm_mul_ps (_mm_mul_ps (minusD1, d2), d3), sixth);
            const auto c2 = _mm_mul_ps (_mm_mul_ps (d2, d3), half);
            const auto c3 = _mm_mul_ps (_mm_mul_ps (minusD1, d3), half);
            const auto c4 = _mm_div_ps (_mm_mul_ps (d1, d2), sixth);

            const auto rest = _mm_add_ps (_mm_add_ps (_mm_mul_ps (tap2, c2), _mm_mul_ps (tap3, c3)), _mm_mul_ps (tap4, c4));
            _mm_storeu_ps (samples + k, _mm_add_ps (_mm_mul_ps (tap1, c1), _mm_mul_ps (fraction, rest)));
        }
#endif

        for (; k < numSamples; ++k)
        {
            auto position = first + k;
            if (position >= size)
                position -= size;
            samples[k] = interpolate (ring, position, delays[k]);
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

    /** A channel's ring: size samples, after guard samples that repeat its last ones (so that the samples
        older than the ring's start are at negative indices, a copy of the far end). */
    float* line (int channel) noexcept { return data.data() + guard + static_cast<size_t> (channel) * static_cast<size_t> (guard + size); }
    const float* line (int channel) const noexcept
    {
        return data.data() + guard + static_cast<size_t> (channel) * static_cast<size_t> (guard + size);
    }

    std::vector<float> data;
    std::vector<int> newest;
    static constexpr int guard = 3;
    int maximumDelay = 1, size = 5, channels = 0, runRoom = 0;
};
} // namespace orvane
