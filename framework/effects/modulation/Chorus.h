#pragma once

#include "framework/effects/time/DelayBuffer.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace orvane
{
/** JUCE's chorus (juce::dsp::Chorus) with the same output bit for bit: its sine oscillator, depth and
    feedback smoothers, the same delay times (a 1 ms floor, 20 ms of swing per unit of depth) and linear
    mixer, with the delay line (JUCE's linear interpolation, the same weights) pushed and read inline
    on a ring instead of through a call, a division and a modulo per sample.

    Setters and process are for the audio thread once prepared; prepare allocates. */
class Chorus
{
public:
    Chorus();

    /** Rate of the modulation, Hz (0 to below 100). */
    void setRate (float newRateHz) noexcept;
    /** Depth of the modulation, 0..1. */
    void setDepth (float newDepth) noexcept;
    /** Centre delay, ms, held within 1..100. */
    void setCentreDelay (float newDelayMs) noexcept;
    /** Feedback, -1..1. */
    void setFeedback (float newFeedback) noexcept;
    /** Wet proportion, 0..1. */
    void setMix (float newMix) noexcept;

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Clears the delay line, the feedback and the mixer, and restarts the oscillator and smoothers. */
    void reset();

    /** Processes the context's block (at most the prepared size and channel count), as juce::dsp::Chorus. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

private:
    static constexpr float maxDepth = 1.0f, maxCentreDelayMs = 100.0f, oscVolumeMultiplier = 0.5f,
                           maximumDelayModulation = 20.0f;

    void update() noexcept;

    juce::dsp::Oscillator<float> osc;
    juce::dsp::DryWetMixer<float> dryWet;
    std::vector<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>> feedbackVolume;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> oscVolume;
    DelayBuffer<DelayInterpolation::linear> delay;
    std::vector<float> lastOutput;
    juce::AudioBuffer<float> bufferDelayTimes;
    double sampleRate = 44100.0;
    float rate = 1.0f, depth = 0.25f, feedback = 0.0f, mix = 0.5f, centreDelay = 7.0f;
};
} // namespace orvane
