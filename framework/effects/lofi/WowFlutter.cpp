#include "framework/effects/lofi/WowFlutter.h"

#include <cmath>

namespace orvane
{
namespace
{
constexpr float twoPi = 6.2831855f;

/** Brings a phase into 0..2 pi (a non-finite phase restarts at 0). */
float wrapped (float phase) noexcept
{
    if (! std::isfinite (phase))
        return 0.0f;
    if (phase >= twoPi || phase < 0.0f)
    {
        phase = std::fmod (phase, twoPi);
        if (phase < 0.0f)
            phase += twoPi;
    }
    return phase;
}

/** A per-block increment that overflowed would poison every later phase. */
float finiteOrZero (float value) noexcept { return std::isfinite (value) ? value : 0.0f; }

template <typename Smoothers>
void prepareDepthSmoothers (Smoothers& smoothers, double sampleRate, int numChannels)
{
    smoothers.resize (static_cast<size_t> (numChannels));
    for (auto& smoother : smoothers)
    {
        smoother.reset (static_cast<int> (std::floor (0.05 * sampleRate)));
        smoother.setCurrentAndTargetValue (0.001f);
    }
}

template <typename Smoothers>
void setDepthTargets (Smoothers& smoothers, float depth) noexcept
{
    const auto target = std::isfinite (depth) ? juce::jmax (depth, 0.001f) : 0.001f;
    for (auto& smoother : smoothers)
        if (! juce::approximatelyEqual (smoother.getTargetValue(), target))
            smoother.setTargetValue (target);
}
} // namespace

void BiquadSection::process (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        const auto y = b0 * x + s1;
        s1 = b1 * x + s2 - a1 * y;
        s2 = b2 * x - a2 * y;
        samples[i] = y;
    }
}

void ButterworthHighPass::setHighPass (float newSampleRate, float cutoffHz) noexcept
{
    for (auto& section : sections)
        section.s1 = section.s2 = 0.0f;
    sampleRate = newSampleRate;

    const auto x = cutoffHz * twoPi / sampleRate * 0.5f;
    const auto c = 1.0f / fastTan (x);
    const auto d = c * c;
    constexpr float qualities[] = { 1.306563f, 0.54119605f };

    for (size_t n = 0; n < sections.size(); ++n)
    {
        auto& section = sections[n];
        const auto q = qualities[n];
        const auto g = c / q + d + 1.0f;
        section.b0 = d / g;
        section.b1 = -2.0f * d / g;
        section.b2 = d / g;
        section.a1 = 2.0f * (1.0f - d) / g;
        section.a2 = (d - c / q + 1.0f) / g;
    }
}

void ButterworthHighPass::process (float* samples, int numSamples) noexcept
{
    // Both sections in one pass (the second runs a sample behind the first in the pipeline), with the
    // arithmetic of BiquadSection::process.
    auto& first = sections[0];
    auto& second = sections[1];
    auto s1 = first.s1, s2 = first.s2, t1 = second.s1, t2 = second.s2;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        const auto y = first.b0 * x + s1;
        s1 = first.b1 * x + s2 - first.a1 * y;
        s2 = first.b2 * x - first.a2 * y;

        const auto z = second.b0 * y + t1;
        t1 = second.b1 * y + t2 - second.a1 * z;
        t2 = second.b2 * y - second.a2 * z;
        samples[i] = z;
    }
    first.s1 = s1;
    first.s2 = s2;
    second.s1 = t1;
    second.s2 = t2;
}

float NoiseGenerator::nextGaussian() noexcept
{
    const auto h = random.nextFloat();
    const auto m = random.nextFloat();
    return std::sqrt (-2.0f * std::log (1.0f - juce::jmin (h, 0.9999999f))) * std::sin (twoPi * juce::jmin (m, 0.9999999f))
           / 1.4142135f;
}

void NoiseGenerator::addTo (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] += nextGaussian() * gain;
}

void DriftGenerator::prepare (double sampleRate, int maximumBlockSize, int numChannels)
{
    const auto coefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass (sampleRate, 10.0f);
    filters.resize (static_cast<size_t> (numChannels));
    for (auto& filter : filters)
    {
        filter.coefficients = coefficients;
        filter.reset(); // sizes the state for the coefficients' order here, not on the first sample
    }

    noiseBuffer.setSize (1, maximumBlockSize);
    invSqrtSampleRate = 1.0f / std::sqrt (static_cast<float> (sampleRate));
    invSampleRate = 1.0f / static_cast<float> (sampleRate);
    states.resize (static_cast<size_t> (numChannels), 0.0f);
    lastValues.assign (static_cast<size_t> (numChannels), 0.0f);
    if (! states.empty())
        states[0] = 1.0f;
}

void DriftGenerator::update (int numSamples, float wVar) noexcept
{
    numSamples = juce::jmin (numSamples, noiseBuffer.getNumSamples());
    noiseBuffer.clear (0, numSamples);
    noise.addTo (noiseBuffer.getWritePointer (0), numSamples);

    const auto v = std::pow (juce::jmax (0.0f, wVar), 1.25f);
    sigma = v;
    mu = v;
    theta = 20.0f * v + 1.0f;
}

float DriftGenerator::nextValue (int channel, int k) noexcept
{
    auto& state = states[static_cast<size_t> (channel)];
    auto s = state + noiseBuffer.getSample (0, k) * invSqrtSampleRate * sigma;
    s = s + (mu - s) * theta * invSampleRate;
    state = s;
    return lastValues[static_cast<size_t> (channel)] = filters[static_cast<size_t> (channel)].processSample (s);
}

void DriftGenerator::recoverNonFinite() noexcept
{
    for (size_t channel = 0; channel < states.size(); ++channel)
    {
        if (! std::isfinite (states[channel]) || ! std::isfinite (lastValues[channel]))
        {
            states[channel] = std::isfinite (mu) ? mu : 0.0f;
            filters[channel].reset();
            lastValues[channel] = 0.0f;
        }
    }
}

void WowModulator::prepare (double rate, int maximumBlockSize, int numChannels)
{
    sampleRate = static_cast<float> (rate);
    prepareDepthSmoothers (depthSmoothers, rate, numChannels);
    phases.resize (static_cast<size_t> (numChannels), 0.0f);
    depthScale = 1000000.0f / sampleRate;
    drift.prepare (rate, maximumBlockSize, numChannels);
}

void WowModulator::update (int numSamples, float wDepth, float wRate, float wVar, float wDrift) noexcept
{
    setDepthTargets (depthSmoothers, wDepth * wDepth * wDepth);

    const auto rate = std::pow (4.5f, wRate) - 1.0f;
    const auto r = std::pow (juce::jmin (random.nextFloat(), 0.9999999f), 1.25f);
    phaseIncrement = finiteOrZero ((r * wDrift + 1.0f) * rate * twoPi / sampleRate);

    drift.update (numSamples, wVar);
}

WowModulator::Value WowModulator::next (int channel, int k) noexcept
{
    auto& phase = phases[static_cast<size_t> (channel)];
    phase += phaseIncrement;
    const auto d = depthSmoothers[static_cast<size_t> (channel)].getNextValue();
    const auto g = drift.nextValue (channel, k);
    return { (std::cos (phase) + g) * d * depthScale, d * depthScale };
}

void WowModulator::wrapPhase (int channel) noexcept
{
    auto& phase = phases[static_cast<size_t> (channel)];
    phase = wrapped (phase);
}

void FlutterModulator::prepare (double rate, int, int numChannels)
{
    sampleRate = static_cast<float> (rate);
    prepareDepthSmoothers (depthSmoothers, rate, numChannels);
    for (auto* phases : { &phases1, &phases2, &phases3 })
        phases->resize (static_cast<size_t> (numChannels), 0.0f);
    amp1 = -230000.0f / sampleRate;
    amp2 = -80000.0f / sampleRate;
    amp3 = -99000.0f / sampleRate;
    offset = 350000.0f / sampleRate;
}

void FlutterModulator::update (float fDepth, float fRate) noexcept
{
    setDepthTargets (depthSmoothers, std::sqrt (juce::jmax (0.0f, fDepth * fDepth * fDepth * 81.0f / 625.0f)));

    const auto rate = 0.1f * std::pow (1000.0f, fRate);
    increment1 = finiteOrZero (rate * twoPi / sampleRate);
    increment2 = 2.0f * increment1;
    increment3 = 3.0f * increment1;
}

float FlutterModulator::next (int channel) noexcept
{
    const auto c = static_cast<size_t> (channel);
    phases1[c] += increment1;
    phases2[c] += increment2;
    phases3[c] += increment3;
    const auto e = depthSmoothers[c].getNextValue();
    return (std::cos (phases2[c] + 10.2101765f) * amp2 + std::cos (phases1[c]) * amp1
            + std::cos (phases3[c] - 0.31415927f) * amp3)
           * e;
}

void FlutterModulator::wrapPhases (int channel) noexcept
{
    const auto c = static_cast<size_t> (channel);
    for (auto* phases : { &phases1, &phases2, &phases3 })
        (*phases)[c] = wrapped ((*phases)[c]);
}

int TapeWowFlutter::lineSamplesFor (float largestFDepth, float largestWDepth, float largestWVar) noexcept
{
    const auto flutterDepth = std::sqrt (juce::jmax (0.0f, largestFDepth * largestFDepth * largestFDepth * 81.0f / 625.0f));
    const auto wowDepth = juce::jmax (0.001f, largestWDepth * largestWDepth * largestWDepth);
    const auto driftMean = juce::jmax (1.0f, std::pow (juce::jmax (0.0f, largestWVar), 1.25f));
    // Base delay, flutter swing, and the wow's 1 + cos + drift (drift: its mean plus generous headroom
    // for the noise; the line clamps anything beyond).
    const auto longest = 350.0 + 409.0 * flutterDepth + 1000.0 * wowDepth * (3.0 + driftMean) + 8.0;
    if (! std::isfinite (longest))
        return longestLineSamples;
    return static_cast<int> (juce::jlimit (static_cast<double> (shortestLineSamples),
                                           static_cast<double> (longestLineSamples), std::ceil (longest)));
}

TapeWowFlutter::TapeWowFlutter() { mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear); }

void TapeWowFlutter::prepare (const juce::dsp::ProcessSpec& spec, int newLineSamples)
{
    sampleRate = static_cast<float> (spec.sampleRate);
    const auto maximumBlock = static_cast<int> (spec.maximumBlockSize);
    const auto numChannels = static_cast<int> (spec.numChannels);

    wow.prepare (spec.sampleRate, maximumBlock, numChannels);
    flutter.prepare (spec.sampleRate, maximumBlock, numChannels);

    lineSamples = juce::jlimit (1, longestLineSamples, newLineSamples);
    delayLine.prepare (numChannels, lineSamples);

    highPass.resize (spec.numChannels);
    for (auto& filter : highPass)
        filter.setHighPass (sampleRate, 15.0f);

    mixer.prepare (spec);
}

void TapeWowFlutter::reset()
{
    delayLine.reset();
    mixer.reset();
}

void TapeWowFlutter::setParameters (float newFRate, float newFDepth, float newWRate, float newWDepth, float newWVar,
                                    float newWDrift) noexcept
{
    fRate = newFRate;
    fDepth = newFDepth;
    wRate = newWRate;
    wDepth = newWDepth;
    wVar = newWVar;
    wDrift = newWDrift;
}

void TapeWowFlutter::setMix (float newMix) noexcept { mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, newMix)); }

void TapeWowFlutter::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = static_cast<int> (juce::jmin (block.getNumChannels(), highPass.size()));
    const auto numSamples = static_cast<int> (block.getNumSamples());
    if (numChannels == 0 || numSamples == 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto channels = block.getSubsetChannelBlock (0, static_cast<size_t> (numChannels));
    mixer.pushDrySamples (channels);

    wow.update (numSamples, wDepth, wRate, wVar, wDrift);
    flutter.update (fDepth, fRate);

    const auto offsetMs = flutter.getOffsetMs();
    const auto longest = static_cast<float> (lineSamples);
    const auto msToSamples = sampleRate / 1000.0f;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = channels.getChannelPointer (static_cast<size_t> (channel));
        for (int k = 0; k < numSamples; ++k)
        {
            const auto wowValue = wow.next (channel, k);
            const auto flutterValue = flutter.next (channel);
            const auto delayMs = wowValue.wowMs + flutterValue + offsetMs + wowValue.depthMs;

            auto delaySamples = delayMs * msToSamples;
            delaySamples = delaySamples > 0.0f ? juce::jmin (delaySamples, longest) : 0.0f; // NaN gives 0
            lastDelaySamples = delaySamples;

            delayLine.push (channel, samples[k]);
            samples[k] = delayLine.read (channel, delaySamples);
        }
        wow.wrapPhase (channel);
        flutter.wrapPhases (channel);
    }

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = channels.getChannelPointer (static_cast<size_t> (channel));
        highPass[static_cast<size_t> (channel)].process (samples, numSamples);
    }

    mixer.mixWetSamples (channels);

    // A non-finite input would otherwise stay in the high-pass states for ever.
    wow.recoverNonFinite();
    for (auto& filter : highPass)
        for (auto& section : filter.sections)
            if (! std::isfinite (section.s1) || ! std::isfinite (section.s2))
            {
                section.s1 = section.s2 = 0.0f;
                delayLine.reset();
            }
}
} // namespace orvane
