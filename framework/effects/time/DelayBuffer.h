#pragma once

#include <juce_core/juce_core.h>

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
    /** Allocates numChannels cleared lines that hold delays of up to maximumDelaySamples (at least 1). */
    void prepare (int numChannels, int maximumDelaySamples)
    {
        maximumDelay = juce::jmax (1, maximumDelaySamples);
        size = maximumDelay + 4; // room for the samples interpolation reads past the longest delay
        channels = juce::jmax (0, numChannels);
        data.assign (static_cast<size_t> (channels) * static_cast<size_t> (size), 0.0f);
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
        line (channel)[position] = sample;
    }

    /** The value delaySamples behind the newest sample of a channel; the delay is clamped to
        0..getMaximumDelaySamples() (NaN reads as 0). */
    float read (int channel, float delaySamples) const noexcept
    {
        const auto delay = delaySamples > 0.0f ? juce::jmin (delaySamples, static_cast<float> (maximumDelay)) : 0.0f;
        auto whole = static_cast<int> (std::floor (delay));
        auto fraction = delay - static_cast<float> (whole);

        if constexpr (interpolation == DelayInterpolation::lagrange3rd)
        {
            if (whole >= 1)
            {
                fraction += 1.0f;
                --whole;
            }
        }

        const auto* samples = line (channel);
        auto index = newest[static_cast<size_t> (channel)] - whole;
        if (index < 0)
            index += size;
        const auto older = [this] (int i) { return i == 0 ? size - 1 : i - 1; };

        const auto value1 = samples[index];
        const auto index2 = older (index);
        const auto value2 = samples[index2];

        if constexpr (interpolation == DelayInterpolation::linear)
        {
            return value1 + fraction * (value2 - value1);
        }
        else
        {
            const auto index3 = older (index2);
            const auto value3 = samples[index3];
            const auto value4 = samples[older (index3)];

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

private:
    float* line (int channel) noexcept { return data.data() + static_cast<size_t> (channel) * static_cast<size_t> (size); }
    const float* line (int channel) const noexcept
    {
        return data.data() + static_cast<size_t> (channel) * static_cast<size_t> (size);
    }

    std::vector<float> data;
    std::vector<int> newest;
    int maximumDelay = 1, size = 5, channels = 0;
};
} // namespace orvane
