/*
 * Cuts one frequency band of a block by an amount that follows the band's own level. process
 * copies the input into keyBuffer, computeGain band-passes that copy and turns its envelope into
 * currentGain, and the peak filter then runs over the signal in place. currentGain outlives the
 * block and links the steps, since designPeak reads it at each redesign. prepare must come before
 * process, because it sizes the buffer and the per-channel states.
 */
#include "framework/effects/dynamics/DynamicEqBand.h"

#include "framework/effects/dynamics/DynamicsMath.h"

namespace orvane::dynamics
{
filters::BiquadCoefficients DynamicEqBand::designKey (double rate, float frequencyHz) noexcept
{
    // In double precision, as the key runs: in single precision a low key's poles round onto or outside
    // the unit circle at the higher rates (20 Hz at 384 kHz).
    const auto f = (double)filters::design::soundFrequency (frequencyHz, rate);
    const auto sqrt2 = juce::MathConstants<double>::sqrt2;
    // At a quarter of the sample rate j is 1, so k is about 0.293, b0 0.414, a1 0 and a2 0.172.
    // Numerator and denominator both come to 0.828 there, a gain of 1, so a tone at the centre
    // keeps its level for the threshold.
    const auto j = 1.0 / std::tan (juce::MathConstants<double>::pi * f / rate);
    const auto k = 1.0 / (1.0 + sqrt2 * j + j * j);
    filters::BiquadCoefficients c;
    c.b0 = sqrt2 * k * j;
    c.b1 = 0.0;
    c.b2 = -sqrt2 * k * j;
    c.a1 = 2.0 * k * (1.0 - j * j);
    c.a2 = k * (1.0 - sqrt2 * j + j * j);
    return c;
}

filters::BiquadCoefficients DynamicEqBand::designPeak() const noexcept
{
    return filters::design::peak (sampleRate, frequency, quality, currentGain);
}

void DynamicEqBand::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    numChannels = (int)spec.numChannels;
    envelope.prepare (sampleRate, numChannels);
    envelope.setAttack (attack);
    envelope.setRelease (release);
    peakFilter.prepare (numChannels);
    keyFilter.prepare (numChannels);
    keyBuffer.setSize (numChannels, (int)spec.maximumBlockSize, false, true, false);
    keyBuffer.clear();
    // A frequency accepted at an earlier rate may be too high for this one, so it is limited again
    // before the designs use it.
    frequency = filters::design::soundFrequency (frequency, sampleRate);
    peakFilter.setCoefficients (designPeak());
    keyFilter.setCoefficients (designKey (sampleRate, frequency));
    const juce::ScopedLock sl (lock);
    coefficientsSnapshot = peakFilter.getCoefficients();
}

void DynamicEqBand::reset() noexcept
{
    envelope.reset();
    peakFilter.reset();
    keyFilter.reset();
}

void DynamicEqBand::setParameters (const Settings& s) noexcept
{
    attack = soundTimeMs (s.attack);
    release = soundTimeMs (s.release);
    thresholdDb = soundThresholdDb (s.thresholdDb);
    frequency = filters::design::soundFrequency (s.frequency, sampleRate);
    quality = filters::design::soundQuality (s.quality);
    ratio = soundRatio (s.ratio);

    threshold = (float)std::pow (10.0, 0.05 * (double)thresholdDb);
    thresholdInverse = 1.0f / threshold;
    ratioInverse = 1.0f / ratio;
    envelope.setAttack (attack);
    envelope.setRelease (release);
    peakFilter.setCoefficients (designPeak());
    keyFilter.setCoefficients (designKey (sampleRate, frequency));
}

void DynamicEqBand::computeGain (const juce::dsp::AudioBlock<float>& key) noexcept
{
    keyFilter.process (key);

    const auto channels = (int)key.getNumChannels();
    const auto n = key.getNumSamples();
    const auto exponent = ratioInverse - 1.0f;

    for (int ch = 0; ch < channels; ++ch)
    {
        // The filter keeps the design made at the start of the last channel's pass.
        if (ch == channels - 1)
            peakFilter.setCoefficients (designPeak());

        auto* k = key.getChannelPointer ((size_t)ch);
        for (size_t i = 0; i < n; ++i)
        {
            const auto env = envelope.processSample (ch, k[i]);
            // With a threshold of 0.1 (-20 dB) and a ratio of 4 the exponent is -0.75, so an
            // envelope of 0.4 gives 4^-0.75, about 0.354 or -9 dB.
            const auto gain = env < threshold ? 1.0f : std::pow (env * thresholdInverse, exponent);
            // Kept for the next peak design: with one channel that is the next block's, with two
            // the second channel's pass takes the first channel's last gain.
            currentGain = gain;
            k[i] *= gain;
        }
    }

    envelope.sanitise();
    if (!std::isfinite (currentGain))
        currentGain = 1.0f;
}

void DynamicEqBand::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = juce::jmin (block.getNumChannels(), (size_t)numChannels);
    const auto n = juce::jmin (block.getNumSamples(), (size_t)keyBuffer.getNumSamples());
    if (channels == 0 || n == 0)
        return;

    auto signal = block.getSubsetChannelBlock (0, channels).getSubBlock (0, n);
    auto key = juce::dsp::AudioBlock<float> (keyBuffer).getSubsetChannelBlock (0, channels).getSubBlock (0, n);
    key.copyFrom (signal);

    computeGain (key);
    peakFilter.process (signal);

    if (scListen)
        signal.copyFrom (key);

    // The audio thread must not wait for a reader, so when the lock is held the previous snapshot
    // stays until a later block.
    const juce::ScopedTryLock stl (lock);
    if (stl.isLocked())
        coefficientsSnapshot = designPeak();
}

filters::BiquadCoefficients DynamicEqBand::getCoefficientsSnapshot() const
{
    const juce::ScopedLock sl (lock);
    return coefficientsSnapshot;
}
} // namespace orvane::dynamics
