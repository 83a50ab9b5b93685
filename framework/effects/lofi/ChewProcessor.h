#pragma once

#include "framework/effects/lofi/FastTan.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace orvane
{
/** A first-order low-pass from the bilinear transform, its cutoff smoothed multiplicatively and
    pre-warped with fastTan. Passes audio until prepared. */
class ChewLowpass
{
public:
    ChewLowpass();

    /** Stores the rate, clears the state and jumps the cutoff to its target; steps > 0 becomes the ramp. */
    void prepare (float sampleRate, int rampSteps) noexcept;

    /** A new cutoff target in Hz (a target equal to the current one is ignored). */
    void setCutoffTarget (float cutoffHz) noexcept;

    void process (float* samples, int numSamples) noexcept;

    float getCutoffTarget() const noexcept { return cutoff.getTargetValue(); }

    /** The tape effects' shared tangent approximation (FastTan.h). */
    static float fastTan (float x) noexcept { return orvane::fastTan (x); }

private:
    void computeCoefficients (float cutoffHz) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> cutoff;
    float sampleRate = 44100.0f;
    float a1 = 0.0f, b0 = 1.0f, b1 = 1.0f;
    float state = 0.0f;
};

/** Crinkled tape: at random moments the signal becomes chewed (darker through a swept low-pass and
    bent by a power-law shaper) for a random time, then clean again for a random time. The state is
    decided once per 64-sample sub-block; the result is mixed with the input (juce::dsp::DryWetMixer,
    linear rule).

    depth, frequency and var are limited to 0..1 (the range the chains use): outside it the interval
    and exponent formulas give NaN or infinite values.

    prepare on the message thread; everything else on the audio thread, allocation-free. At most two
    channels are processed; further channels pass unchanged. */
class ChewProcessor
{
public:
    static constexpr int subBlockSize = 64;

    ChewProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Restarts the low-passes and the interval counter and resets the mixer; whether it is chewing,
        the interval length and the smoothers keep their state. */
    void reset() noexcept;

    void setParameters (float depth, float frequency, float var) noexcept;

    /** The wet proportion, clamped to 0..1. */
    void setMix (float mix) noexcept;

    void process (juce::dsp::AudioBlock<float> block) noexcept;

    /** Restarts the random sequence (tests). */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    bool isChewing() const noexcept { return chewing; }
    int getIntervalLength() const noexcept { return intervalLength; }
    float getCutoffTarget (int channel) const noexcept { return lowpass[static_cast<size_t> (channel & 1)].getCutoffTarget(); }
    float getExponentTarget() const noexcept { return exponentSmoothers[0].getTargetValue(); }
    float getAmountTarget() const noexcept { return amountSmoothers[0].getTargetValue(); }

private:
    int nextChewInterval() noexcept;
    int nextChewedInterval() noexcept;
    float drawExponentBase() noexcept;
    void processChewBlock (juce::dsp::AudioBlock<float> subBlock) noexcept;

    float depth = 0.0f, frequency = 0.0f, var = 0.0f;
    float chewTarget = 0.0f;
    float shapeBase = 0.0f;
    std::array<juce::SmoothedValue<float>, 2> amountSmoothers;
    std::array<juce::SmoothedValue<float>, 2> exponentSmoothers;
    std::array<ChewLowpass, 2> lowpass;
    juce::Random random;
    int intervalLength = 1000;
    bool chewing = false;
    int intervalCounter = 0;
    float sampleRate = 44100.0f;
    juce::dsp::DryWetMixer<float> mixer { 0 };
    size_t channels = 2, maximumBlockSize = 512;
};
} // namespace orvane
