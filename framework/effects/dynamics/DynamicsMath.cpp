/*
 * Measures block levels in dB and derives from them the gain change a processor made. A caller
 * measures the block before and after processing, and gainReductionBetween subtracts the two, so a
 * cut comes out negative. A separate check looks for non-finite output.
 */
#include "framework/effects/dynamics/DynamicsMath.h"

namespace orvane::dynamics
{
float levelDb (double linear) noexcept
{
    // Written as a negated comparison so that NaN also lands on the floor, along with zero and
    // negative values.
    if (!(linear > 0.0))
        return -100.0f;
    return (float)juce::jmax (-100.0, 20.0 * std::log10 (linear));
}

double blockRmsLevel (const juce::dsp::AudioBlock<const float>& block, size_t channel) noexcept
{
    const auto n = block.getNumSamples();
    if (channel >= block.getNumChannels() || n == 0)
        return 0.0;

    // Squares summed in single precision over runs of 64 samples (eight running sums, which the compiler keeps
    // in vector registers), the runs added in double precision; a run whose squares overflow single precision
    // is summed again in double.
    const auto* samples = block.getChannelPointer (channel);
    const auto squareInDouble = [samples] (size_t from, size_t to)
    {
        double total = 0.0;
        for (auto i = from; i < to; ++i)
            total += (double)samples[i] * (double)samples[i];
        return total;
    };

    constexpr size_t runLength = 64, lanes = 8;
    double sum = 0.0;
    size_t start = 0;
    for (; start + runLength <= n; start += runLength)
    {
        float partial[lanes] = {};
        for (size_t i = 0; i < runLength; i += lanes)
            for (size_t k = 0; k < lanes; ++k)
                partial[k] += samples[start + i + k] * samples[start + i + k];

        double run = 0.0;
        for (auto p : partial)
            run += (double)p;
        // A sample of 1e20 squares to 1e40, past the single-precision maximum of about 3.4e38, so
        // its run is infinite and is redone in double.
        sum += std::isfinite (run) ? run : squareInDouble (start, start + runLength);
    }
    // The tail shorter than a run: with 150 samples the loop stops at start = 128 and this adds
    // the last 22.
    sum += squareInDouble (start, n);
    return std::sqrt (sum / (double)n);
}

ChannelLevels ChannelLevels::measure (const juce::dsp::AudioBlock<const float>& block, bool measureChannel1) noexcept
{
    ChannelLevels levels;
    levels.channel0Db = levelDb (blockRmsLevel (block, 0));
    if (measureChannel1)
        levels.channel1Db = levelDb (blockRmsLevel (block, 1));
    return levels;
}

float gainReductionBetween (const ChannelLevels& before, const ChannelLevels& after, bool countChannel1) noexcept
{
    const auto change0 = after.channel0Db - before.channel0Db;
    if (!countChannel1)
        return change0;
    // Changes of -6 dB and -3 dB give -6, the deeper cut. Channel 1 must have been measured in
    // both readings: left at its -100 dB default it shows a change of 0, which would hide a rise
    // on channel 0.
    return juce::jmin (change0, after.channel1Db - before.channel1Db);
}

bool lastSamplesFinite (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    const auto n = block.getNumSamples();
    if (n == 0)
        return true;
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        if (!std::isfinite (block.getSample ((int)ch, (int)n - 1)))
            return false;
    return true;
}
} // namespace orvane::dynamics
