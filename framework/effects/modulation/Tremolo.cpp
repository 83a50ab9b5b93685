#include "framework/effects/modulation/Tremolo.h"

#include <cmath>

namespace orvane
{
Tremolo::Tremolo() = default;

void Tremolo::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = static_cast<float> (spec.sampleRate);
    phase.reset();
    if (sampleRate > 0.0f)
        frequency.reset (sampleRate, 0.05);
    // Every channel carries the same curve, so one channel of gains serves them all.
    if (gainBuffer.getNumSamples() != static_cast<int> (spec.maximumBlockSize))
        gainBuffer.setSize (1, static_cast<int> (spec.maximumBlockSize));
}

void Tremolo::setPeriodMs (float periodMs) noexcept
{
    frequency.setTargetValue (1000.0f / juce::jmax (shortestPeriodMs, periodMs));
}

float Tremolo::cosineOfPhase (float x) noexcept
{
    // cos x = -cos (pi - |x|) above pi/2. Every step is computed on every sample (no branch and no
    // conditional arithmetic), so that a loop of these vectorises.
    const auto a = std::abs (x);
    const auto r = std::min (a, juce::MathConstants<float>::pi - a);
    const auto sign = std::copysign (1.0f, juce::MathConstants<float>::halfPi - a);
    const auto r2 = r * r;
    auto c = 1.0f / 479001600.0f;
    c = c * r2 - 1.0f / 3628800.0f;
    c = c * r2 + 1.0f / 40320.0f;
    c = c * r2 - 1.0f / 720.0f;
    c = c * r2 + 1.0f / 24.0f;
    c = c * r2 - 0.5f;
    c = c * r2 + 1.0f;
    return sign * c;
}

void Tremolo::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = juce::jmin (block.getNumSamples(), static_cast<size_t> (gainBuffer.getNumSamples()));
    if (numSamples == 0)
        return;

    // The oscillator's phases, one per sample (with the frequency per sample while it glides): the steps
    // of juce::dsp::Phase::advance, with the phase held in a register for the run (one subtraction of
    // 2 pi wraps it while the increment is below 2 pi, as it is for every frequency up to 1 kHz).
    auto* gain = gainBuffer.getWritePointer (0);
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;
    constexpr auto pi = juce::MathConstants<float>::pi;
    const auto baseIncrement = twoPi / sampleRate;
    if (frequency.isSmoothing())
    {
        for (size_t i = 0; i < numSamples; ++i)
            gain[i] = phase.advance (baseIncrement * frequency.getNextValue()) - pi;
    }
    else
    {
        const auto increment = baseIncrement * frequency.getNextValue();
        if (increment >= 0.0f && increment < twoPi)
        {
            auto current = phase.phase;
            for (size_t i = 0; i < numSamples; ++i)
            {
                gain[i] = current - pi;
                current += increment;
                if (current >= twoPi)
                    current -= twoPi;
            }
            phase.phase = current;
        }
        else
        {
            for (size_t i = 0; i < numSamples; ++i)
                gain[i] = phase.advance (increment) - pi;
        }
    }

    const auto depth = amount, rest = 1.0f - amount;
    for (size_t i = 0; i < numSamples; ++i)
        gain[i] = (0.5f * cosineOfPhase (gain[i]) + 0.5f) * depth + rest;

    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        juce::FloatVectorOperations::multiply (block.getChannelPointer (channel), gain, static_cast<int> (numSamples));
}
} // namespace orvane
