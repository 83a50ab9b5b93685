#include "tests/support/RateChecks.h"

#include "tests/support/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

/** What one render at one rate gives. */
struct Render
{
    double levelDb = 0.0, latencySeconds = 0.0;
    std::array<double, octaveCentresHz.size()> bandGainsDb {};
};

Render renderAt (const ProcessorFactory& create, double rate)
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

    processor->releaseResources();
    return render;
}
} // namespace

void expectTheSameSoundAtEveryRate (const ProcessorFactory& create, double highestOctaveHz)
{
    const auto reference = renderAt (create, referenceRate);
    for (const auto rate : { 44100.0, 88200.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (testing::Message() << "at " << rate << " Hz against " << referenceRate << " Hz");
        const auto render = renderAt (create, rate);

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
    }
}
} // namespace orvane::test
