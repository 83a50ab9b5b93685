#include "framework/effects/filters/Biquad.h"

#include <complex>

namespace orvane::filters
{
BiquadCoefficients BiquadCoefficients::fromRaw (const std::array<double, 6>& raw) noexcept
{
    const auto a0 = raw[3];
    const auto a0Inverse = a0 != 0.0 ? 1.0 / a0 : 0.0;
    BiquadCoefficients c;
    c.b0 = raw[0] * a0Inverse;
    c.b1 = raw[1] * a0Inverse;
    c.b2 = raw[2] * a0Inverse;
    c.a1 = raw[4] * a0Inverse;
    c.a2 = raw[5] * a0Inverse;
    return c;
}

double BiquadCoefficients::magnitudeAt (double frequencyHz, double sampleRate) const noexcept
{
    const auto w = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
    const auto z1 = std::polar (1.0, -w);
    const auto z2 = z1 * z1;
    const auto numerator = b0 + b1 * z1 + b2 * z2;
    const auto denominator = 1.0 + a1 * z1 + a2 * z2;
    return std::abs (numerator / denominator);
}

//==============================================================================
void BiquadFilter::prepare (int numChannels)
{
    states.assign ((size_t)juce::jmax (0, numChannels), {});
}

void BiquadFilter::reset() noexcept
{
    for (auto& s : states)
        s.clear();
}

void BiquadFilter::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = juce::jmin ((int)block.getNumChannels(), (int)states.size());
    for (int ch = 0; ch < channels; ++ch)
        processChannel (ch, block.getChannelPointer ((size_t)ch), (int)block.getNumSamples());
}

void BiquadFilter::processChannel (int channel, float* samples, int numSamples) noexcept
{
    if (!juce::isPositiveAndBelow (channel, (int)states.size()))
        return;

    auto s = states[(size_t)channel];
    const auto c = coefficients;
    for (int i = 0; i < numSamples; ++i)
        samples[i] = (float)processBiquad (c, s, samples[i]);
    s.sanitise();
    states[(size_t)channel] = s;
}

void processCascade (const BiquadStage* stages, int numStages, float* left, float* right, int numSamples) noexcept
{
    // The sections are copied next to one another for the pass (no pointer chasing, no aliasing with the
    // audio), then their states are written back.
    struct Packed
    {
        BiquadCoefficients c;
        BiquadState l, r;
    };
    constexpr int maxStages = 64;
    numStages = juce::jmin (numStages, maxStages);
    if (numStages <= 0)
        return;

    Packed packed[maxStages];
    for (int k = 0; k < numStages; ++k)
        packed[k] = {*stages[k].coefficients, *stages[k].left, right != nullptr ? *stages[k].right : BiquadState{}};

    if (right == nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double x = left[i];
            for (int k = 0; k < numStages; ++k)
                x = processBiquad (packed[k].c, packed[k].l, x);
            left[i] = (float)x;
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double l = left[i], r = right[i];
            for (int k = 0; k < numStages; ++k)
            {
                auto& p = packed[k];
                l = processBiquad (p.c, p.l, l);
                r = processBiquad (p.c, p.r, r);
            }
            left[i] = (float)l;
            right[i] = (float)r;
        }
    }

    for (int k = 0; k < numStages; ++k)
    {
        packed[k].l.sanitise();
        *stages[k].left = packed[k].l;
        if (right != nullptr)
        {
            packed[k].r.sanitise();
            *stages[k].right = packed[k].r;
        }
    }
}

//==============================================================================
namespace design
{
// JUCE's makers, evaluated in double precision.
using Makers = juce::dsp::IIR::ArrayCoefficients<double>;

float soundFrequency (float frequencyHz, double sampleRate) noexcept
{
    const auto highest = (float)(0.49 * sampleRate);
    if (!std::isfinite (frequencyHz))
        return juce::jmin (1000.0f, highest);
    return juce::jlimit (2.0f, juce::jmax (2.0f, highest), frequencyHz);
}

float soundQuality (float q) noexcept
{
    // Below this the sections are so damped that nothing audible changes; zero would divide by zero.
    constexpr float lowestQuality = 0.025f;
    return std::isfinite (q) ? juce::jmax (lowestQuality, q) : 0.7071f;
}

float soundGainFactor (float gainFactor) noexcept
{
    // The floor JUCE's peak maker applies (-300 dB); for a shelf a factor of exactly 0 would be the
    // degenerate limit 0/0, with both poles on the unit circle.
    constexpr float lowestGainFactor = 1.0e-15f;
    return std::isfinite (gainFactor) ? juce::jmax (lowestGainFactor, gainFactor) : 1.0f;
}

BiquadCoefficients lowPass (double sampleRate, float frequencyHz, float q) noexcept
{
    return BiquadCoefficients::fromRaw (
        Makers::makeLowPass (sampleRate, soundFrequency (frequencyHz, sampleRate), soundQuality (q)));
}

BiquadCoefficients highPass (double sampleRate, float frequencyHz, float q) noexcept
{
    return BiquadCoefficients::fromRaw (
        Makers::makeHighPass (sampleRate, soundFrequency (frequencyHz, sampleRate), soundQuality (q)));
}

BiquadCoefficients peak (double sampleRate, float frequencyHz, float q, float gainFactor) noexcept
{
    return BiquadCoefficients::fromRaw (Makers::makePeakFilter (sampleRate, soundFrequency (frequencyHz, sampleRate),
                                                                soundQuality (q), soundGainFactor (gainFactor)));
}

BiquadCoefficients lowShelf (double sampleRate, float frequencyHz, float q, float gainFactor) noexcept
{
    return BiquadCoefficients::fromRaw (Makers::makeLowShelf (sampleRate, soundFrequency (frequencyHz, sampleRate),
                                                              soundQuality (q), soundGainFactor (gainFactor)));
}

BiquadCoefficients highShelf (double sampleRate, float frequencyHz, float q, float gainFactor) noexcept
{
    return BiquadCoefficients::fromRaw (Makers::makeHighShelf (sampleRate, soundFrequency (frequencyHz, sampleRate),
                                                               soundQuality (q), soundGainFactor (gainFactor)));
}

float butterworth18SectionQ (int section) noexcept
{
    constexpr int order = 18;
    const auto i = (double)juce::jlimit (0, order / 2 - 1, section);
    return (float)(1.0 / (2.0 * std::cos ((2.0 * i + 1.0) * juce::MathConstants<double>::pi / (order * 2.0))));
}
} // namespace design
} // namespace orvane::filters
