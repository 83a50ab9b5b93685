#pragma once

#include <juce_dsp/juce_dsp.h>

namespace orvane
{
/** Amplitude modulator: gain = (1 - amount) + amount * (0.5 + 0.5 * cos (phase - pi)), the same curve on
    every channel, from an oscillator whose frequency glides to 1000 / period over 50 ms.

    The phase runs as juce::dsp::Oscillator's does (a float phase wrapped at 2 pi, a linear 50 ms glide
    of the frequency from 440 Hz); the cosine is a polynomial (cosineOfPhase) that the compiler
    vectorises, within 5e-7 of std::cos, so a block's gains cost a few operations per sample.

    Setters and process are for the audio thread once prepared; prepare allocates. */
class Tremolo
{
public:
    /** The shortest period used, in ms; shorter (and zero or negative) periods are used as this one. */
    static constexpr float shortestPeriodMs = 1.0f;

    Tremolo();

    /** Restarts the oscillator at phase 0 and sizes the gain buffer. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Modulation period in ms: the oscillator's frequency target becomes 1000 / period Hz. */
    void setPeriodMs (float periodMs) noexcept;
    /** Depth of the modulation, 0 (no effect) to 1 (gain swings between 0 and 1). */
    void setAmount (float newAmount) noexcept { amount = newAmount; }

    /** Multiplies every channel of the block by the gain curve; the phase runs on across blocks. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    float getFrequencyHz() const noexcept { return frequency.getTargetValue(); }
    float getAmount() const noexcept { return amount; }

    /** cos (x) for x in -pi .. pi, folded onto 0 .. pi/2 and summed as its Taylor series to x^12 (the
        next term is below 7e-9 there); within 5e-7 of std::cos. */
    static float cosineOfPhase (float x) noexcept;

private:
    juce::SmoothedValue<float> frequency{440.0f};
    juce::dsp::Phase<float> phase;
    float sampleRate = 48000.0f;
    juce::AudioBuffer<float> gainBuffer;
    float amount = 1.0f;
};
} // namespace orvane
