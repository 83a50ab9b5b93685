#include "tests/support/RateChecks.h"

#include "tests/support/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <optional>
#include <vector>

namespace orvane::test
{
namespace
{
constexpr int block = 512;
constexpr double seconds = 4.0, settleSeconds = 0.5;
constexpr double referenceRate = 48000.0;
constexpr std::array<double, 7> octaveCentresHz { 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0 };

int fftOrderFor (int numSamples)
{
    int order = 1;
    while ((1 << order) < numSamples)
        ++order;
    return order;
}

/** Pink noise (power falling 3 dB an octave) from 20 Hz to 20 kHz, made in the frequency domain
    (random phases, a seeded sequence), so that it has the same spectrum at every rate. RMS 1. */
std::vector<float> pinkNoise (int numSamples, double rate)
{
    const auto order = fftOrderFor (numSamples);
    const auto size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data (2 * static_cast<size_t> (size), 0.0f);
    juce::Random random (24);
    for (int bin = 1; bin < size / 2; ++bin)
    {
        const auto hz = bin * rate / size;
        const auto phase = juce::MathConstants<double>::twoPi * random.nextDouble();
        if (hz < 20.0 || hz > 20000.0)
            continue;
        const auto magnitude = 1.0 / std::sqrt (hz);
        data[2 * static_cast<size_t> (bin)] = static_cast<float> (magnitude * std::cos (phase));
        data[2 * static_cast<size_t> (bin) + 1] = static_cast<float> (magnitude * std::sin (phase));
    }
    fft.performRealOnlyInverseTransform (data.data());

    data.resize (static_cast<size_t> (numSamples));
    double power = 0.0;
    for (const auto x : data)
        power += static_cast<double> (x) * x;
    const auto scale = static_cast<float> (1.0 / std::sqrt (power / numSamples));
    for (auto& x : data)
        x *= scale;
    return data;
}

/** The power in each octave band (the channels summed) of a stretch of the buffer. */
std::array<double, octaveCentresHz.size()> octavePowers (const juce::AudioBuffer<float>& buffer, int from, double rate)
{
    const auto length = buffer.getNumSamples() - from;
    const auto order = fftOrderFor (length);
    const auto size = 1 << order;
    juce::dsp::FFT fft (order);
    std::array<double, octaveCentresHz.size()> powers {};
    std::vector<float> data (2 * static_cast<size_t> (size));

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        std::fill (data.begin(), data.end(), 0.0f);
        std::copy (buffer.getReadPointer (ch, from), buffer.getReadPointer (ch, from) + length, data.begin());
        fft.performRealOnlyForwardTransform (data.data(), true);
        for (size_t band = 0; band < octaveCentresHz.size(); ++band)
        {
            const auto low = octaveCentresHz[band] / std::sqrt (2.0), high = octaveCentresHz[band] * std::sqrt (2.0);
            for (auto bin = static_cast<int> (std::ceil (low * size / rate)); bin * rate / size < high; ++bin)
                powers[band] += std::norm (std::complex<double> (data[2 * static_cast<size_t> (bin)],
                                                                 data[2 * static_cast<size_t> (bin) + 1]));
        }
    }
    return powers;
}

/** The lag of the output against the input in one window. */
struct WindowLag
{
    int samples = 0;
    double strength = 0.0; // the correlation's peak over its RMS across the searched lags
};

constexpr double lagWindowSeconds = 0.05, longestLagSeconds = 0.05;
constexpr double lowestLagHz = 50.0, highestLagHz = 16000.0;

/** The lag of the output against the input in consecutive windows of lagWindowSeconds over the whole
    render, from 0 to longestLagSeconds: the peak of their cross-correlation with every frequency's
    weight made equal (the phase transform), so that neither the tone nor the noise's tilt decides it. */
std::vector<WindowLag> lagsOverTime (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                     double rate)
{
    const auto window = static_cast<int> (lagWindowSeconds * rate), longest = static_cast<int> (longestLagSeconds * rate);
    const auto size = 1 << fftOrderFor (window + longest);
    const auto bins = size / 2 + 1;
    const auto numSamples = std::min (input.getNumSamples(), output.getNumSamples());

    // The channels summed (every input channel carries the same signal).
    const auto summed = [numSamples] (const juce::AudioBuffer<float>& buffer) {
        std::vector<float> sum (static_cast<size_t> (numSamples), 0.0f);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < numSamples; ++i)
                sum[static_cast<size_t> (i)] += buffer.getSample (ch, i);
        return sum;
    };
    const auto x = summed (input), y = summed (output);

    // FFTW (which the framework links) for speed: eighty windows at five rates for every product.
    auto* in = fftwf_alloc_real (static_cast<size_t> (size));
    auto* out = fftwf_alloc_real (static_cast<size_t> (size));
    auto* inSpectrum = fftwf_alloc_complex (static_cast<size_t> (bins));
    auto* outSpectrum = fftwf_alloc_complex (static_cast<size_t> (bins));
    auto* forwardIn = fftwf_plan_dft_r2c_1d (size, in, inSpectrum, FFTW_ESTIMATE);
    auto* forwardOut = fftwf_plan_dft_r2c_1d (size, out, outSpectrum, FFTW_ESTIMATE);
    auto* inverse = fftwf_plan_dft_c2r_1d (size, inSpectrum, in, FFTW_ESTIMATE);

    std::vector<WindowLag> lags;
    for (int start = 0; start + window <= numSamples; start += window)
    {
        // The input from longest samples before the window to its end, the output over the window.
        std::fill (in, in + size, 0.0f);
        std::fill (out, out + size, 0.0f);
        for (int j = 0; j < window + longest; ++j)
            if (const auto i = start - longest + j; i >= 0)
                in[j] = x[static_cast<size_t> (i)];
        std::copy (y.begin() + start, y.begin() + start + window, out);

        fftwf_execute (forwardIn);
        fftwf_execute (forwardOut);
        for (int bin = 0; bin < bins; ++bin)
        {
            // in[bin] times the conjugate of out[bin]: its inverse peaks at longest - lag. Only the band
            // the input fills well counts: outside it every bin would weigh as much as the signal's.
            const auto hz = static_cast<double> (bin) * rate / size;
            const std::complex<float> a (inSpectrum[bin][0], inSpectrum[bin][1]), b (outSpectrum[bin][0], outSpectrum[bin][1]);
            const auto product = a * std::conj (b);
            const auto magnitude = std::abs (product);
            const auto inBand = hz >= lowestLagHz && hz <= highestLagHz && magnitude > 1.0e-20f;
            const auto weighted = inBand ? product / magnitude : std::complex<float> {};
            inSpectrum[bin][0] = weighted.real();
            inSpectrum[bin][1] = weighted.imag();
        }
        fftwf_execute (inverse);

        WindowLag best;
        double peak = -1.0e30, power = 0.0;
        for (int lag = 0; lag <= longest; ++lag)
        {
            const auto c = static_cast<double> (in[longest - lag]);
            power += c * c;
            if (c > peak)
                peak = c, best.samples = lag;
        }
        best.strength = power > 0.0 ? peak / std::sqrt (power / (longest + 1)) : 0.0;
        lags.push_back (best);
    }

    for (auto* plan : { forwardIn, forwardOut, inverse })
        fftwf_destroy_plan (plan);
    fftwf_free (in);
    fftwf_free (out);
    fftwf_free (inSpectrum);
    fftwf_free (outSpectrum);
    return lags;
}

/** What one render at one rate gives. */
struct Render
{
    double levelDb = 0.0, latencySeconds = 0.0;
    std::array<double, octaveCentresHz.size()> bandGainsDb {};
    std::vector<WindowLag> lags; // only when asked for
};

Render renderAt (const ProcessorFactory& create, double rate, bool followTheLag)
{
    auto processor = create();
    for (int i = 0; i < processor->getNumPrograms(); ++i)
        if (processor->getProgramName (i) == "Default")
            processor->setCurrentProgram (i);

    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (rate, block);
    processor->prepareToPlay (rate, block);

    const auto channels = std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    const auto numSamples = static_cast<int> (seconds * rate);
    const auto noise = pinkNoise (numSamples, rate);
    const auto toneAmplitude = juce::Decibels::decibelsToGain (-18.0), noiseRms = juce::Decibels::decibelsToGain (-24.0);
    auto input = signals::make (channels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto tone = toneAmplitude * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate);
        for (int ch = 0; ch < channels; ++ch)
            input.setSample (ch, i, static_cast<float> (tone + noiseRms * noise[static_cast<size_t> (i)]));
    }

    auto output = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < numSamples; start += block)
    {
        juce::AudioBuffer<float> piece (output.getArrayOfWritePointers(), channels, start, std::min (block, numSamples - start));
        processor->processBlock (piece, midi);
    }

    Render render;
    render.latencySeconds = processor->getLatencySamples() / rate;

    const auto from = static_cast<int> (settleSeconds * rate);
    double power = 0.0;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = from; i < numSamples; ++i)
            power += std::pow (static_cast<double> (output.getSample (ch, i)), 2.0);
    render.levelDb = 10.0 * std::log10 (std::max (power / (channels * (numSamples - from)), 1.0e-20));

    const auto in = octavePowers (input, from, rate), out = octavePowers (output, from, rate);
    for (size_t band = 0; band < octaveCentresHz.size(); ++band)
        render.bandGainsDb[band] = 10.0 * std::log10 (std::max (out[band], 1.0e-30) / in[band]);
    if (followTheLag)
        render.lags = lagsOverTime (input, output, rate);

    processor->releaseResources();
    return render;
}

/** The span of lags a render at 48 kHz holds in every window, if it holds one: each window's peak
    stands out, and the lags stay within steadiestSpread samples of one another. */
struct SteadyLag
{
    int lowest = 0, highest = 0;
};

std::optional<SteadyLag> steadyLagOf (const std::vector<WindowLag>& lags)
{
    constexpr double clearPeak = 16.0; // an unrelated output's peak stands at 3 to 5 times the RMS
    constexpr int steadiestSpread = 12; // 0.25 ms at 48 kHz: a wobble of a few samples, not a chorus
    if (lags.empty())
        return std::nullopt;
    SteadyLag steady { lags.front().samples, lags.front().samples };
    for (const auto& lag : lags)
    {
        if (lag.strength < clearPeak)
            return std::nullopt;
        steady.lowest = std::min (steady.lowest, lag.samples);
        steady.highest = std::max (steady.highest, lag.samples);
    }
    if (steady.highest - steady.lowest > steadiestSpread)
        return std::nullopt;
    return steady;
}

/** Expects every window's lag at the rate to lie within the span 48 kHz held (with a margin), counted
    in samples or in time. */
void expectTheLagToStay (const SteadyLag& steady, const std::vector<WindowLag>& lags, double rate)
{
    // Either side: 8 samples and 0.1 ms, room for a path whose lag is part samples and part time (a
    // wobble counted in samples through a filter whose group delay is counted in time).
    const auto margin = 8.0 + 0.0001 * rate;
    const auto scale = rate / referenceRate;
    const auto inSamples = [&] (int lag) { return lag >= steady.lowest - margin && lag <= steady.highest + margin; };
    const auto inTime = [&] (int lag) {
        return lag >= steady.lowest * scale - margin && lag <= steady.highest * scale + margin;
    };

    int strays = 0;
    juce::String where;
    for (size_t w = 0; w < lags.size(); ++w)
    {
        const auto lag = lags[w].samples;
        if (inSamples (lag) || inTime (lag))
            continue;
        if (++strays <= 6)
            where << " " << juce::String (static_cast<double> (w) * lagWindowSeconds, 2) << " s: " << lag;
    }
    EXPECT_EQ (strays, 0) << "the output's lag against the input leaves the " << steady.lowest << ".." << steady.highest
                          << " samples it holds at 48 kHz (in samples, or " << steady.lowest * scale << ".."
                          << steady.highest * scale << " in time) in " << strays << " of " << lags.size() << " windows of "
                          << lagWindowSeconds * 1000.0 << " ms; first (window start: lag in samples):"
                          << where.toStdString();
}
} // namespace

void expectTheSameSoundAtEveryRate (const ProcessorFactory& create, double highestOctaveHz)
{
    const auto reference = renderAt (create, referenceRate, true);
    const auto steadyLag = steadyLagOf (reference.lags);
    for (const auto rate : { 44100.0, 88200.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (testing::Message() << "at " << rate << " Hz against " << referenceRate << " Hz");
        const auto render = renderAt (create, rate, steadyLag.has_value());

        EXPECT_NEAR (render.levelDb, reference.levelDb, 0.5)
            << "the level after " << settleSeconds << " s moves by " << render.levelDb - reference.levelDb << " dB ("
            << render.levelDb << " dBFS, at 48 kHz " << reference.levelDb << ")";
        EXPECT_NEAR (render.latencySeconds * 1000.0, reference.latencySeconds * 1000.0, 2.0) << "latency in ms";

        if (highestOctaveHz > 0.0)
        {
            // Every band's move in one message, so that a failure shows the whole curve.
            double worst = 0.0;
            juce::String moves;
            for (size_t band = 0; band < octaveCentresHz.size() && octaveCentresHz[band] <= highestOctaveHz; ++band)
            {
                const auto move = render.bandGainsDb[band] - reference.bandGainsDb[band];
                worst = std::max (worst, std::abs (move));
                moves << " " << static_cast<int> (octaveCentresHz[band]) << " Hz " << juce::String (move, 2);
            }
            EXPECT_LE (worst, 1.0) << "the octave bands' gains move by (dB):" << moves.toStdString();
        }

        if (steadyLag)
            expectTheLagToStay (*steadyLag, render.lags, rate);
    }
}
} // namespace orvane::test
