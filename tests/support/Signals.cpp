/*
 * Fills audio buffers with test signals and measures buffers after processing. A caller usually
 * takes a zeroed buffer from make, lets one generator overwrite it in place, and reads the result
 * back with peak, rms or allFinite, which leave it unchanged. Nothing is kept between calls, so
 * the same arguments give the same samples.
 */
#include "tests/support/Signals.h"

#include <cmath>

namespace orvane::test::signals
{
void sine (juce::AudioBuffer<float>& buffer, double frequencyHz, double sampleRate, float amplitude)
{
    // Phase advance per sample: 1 kHz at 48 kHz gives 2 pi / 48, a cycle of 48 samples.
    // Multiplying it by the index avoids the rounding drift of a running sum.
    const auto step = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            data[i] = amplitude * static_cast<float> (std::sin (step * i));
    }
}

void impulse (juce::AudioBuffer<float>& buffer, int position, float amplitude)
{
    buffer.clear();
    // A position outside the buffer leaves it silent.
    if (position >= 0 && position < buffer.getNumSamples())
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, position, amplitude);
}

void noise (juce::AudioBuffer<float>& buffer, juce::int64 seed, float amplitude)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        // Seed 5 gives channel 0 the seed 5 and channel 1 the seed 7924, so the channels differ
        // yet repeat from run to run.
        juce::Random random (seed + ch * 7919);
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            data[i] = amplitude * (2.0f * random.nextFloat() - 1.0f);
    }
}

void silence (juce::AudioBuffer<float>& buffer) { buffer.clear(); }

juce::AudioBuffer<float> make (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // The constructor leaves the samples uninitialised.
    buffer.clear();
    return buffer;
}

float peak (const juce::AudioBuffer<float>& buffer)
{
    float result = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        result = std::max (result, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
    return result;
}

float rms (const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getRMSLevel (channel, 0, buffer.getNumSamples());
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* data = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (data[i]))
                return false;
    }
    return true;
}
} // namespace orvane::test::signals
