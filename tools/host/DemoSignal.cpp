#include "tools/host/DemoSignal.h"

#include <cmath>

namespace orvane::host
{
juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds)
{
    const auto numSamples = static_cast<int> (sampleRate * seconds);
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();

    const double twoPi = juce::MathConstants<double>::twoPi;
    const double beat = 0.5; // 120 beats per minute
    const double chord[] = { 220.0, 277.18, 329.63, 440.0 };
    const double bass[] = { 55.0, 55.0, 73.42, 82.41 };
    juce::Random random (20261218);

    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const double inBeat = std::fmod (t, beat);
        const auto beatIndex = static_cast<int> (t / beat);
        const bool tail = t > seconds - 1.0;

        // Plucked chord every two beats, with a slow decay; left and right detuned slightly.
        const double inBar = std::fmod (t, 2.0 * beat);
        double left = 0.0, right = 0.0;
        for (int n = 0; n < 4; ++n)
        {
            const double env = std::exp (-3.0 * inBar);
            left += 0.08 * env * std::sin (twoPi * chord[n] * t);
            right += 0.08 * env * std::sin (twoPi * chord[n] * 1.003 * t + 0.3 * n);
        }

        // Bass: a held sine per beat.
        const double b = tail ? 0.0 : 0.15 * std::sin (twoPi * bass[beatIndex % 4] * t) * std::exp (-1.5 * inBeat);

        // Drums: a noise burst on the off-beat and a low thump on the beat.
        const double thump = tail ? 0.0 : 0.25 * std::exp (-30.0 * inBeat) * std::sin (twoPi * 60.0 * inBeat);
        const double halfBeat = std::fmod (t + beat * 0.5, beat);
        const double hat = tail ? 0.0 : 0.08 * std::exp (-60.0 * halfBeat) * (2.0 * random.nextDouble() - 1.0);

        buffer.setSample (0, i, static_cast<float> (left + b + thump + hat));
        buffer.setSample (1, i, static_cast<float> (right + b + thump + 0.8 * hat));
    }

    const auto peak = buffer.getMagnitude (0, numSamples);
    if (peak > 0.0f)
        buffer.applyGain (0.5f / peak);
    return buffer;
}
} // namespace orvane::host
