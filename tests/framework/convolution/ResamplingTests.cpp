#include "framework/effects/convolution/ImpulseResponseEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace orvane;

namespace
{
/** A reverb-like response: white noise (its own sequence per channel) under a 50 ms decay, so its
    spectrum is full to its half rate. It rises over its first 5 ms: what the band-limited response
    would ring before its first sample (which no resampling to a zero-latency response can keep)
    is then too small to matter. */
juce::AudioBuffer<float> decayingNoise (int numChannels, double rate, double seconds)
{
    juce::AudioBuffer<float> response (numChannels, static_cast<int> (rate * seconds));
    const auto rise = 0.005 * rate;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        juce::Random random (11 + ch);
        for (int i = 0; i < response.getNumSamples(); ++i)
        {
            const auto onset = i < rise ? 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * i / rise) : 1.0;
            response.setSample (ch, i, (2.0f * random.nextFloat() - 1.0f) * static_cast<float> (onset * std::exp (-i / (0.05 * rate))));
        }
    }
    return response;
}

/** The response's frequency response at one frequency (its discrete-time Fourier transform). */
std::complex<double> responseAt (const juce::AudioBuffer<float>& response, int channel, double rate, double hz)
{
    const auto step = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate);
    std::complex<double> sum, turn (1.0);
    const auto* data = response.getReadPointer (channel);
    for (int i = 0; i < response.getNumSamples(); ++i)
    {
        sum += static_cast<double> (data[i]) * turn;
        turn *= step;
    }
    return sum;
}

/** How the response at the host's rate differs from the same response at its own rate, from
    22 Hz to 20 kHz: the largest difference of the energy in one octave band (the top band ends at
    20 kHz), in dB, and the energy of the complex difference against the energy of the response
    (which a time shift or a lost top end makes large), in dB. */
struct Difference
{
    double worstBandDb = 0.0, worstBandHz = 0.0, errorDb = -300.0;
};

Difference differenceOf (const juce::AudioBuffer<float>& atOwnRate, double ownRate,
                         const juce::AudioBuffer<float>& atHostRate, double hostRate)
{
    Difference result;
    double error = 0.0, total = 0.0;
    const auto probesPerBand = 64;
    for (double low = 22.1; low < 20000.0; low *= 2.0)
    {
        const auto high = std::min (2.0 * low, 20000.0);
        double own = 0.0, host = 0.0;
        for (int ch = 0; ch < atOwnRate.getNumChannels(); ++ch)
            for (int p = 0; p < probesPerBand; ++p)
            {
                const auto hz = low + (high - low) * (p + 0.5) / probesPerBand;
                const auto a = responseAt (atOwnRate, ch, ownRate, hz), b = responseAt (atHostRate, ch, hostRate, hz);
                own += std::norm (a);
                host += std::norm (b);
                error += std::norm (b - a);
            }
        total += own;
        const auto bandDb = 10.0 * std::log10 (host / own);
        if (std::abs (bandDb) > std::abs (result.worstBandDb))
        {
            result.worstBandDb = bandDb;
            result.worstBandHz = std::sqrt (low * high);
        }
    }
    result.errorDb = 10.0 * std::log10 (error / total);
    return result;
}

double largestChannelEnergy (const juce::AudioBuffer<float>& response)
{
    double largest = 0.0;
    for (int ch = 0; ch < response.getNumChannels(); ++ch)
    {
        double energy = 0.0;
        for (int i = 0; i < response.getNumSamples(); ++i)
            energy += std::pow (static_cast<double> (response.getSample (ch, i)), 2.0);
        largest = std::max (largest, energy);
    }
    return largest;
}
} // namespace

TEST (ResponseResampling, AResponseSoundsTheSameAtEveryRate)
{
    // The response is scaled to the fixed energy at its own rate, and at another rate it has the same
    // frequency response, in level and in time, to 20 kHz: a band-limited resampling (windowed sinc,
    // with a low-pass below the new half rate on the way down) that keeps the in-band gain. What is
    // left is the interpolation's rounding and the window's ripple, far below the bounds: 0.05 dB
    // in any octave band (a response scaled after resampling is 0.37 dB off from 44.1 to 48 kHz and
    // 3 dB per doubling; an interpolator that loses the top end is decibels off in the top band) and
    // -40 dB of difference (a shift of one sample at 44.1 kHz is about -3 dB in this band).
    struct Case
    {
        double ownRate, hostRate;
    };
    const Case cases[] = { { 44100.0, 48000.0 }, { 44100.0, 88200.0 }, { 44100.0, 96000.0 }, { 44100.0, 192000.0 },
                           { 48000.0, 44100.0 }, { 48000.0, 192000.0 }, { 96000.0, 44100.0 },
                           { 44100.0, 48000.0 * 1000.0 / 1001.0 } }; // a rate of no whole hertz

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.ownRate << " Hz response at " << c.hostRate << " Hz");
        const auto decoded = decayingNoise (2, c.ownRate, 0.2);
        const auto atOwnRate = ImpulseResponseEngine::resampledAndNormalised (decoded, c.ownRate, c.ownRate);
        const auto atHostRate = ImpulseResponseEngine::resampledAndNormalised (decoded, c.ownRate, c.hostRate);

        EXPECT_NEAR (largestChannelEnergy (atOwnRate), 0.125 * 0.125, 1.0e-6);
        EXPECT_EQ (atHostRate.getNumSamples(), juce::roundToInt (decoded.getNumSamples() * c.hostRate / c.ownRate));
        EXPECT_EQ (atHostRate.getNumChannels(), 2);

        const auto difference = differenceOf (atOwnRate, c.ownRate, atHostRate, c.hostRate);
        EXPECT_LT (std::abs (difference.worstBandDb), 0.01)
            << "the octave at " << difference.worstBandHz << " Hz moves by " << difference.worstBandDb << " dB";
        EXPECT_LT (difference.errorDb, -60.0) << "the difference is " << difference.errorDb << " dB";
    }
}

TEST (ResponseResampling, AResponseAtThePreparedRateIsOnlyScaled)
{
    const auto decoded = decayingNoise (2, 44100.0, 0.1);
    const auto result = ImpulseResponseEngine::resampledAndNormalised (decoded, 44100.0, 44100.0);
    ASSERT_EQ (result.getNumSamples(), decoded.getNumSamples());

    const auto middle = decoded.getNumSamples() / 2;
    const auto gain = result.getSample (0, middle) / decoded.getSample (0, middle);
    EXPECT_NEAR (gain * gain * largestChannelEnergy (decoded), 0.125 * 0.125, 1.0e-6);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < decoded.getNumSamples(); ++i)
            ASSERT_FLOAT_EQ (result.getSample (ch, i), decoded.getSample (ch, i) * gain) << "channel " << ch << ", sample " << i;
}
