/*
 * Measures by cross-correlation how far a product's output lags its input and compares that with
 * the latency it reports, at a base setting and again with the remaining on/off switches on. Each
 * render uses a new processor and the same noise; a product with a blend is rendered at its ends
 * and, where wanted, halfway. All renders are made before any is judged, because the range of the
 * lag search depends on the longest wet latency among them. Then each setting is checked against
 * the input, the halfway blend against its two ends, and each later setting against the first. A
 * pair of signals that correlates too weakly has no delay to judge and is passed over.
 */
#include "tests/support/LatencyChecks.h"

#include "tests/support/ResetChecks.h"
#include "tests/support/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <utility>
#include <vector>

namespace orvane::test
{
namespace
{
constexpr int block = 512;
constexpr double rate = 48000.0;
// At 48 kHz the first quarter second is left out of every measurement and the following second is
// measured. The settling part also has to be longer than the largest lag searched, as delayOf
// reads that far back before it.
constexpr int settleSamples = 12000, measuredSamples = 48000;
constexpr int shortestLagSearch = 2048;
constexpr double followsTheInput = 0.5;
// A band of the halfway blend may fall to about half the power expected of two unrelated sounds
// before it counts as cancelled.
constexpr double combLimitDb = -3.0;
constexpr double lowestBandHz = 500.0, highestBandHz = 10000.0;

// The smallest order, at least 1, whose power of two holds numSamples: 52096 samples give 16, a
// size of 65536.
int fftOrderFor (int numSamples)
{
    int order = 1;
    while ((1 << order) < numSamples)
        ++order;
    return order;
}

/** The product's blend with its dry input, if it has one. */
juce::String blendIdOf (juce::AudioProcessor& processor)
{
    // The first id found is used. An empty result stands for a product without a blend, and the
    // callers test for that.
    for (const auto* id : {"Blend", "BlendAmount"})
        if (parameterOf (processor, id) != nullptr)
            return id;
    return {};
}

void setPlain (juce::AudioProcessor& processor, const juce::String& id, float plain)
{
    // A missing parameter and one that is not ranged both end in the failure below. It is not
    // fatal, so the render still runs, with that value left unset.
    if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameterOf (processor, id)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    else
        ADD_FAILURE() << "\"" << id << "\" is no parameter of the product";
}

/** The base values, then the base with every on/off switch it leaves off switched on (a switch
    the base names stays as the base sets it). */
std::vector<PlainValues> settingsOf (const ProcessorFactory& create, const PlainValues& base)
{
    auto probe = create();
    // The base goes in first, so that the question of which switches are off is asked of the
    // product as the base leaves it.
    for (const auto& [id, value] : base.values)
        setPlain (*probe, id, value);
    std::vector<PlainValues> settings{{base.name.empty() ? "at its defaults" : base.name, base.values}};

    auto switchedOn = settings.front();
    std::string names;
    for (const auto& id : onOffSwitchesOff (*probe))
    {
        const auto named = std::any_of (base.values.begin(), base.values.end(), [&] (const auto& v) { return v.first == id; });
        if (named)
            continue;
        names += (names.empty() ? "" : ", ") + id.toStdString();
        switchedOn.values.emplace_back (id, 1.0f);
    }
    switchedOn.name += ", with every on/off switch on (" + names + ")";
    // When no switch is left to turn on, the second setting would repeat the first, so it is
    // dropped. The result has one or two settings, with the base always in front.
    if (! names.empty())
        settings.push_back (std::move (switchedOn));
    return settings;
}

/** One render: the output, the latency the product reported at the end, and what it reported
    before: right after prepareToPlay (what a host reads while it activates the product), after
    the first block and after the settling quarter second. */
struct Render
{
    juce::AudioBuffer<float> output;
    int latency = 0;
    std::vector<std::pair<const char*, int>> earlierLatencies;
};

Render render (const ProcessorFactory& create, const PlainValues& setting, const juce::String& blendId, float blend,
               const juce::AudioBuffer<float>& input)
{
    Render result;
    auto processor = create();
    if (processor == nullptr)
        return result;
    for (const auto& [id, value] : setting.values)
        setPlain (*processor, id, value);
    // Set after the setting's own values, so the blend asked for wins over one the setting may
    // name.
    if (blendId.isNotEmpty())
        setPlain (*processor, blendId, blend);

    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (rate, block);
    processor->prepareToPlay (rate, block);
    result.earlierLatencies.emplace_back ("right after prepareToPlay", processor->getLatencySamples());

    // processBlock overwrites its buffer, and the same input serves every render and the later
    // comparison, so it works on a copy.
    result.output.makeCopyOf (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < input.getNumSamples(); start += block)
    {
        const auto n = std::min (block, input.getNumSamples() - start);
        juce::AudioBuffer<float> piece (result.output.getArrayOfWritePointers(), result.output.getNumChannels(), start, n);
        processor->processBlock (piece, midi);
        if (start == 0)
            result.earlierLatencies.emplace_back ("after the first block", processor->getLatencySamples());
        // True for exactly one block, the one that holds sample 12000; with blocks of 512 it
        // starts at 11776.
        if (start <= settleSamples && settleSamples < start + n)
            result.earlierLatencies.emplace_back ("after the settling quarter second", processor->getLatencySamples());
    }
    result.latency = processor->getLatencySamples();
    processor->releaseResources();
    return result;
}

/** The lag (-maximumLag..maximumLag) of the largest cross-correlation of a signal against a
    reference (channel 0 of each) over the measured stretch, and that correlation against the
    two stretches' energies. */
struct Delay
{
    int lag = 0;
    double correlation = 0.0;
};

Delay delayOf (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& signal, int maximumLag)
{
    // The size covers the measured stretch and the whole lag range, so the circular correlation of
    // the transform does not wrap round for the lags read below.
    const auto order = fftOrderFor (measuredSamples + 2 * maximumLag);
    const auto size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> x (2 * static_cast<size_t> (size), 0.0f), y (x.size(), 0.0f);
    const auto* in = reference.getReadPointer (0, settleSamples);
    // maximumLag must not exceed settleSamples, or this would start before the buffer, and the
    // signal needs as many samples after the measured stretch. The input's length and the caller's
    // limit of 8192 keep to both.
    const auto* out = signal.getReadPointer (0, settleSamples - maximumLag); // out[maximumLag + lag]: lag samples later
    std::copy (in, in + measuredSamples, x.begin());
    std::copy (out, out + measuredSamples + 2 * maximumLag, y.begin());

    fft.performRealOnlyForwardTransform (x.data());
    fft.performRealOnlyForwardTransform (y.data());
    for (int bin = 0; bin <= size / 2; ++bin)
    {
        const auto i = 2 * static_cast<size_t> (bin);
        // Multiplying by the conjugate of the reference gives the correlation rather than the
        // convolution. Values lie in pairs of real and imaginary part, and the bins up to half the
        // size are enough for a real signal.
        const auto product = std::conj (std::complex<float> (x[i], x[i + 1])) * std::complex<float> (y[i], y[i + 1]);
        y[i] = product.real();
        y[i + 1] = product.imag();
    }
    fft.performRealOnlyInverseTransform (y.data());

    auto largest = -1.0f;
    auto index = 0;
    // The magnitude is compared, so an output with its polarity turned still gives its delay.
    // Among equal peaks the first wins.
    for (int j = 0; j <= 2 * maximumLag; ++j)
        if (std::abs (y[static_cast<size_t> (j)]) > largest)
        {
            largest = std::abs (y[static_cast<size_t> (j)]);
            index = j;
        }

    Delay delay;
    // Index maximumLag means no delay: with a maximum of 2048, a peak at 2112 is a lag of 64 and
    // one at 2000 a lag of -48.
    delay.lag = index - maximumLag;
    // Worked out again from the samples at the lag found, since the peak itself is not scaled by
    // the energies. The result lies between 0 and 1, and silence on either side gives 0, which
    // counts as not following.
    double product = 0.0, inEnergy = 0.0, outEnergy = 0.0;
    for (int i = 0; i < measuredSamples; ++i)
    {
        product += static_cast<double> (in[i]) * out[i + index];
        inEnergy += static_cast<double> (in[i]) * in[i];
        outEnergy += static_cast<double> (out[i + index]) * out[i + index];
    }
    delay.correlation = inEnergy > 0.0 && outEnergy > 0.0 ? std::abs (product) / std::sqrt (inEnergy * outEnergy) : 0.0;
    return delay;
}

/** The power of channel 0 in third-octave bands from lowestBandHz to highestBandHz over the
    measured stretch (Hann windows of 4096 samples, half overlapping). */
std::vector<double> bandPowers (const juce::AudioBuffer<float>& buffer, int latency)
{
    constexpr int order = 12, size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> window (size), data (2 * size);
    for (int i = 0; i < size; ++i)
        window[static_cast<size_t> (i)] =
            static_cast<float> (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / size));

    std::vector<double> centres;
    // The margin of 1 percent is needed for the last band: thirteen third-octaves above 500 Hz is
    // 10079 Hz, slightly over highestBandHz. That makes 14 bands.
    for (auto hz = lowestBandHz; hz <= highestBandHz * 1.01; hz *= std::pow (2.0, 1.0 / 3.0))
        centres.push_back (hz);
    std::vector<double> powers (centres.size(), 0.0);

    // The buffer has to hold the measured stretch after this shift as well.
    const auto* samples = buffer.getReadPointer (0, settleSamples + latency);
    // Steps of half a window give 22 windows in 48000 samples; a last one that would not fit is
    // left out.
    for (int start = 0; start + size <= measuredSamples; start += size / 2)
    {
        std::fill (data.begin(), data.end(), 0.0f);
        for (int i = 0; i < size; ++i)
            data[static_cast<size_t> (i)] = samples[start + i] * window[static_cast<size_t> (i)];
        fft.performFrequencyOnlyForwardTransform (data.data(), true);
        for (size_t band = 0; band < centres.size(); ++band)
        {
            const auto low = centres[band] / std::pow (2.0, 1.0 / 6.0), high = centres[band] * std::pow (2.0, 1.0 / 6.0);
            // Bins are about 11.7 Hz apart, so the 500 Hz band (445 to 561 Hz) takes bins 39 to
            // 47.
            for (auto bin = static_cast<int> (std::ceil (low * size / rate)); bin * rate / size < high; ++bin)
                powers[band] += static_cast<double> (data[static_cast<size_t> (bin)]) * data[static_cast<size_t> (bin)];
        }
    }
    return powers;
}

void expectTheDelayIsTheLatency (const std::string& where, const juce::AudioBuffer<float>& input, const Render& rendered,
                                 int maximumLag)
{
    for (const auto& [moment, latency] : rendered.earlierLatencies)
        EXPECT_EQ (latency, rendered.latency)
            << where << ": the latency reported " << moment << " was " << latency << " samples, at the end "
            << rendered.latency << " (a steady setting has one delay from its activation on)";
    const auto delay = delayOf (input, rendered.output, maximumLag);
    if (delay.correlation < followsTheInput)
        return; // the output doesn't follow the input: no delay to measure
    // One sample either way is allowed because the lag is found in whole samples, while a real
    // delay may fall between two.
    EXPECT_LE (std::abs (delay.lag - rendered.latency), 1)
        << where << ": the output lags the input by " << delay.lag << " samples (correlation " << delay.correlation
        << "), the latency reported is " << rendered.latency << " samples";
}

/** What one setting renders: the wet sound (the blend at 1, or the product as it is without a
    blend), the dry one (the blend at 0) and the blend at 0.5. */
struct SettingRenders
{
    PlainValues setting;
    Render wet, dry, half;
};

juce::AudioBuffer<float> inputFor (int channels)
{
    // The tail is as long as the largest lag allowed, 8192 samples, so that a search over late
    // lags stays inside the buffer.
    auto input = signals::make (channels, settleSamples + measuredSamples + 4 * shortestLagSearch);
    signals::noise (input, 87, 0.25f);
    // Every channel carries the same noise, since the measurements read channel 0 only and take it
    // as the reference.
    for (int ch = 1; ch < channels; ++ch)
        input.copyFrom (ch, 0, input, 0, 0, input.getNumSamples());
    return input;
}

void expectNoComb (const std::string& where, const SettingRenders& renders)
{
    // All three are read at the same place with no shift for latency, so a dry and a wet sound out
    // of time with each other meet in the halfway blend just as a host would get them.
    const auto wetPowers = bandPowers (renders.wet.output, 0), dryPowers = bandPowers (renders.dry.output, 0),
               halfPowers = bandPowers (renders.half.output, 0);
    auto worstDb = 0.0;
    size_t worstBand = 0;
    for (size_t band = 0; band < halfPowers.size(); ++band)
    {
        // Halving two sounds quarters their powers, and unrelated ones add up in power. With both
        // ends at 1 this is 0.5: equal sounds in time give 1 (+3 dB), while a notch between them
        // falls far below.
        const auto unrelated = 0.25 * (wetPowers[band] + dryPowers[band]);
        // A band that is empty at both ends has nothing to cancel and would bring a division by
        // nearly zero.
        if (unrelated <= 1.0e-12)
            continue;
        const auto db = 10.0 * std::log10 (std::max (1.0e-20, halfPowers[band]) / unrelated);
        if (db < worstDb)
        {
            worstDb = db;
            worstBand = band;
        }
    }
    const auto bandHz = lowestBandHz * std::pow (2.0, static_cast<double> (worstBand) / 3.0);
    EXPECT_GE (worstDb, combLimitDb) << where << ": the blend's third-octave band at " << juce::roundToInt (bandHz)
                                     << " Hz is " << worstDb
                                     << " dB against the two ends' powers halved: the dry and the wet sound are "
                                        "out of time (a comb)";
}
} // namespace

void expectTheDelayAddedIsTheLatencyReported (const ProcessorFactory& create, bool wetDelayIsTheEffect,
                                              const PlainValues& base)
{
    auto probe = create();
    ASSERT_NE (probe, nullptr);
    const auto blendId = blendIdOf (*probe);
    const auto input = inputFor (std::max (probe->getTotalNumInputChannels(), probe->getTotalNumOutputChannels()));
    probe.reset();
    const auto blendName = blendId.toStdString();

    std::vector<SettingRenders> renders;
    for (const auto& setting : settingsOf (create, base))
    {
        // The dry and halfway renders start empty and are filled only under the conditions below.
        // The judging loop repeats these conditions, so the two have to be changed together.
        SettingRenders r{setting, render (create, setting, blendId, 1.0f, input), {}, {}};
        if (blendId.isNotEmpty())
        {
            r.dry = render (create, setting, blendId, 0.0f, input);
            if (! wetDelayIsTheEffect)
                r.half = render (create, setting, blendId, 0.5f, input);
        }
        renders.push_back (std::move (r));
    }

    const auto longest = std::max_element (renders.begin(), renders.end(), [] (const auto& a, const auto& b)
                                           { return a.wet.latency < b.wet.latency; })->wet.latency;
    // Twice the longest latency plus some room, within 2048 and 8192: a latency of 0 searches 2048
    // samples each way, 3000 searches 6256, and 5000 would need 10256 and is held at 8192.
    const auto maximumLag = std::min (4 * shortestLagSearch, std::max (shortestLagSearch, 2 * longest + 256));

    for (const auto& r : renders)
    {
        const auto& where = r.setting.name;
        // When the wet delay is the effect itself, the wet output is not held against the reported
        // latency; the dry end still is.
        if (! wetDelayIsTheEffect)
            expectTheDelayIsTheLatency (where + (blendId.isEmpty() ? "" : ", " + blendName + " 1"), input, r.wet, maximumLag);
        if (blendId.isEmpty())
            continue;
        expectTheDelayIsTheLatency (where + ", " + blendName + " 0", input, r.dry, maximumLag);
        if (! wetDelayIsTheEffect)
            expectNoComb (where + ", " + blendName + " 0.5", r);
    }

    // The delay a setting adds to the first one's sound, wherever its sound follows the first's.
    const auto& defaults = renders.front();
    for (size_t i = 1; i < renders.size(); ++i)
    {
        const auto& other = renders[i];
        const auto delay = delayOf (defaults.wet.output, other.wet.output, maximumLag);
        // May be negative, when the first setting has the greater latency: 320 against 256 gives
        // -64, which the search finds because it covers lags of both signs.
        const auto added = other.wet.latency - defaults.wet.latency;
        if (delay.correlation < followsTheInput)
            continue;
        EXPECT_LE (std::abs (delay.lag - added), 1)
            << other.setting.name << (blendId.isEmpty() ? "" : ", " + blendName + " 1") << ": its sound lags the "
            << "sound " << defaults.setting.name << " by " << delay.lag << " samples (correlation " << delay.correlation
            << "), its latency is " << added << " samples more";
    }
}
} // namespace orvane::test
