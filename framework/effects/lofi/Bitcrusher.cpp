/*
 * Degrades audio in place by adding noise, holding samples and rounding them to a coarse step,
 * then applies a gain and blends the result with the dry input. The setters turn decibels and bits
 * into the factors that process uses. prepare must come first, as the noise buffer it sizes limits
 * how many samples a call handles.
 */
#include "framework/effects/lofi/Bitcrusher.h"

#include <algorithm>
#include <cmath>

namespace orvane
{
Bitcrusher::Bitcrusher()
    : noiseSeed (juce::Random::getSystemRandom().nextInt64())
{
    // The gain starts at zero, so the wet signal is silent until setGainDb is called.
    outputGain.setRampDurationSeconds (0.0);
    outputGain.setGainLinear (0.0f);
}

void Bitcrusher::prepare (const juce::dsp::ProcessSpec& spec)
{
    mixer.prepare (spec);
    outputGain.prepare (spec);
    if (noiseBuffer.getNumSamples() != static_cast<int> (spec.maximumBlockSize))
        noiseBuffer.setSize (1, static_cast<int> (spec.maximumBlockSize));
    noiseBuffer.clear();

    // The same seed is used at every prepare, so an instance repeats its noise sequence. The spare
    // value belongs to the old sequence and is dropped with it.
    random.setSeed (noiseSeed);
    hasSpareGaussian = false;
}

void Bitcrusher::reset()
{
    outputGain.reset();
    mixer.reset();
}

void Bitcrusher::setBits (float newBits) noexcept
{
    const auto bits = juce::jmin (finestBits, newBits);
    // 8 bits give a step of 1/256; 2.5 bits give about 0.177, which is no power of two and takes
    // the general route in process.
    step = std::exp2 (-bits);
    // Within this range a whole number of bits gives a step whose inverse is exact too.
    wholeBits = bits == std::floor (bits) && bits >= -100.0f;
}

void Bitcrusher::setGainDb (float newGainDb) noexcept
{
    outputGain.setGainLinear (newGainDb > -100.0f ? std::pow (10.0f, newGainDb * 0.05f) : 0.0f);
}

void Bitcrusher::setMix (float newMix) noexcept
{
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, newMix));
}

float Bitcrusher::noiseGainFor (float level) noexcept
{
    // Levels above 0 dB count as 0, and -100 dB or less returns exactly 0, which lets process skip
    // the noise.
    level = juce::jlimit (-120.0f, 0.0f, level);
    return level > -100.0f ? juce::jlimit (0.0f, 1.0f, std::pow (10.0f, level * 0.05f)) : 0.0f;
}

float Bitcrusher::nextGaussian() noexcept
{
    if (hasSpareGaussian)
    {
        hasSpareGaussian = false;
        return spareGaussian;
    }

    // Zero is drawn again because its logarithm is minus infinity.
    float u1;
    do
        u1 = random.nextFloat();
    while (u1 <= 1.1754944e-38f);
    const auto u2 = random.nextFloat();

    // Box-Muller transform: one uniform pair yields two independent Gaussian values, the cosine
    // one returned now and the sine one kept for the next call. With u1 = 0.5 and u2 = 0.25, r is
    // about 1.177, so this call returns about 0 and the next 1.177.
    const auto r = std::sqrt (-2.0f * std::log (u1));
    const auto angle = juce::MathConstants<float>::twoPi * u2;
    spareGaussian = r * std::sin (angle);
    hasSpareGaussian = true;
    return r * std::cos (angle);
}

void Bitcrusher::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // With a buffer of 512, a block of 600 keeps its last 88 samples unprocessed.
    const auto numSamples = juce::jmin (block.getNumSamples(), static_cast<size_t> (noiseBuffer.getNumSamples()));
    const auto numChannels = block.getNumChannels();
    if (numSamples == 0 || numChannels == 0)
        return;

    auto subBlock = block.getSubBlock (0, numSamples);
    // Taken before the noise is added, so the dry share stays free of it.
    mixer.pushDrySamples (subBlock);

    if (const auto noiseGain = noiseGainFor (noiseDb); noiseGain > 0.0f)
    {
        auto* noise = noiseBuffer.getWritePointer (0);
        // One run of noise serves every channel, so it is identical across them.
        for (size_t i = 0; i < numSamples; ++i)
            noise[i] = noiseGain * nextGaussian();
        for (size_t channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::add (subBlock.getChannelPointer (channel), noise, static_cast<int> (numSamples));
    }

    // A hold of 4 over 10 samples makes groups of 4, 4 and 2, each filled with its first sample
    // after rounding.
    const auto hold = static_cast<size_t> (juce::jmax (1, holdLength));
    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        auto* data = subBlock.getChannelPointer (channel);
        if (hold == 1 && wholeBits)
        {
            // A power-of-two step: scaling by it is exact, so truncating the scaled value is the same
            // as x - fmod (x, step), without the division.
            const auto scale = 1.0f / step;
            // With 2 bits, 0.7 scales to 2.8, truncates to 2 and returns as 0.5; -0.7 gives -0.5,
            // as rounding goes toward zero.
            for (size_t i = 0; i < numSamples; ++i)
                data[i] = std::trunc (data[i] * scale) * step;
            continue;
        }
        if (hold == 1)
        {
            for (size_t i = 0; i < numSamples; ++i)
                data[i] = quantise (data[i], step);
            continue;
        }

        // Hold groups start at the block's first sample.
        for (size_t start = 0; start < numSamples; start += hold)
            std::fill (data + start, data + juce::jmin (numSamples, start + hold), quantise (data[start], step));
    }

    outputGain.process (juce::dsp::ProcessContextReplacing<float> (subBlock));
    mixer.mixWetSamples (subBlock);
}
} // namespace orvane
