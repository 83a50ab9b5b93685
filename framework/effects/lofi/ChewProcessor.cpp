/*
 * Alternates between clean and chewed stretches of random length. process splits the block into
 * chunks no longer than the mixer was prepared for, then into sub-blocks of at most 64 samples.
 * For each sub-block processChewBlock settles the state, sets the smoother targets, bends the
 * samples with a power law and sends them through ChewLowpass. intervalCounter counts processed
 * samples, so the timing carries over from one call to the next. prepare has to come first, since
 * the rate, ramp lengths and mixer size come from it.
 */
#include "framework/effects/lofi/ChewProcessor.h"

#include <cmath>

namespace orvane
{
//==============================================================================
ChewLowpass::ChewLowpass()
{
    cutoff.setCurrentAndTargetValue (20000.0f);
}

void ChewLowpass::prepare (float rate, int rampSteps) noexcept
{
    sampleRate = rate;
    state = 0.0f;

    // reset (rampSteps) stores the ramp length and also jumps to the target; the other branch
    // jumps and keeps the earlier length.
    if (rampSteps > 0)
        cutoff.reset (rampSteps);
    else
        cutoff.setCurrentAndTargetValue (cutoff.getTargetValue());

    computeCoefficients (cutoff.getCurrentValue());
}

void ChewLowpass::setCutoffTarget (float cutoffHz) noexcept
{
    cutoff.setTargetValue (cutoffHz);
}

void ChewLowpass::computeCoefficients (float cutoffHz) noexcept
{
    // Held below half the rate: the starting 20 kHz (and a ramp down from it) is above it at 22.05 kHz.
    cutoffHz = juce::jlimit (1.0f, 0.49f * sampleRate, cutoffHz);
    // The argument is pi * cutoff / rate, and the limit above keeps it below pi / 2, where the
    // tangent has its pole. At a quarter of the rate the tangent is 1, so c = 1, b0 = b1 = 0.5 and
    // a1 = 0: the average of two neighbouring samples.
    const auto t = fastTan (cutoffHz * 6.2831855f / sampleRate * 0.5f);
    const auto c = 1.0f / t;
    b0 = b1 = 1.0f / (c + 1.0f);
    a1 = (1.0f - c) / (c + 1.0f);
}

void ChewLowpass::process (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        if (cutoff.isSmoothing())
            computeCoefficients (cutoff.getNextValue());

        const auto x = samples[i];
        const auto y = b0 * x + state;
        state = b1 * x - a1 * y;
        samples[i] = y;
    }

    if (! std::isfinite (state))
        state = 0.0f; // a NaN or infinite input clears instead of sticking in the filter
}

//==============================================================================
ChewProcessor::ChewProcessor() = default;

void ChewProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = static_cast<float> (spec.sampleRate);
    channels = juce::jlimit<size_t> (1, 2, spec.numChannels);
    maximumBlockSize = juce::jmax<size_t> (1, spec.maximumBlockSize);

    for (auto& smoother : amountSmoothers)
        smoother.reset (static_cast<int> (std::floor (0.01 * spec.sampleRate)));
    for (auto& smoother : exponentSmoothers)
        smoother.reset (static_cast<int> (std::floor (0.005 * spec.sampleRate)));

    for (auto& filter : lowpass)
        filter.prepare (sampleRate, static_cast<int> (0.02 * spec.sampleRate));

    chewing = false;
    intervalLength = nextChewInterval();
    intervalCounter = 0;

    mixer.prepare ({ spec.sampleRate, static_cast<juce::uint32> (maximumBlockSize), static_cast<juce::uint32> (channels) });
}

void ChewProcessor::reset() noexcept
{
    for (auto& filter : lowpass)
        filter.prepare (sampleRate, static_cast<int> (0.02f * sampleRate));

    intervalCounter = 0;
    mixer.reset();
}

void ChewProcessor::setParameters (float newDepth, float newFrequency, float newVar) noexcept
{
    // NaN would pass straight through jlimit, so non-finite values are caught first; infinity
    // therefore gives 0, not 1.
    auto unit = [] (float value) { return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f; };
    depth = unit (newDepth);
    frequency = unit (newFrequency);
    var = unit (newVar);
}

void ChewProcessor::setMix (float mix) noexcept
{
    mixer.setWetMixProportion (std::isfinite (mix) ? juce::jlimit (0.0f, 1.0f, mix) : 0.0f);
}

// Draws the clean time in samples. The tenth root lifts small frequencies towards 1: 0.5 gives l =
// 0.933 and, with var 0 (t = 1), a time of about 67 to 143 ms. With var 1, t is spread evenly over
// 0 to 2, so a time can come out as 0.
int ChewProcessor::nextChewInterval() noexcept
{
    const auto l = std::pow (frequency, 0.1f);
    const auto t = std::pow (2.0f * juce::jmin (random.nextFloat(), 0.9999999f), var);
    const auto lo = static_cast<int> ((1.0 - static_cast<double> (l)) * sampleRate * t);
    const auto hi = static_cast<int> ((2.0 - 1.99 * static_cast<double> (l)) * sampleRate * t);
    const auto span = juce::jmax (lo, hi) - lo;
    return lo + (span > 0 ? random.nextInt (span) : 0);
}

// Draws the chewed time. The lower bound follows the clean one, and the range above it is a at l =
// 0, shrinking to b at l = 1. At frequency 0.5 and var 0 that is about 67 to 81 ms for depth 0 and
// 67 to 144 ms for depth 1.
int ChewProcessor::nextChewedInterval() noexcept
{
    const auto l = std::pow (static_cast<double> (frequency), 0.1);
    const auto t = std::pow (2.0 * juce::jmin (static_cast<double> (random.nextFloat()), 0.9999999), static_cast<double> (var));
    const auto a = 0.8 * depth + 0.2;
    const auto b = 0.01 * depth + 0.001;
    const auto lo = static_cast<int> (sampleRate * (1.0 - l) * t);
    const auto hi = static_cast<int> (((1.0 - l) + a - (a - b) * l) * sampleRate * t);
    const auto span = juce::jmax (lo, hi) - lo;
    return lo + (span > 0 ? random.nextInt (span) : 0);
}

// Lies between depth and 3 * depth. With the 1 added at the smoothers, depth 0 gives exponent 1,
// which leaves the waveform unbent.
float ChewProcessor::drawExponentBase() noexcept
{
    return (2.0f * juce::jmin (random.nextFloat(), 0.9999999f) + 1.0f) * depth;
}

void ChewProcessor::process (juce::dsp::AudioBlock<float> block) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    auto used = block.getSubsetChannelBlock (0, juce::jmin (channels, block.getNumChannels()));

    for (size_t start = 0; start < used.getNumSamples(); start += maximumBlockSize)
    {
        auto part = used.getSubBlock (start, juce::jmin (maximumBlockSize, used.getNumSamples() - start));
        // Has to precede the sub-blocks, which overwrite the input in place.
        mixer.pushDrySamples (part);

        for (size_t offset = 0; offset < part.getNumSamples(); offset += subBlockSize)
            processChewBlock (part.getSubBlock (offset, juce::jmin<size_t> (subBlockSize, part.getNumSamples() - offset)));

        mixer.mixWetSamples (part);
    }
}

void ChewProcessor::processChewBlock (juce::dsp::AudioBlock<float> subBlock) noexcept
{
    const auto maxCutoff = juce::jmin (sampleRate * 0.49f, 22000.0f);
    const auto range = maxCutoff - 5000.0f;
    const auto chewedCutoff = maxCutoff - depth * range;
    auto setCutoffs = [this] (float hz)
    {
        for (auto& filter : lowpass)
            filter.setCutoffTarget (hz);
    };

    // The two extremes ignore the timer: 0 stays clean, and 1 stays chewed with the fixed exponent
    // 3 * depth + 1 instead of a random one. Neither changes chewing or intervalLength.
    if (frequency == 0.0f)
    {
        chewTarget = 0.0f;
        setCutoffs (maxCutoff);
    }
    else if (frequency == 1.0f)
    {
        chewTarget = 1.0f;
        shapeBase = 3.0f * depth;
        setCutoffs (chewedCutoff);
    }
    else if (intervalCounter < intervalLength)
    {
        // The exponent is redrawn for each sub-block, so the bend keeps varying within an
        // interval.
        shapeBase = drawExponentBase();
        if (chewing)
            setCutoffs (chewedCutoff);
    }
    else
    {
        // The timer is tested once per sub-block, so times round up: with full sub-blocks an
        // interval of 100 lasts 128 samples.
        intervalCounter = 0;
        chewing = ! chewing;

        if (! chewing)
        {
            chewTarget = 0.0f;
            setCutoffs (maxCutoff);
            intervalLength = nextChewInterval();
        }
        else
        {
            chewTarget = 1.0f;
            shapeBase = drawExponentBase();
            setCutoffs (chewedCutoff);
            intervalLength = nextChewedInterval();
        }
    }

    for (auto& smoother : amountSmoothers)
        smoother.setTargetValue (chewTarget);
    for (auto& smoother : exponentSmoothers)
        smoother.setTargetValue (shapeBase + 1.0f);

    const auto numSamples = static_cast<int> (subBlock.getNumSamples());
    const auto numChannels = subBlock.getNumChannels();

    // Clean and settled: the shaper would change nothing.
    if (! (amountSmoothers[0].getTargetValue() == 0.0f && ! amountSmoothers[0].isSmoothing()))
    {
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* data = subBlock.getChannelPointer (ch);
            auto& amount = amountSmoothers[ch];
            auto& exponent = exponentSmoothers[ch];

            for (int i = 0; i < numSamples; ++i)
            {
                const auto a = amount.getNextValue();
                const auto g = exponent.getNextValue();
                const auto x = data[i];
                // pow of a negative base with a fractional exponent is NaN, so the sign is taken
                // off and put back. For x = -0.5, g = 3 and a = 0.5 the result is half of -0.125
                // plus half of -0.5, or -0.3125.
                const auto sign = x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
                data[i] = a * sign * std::pow (std::abs (x), g) + (1.0f - a) * x;
            }
        }
    }

    // Runs while clean too, so the filter state and cutoff ramp are continuous when chewing
    // begins.
    for (size_t ch = 0; ch < numChannels; ++ch)
        lowpass[ch].process (subBlock.getChannelPointer (ch), numSamples);

    intervalCounter += numSamples;
}
} // namespace orvane
