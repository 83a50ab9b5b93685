#pragma once

#include "framework/effects/FastMath.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace orvane::dynamics
{
/** One-pole level follower with separate attack and release (the ballistics filter of JUCE's dynamics
    processors): state = level + coefficient (state - level), the coefficient exp(-2 pi 1000 / (fs t)) of the
    attack time while the level rises and of the release time while it falls; times below 0.001 ms give 0
    (the state jumps). Peak mode follows |x|; RMS mode follows x squared and returns its square root.
    One state per channel, sized by prepare; every method after prepare is allocation-free. */
class LevelFollower
{
public:
    enum class Mode
    {
        peak,
        rms
    };

    explicit LevelFollower (Mode detectionMode = Mode::peak) noexcept;

    /** Takes the sample rate, sizes one zeroed state per channel and recomputes the coefficients. */
    void prepare (double newSampleRate, int numChannels);
    /** Zeroes every channel's state. */
    void reset() noexcept;

    /** Attack time in ms (audio or message thread, before processing). */
    void setAttack (float milliseconds) noexcept;
    /** Release time in ms. */
    void setRelease (float milliseconds) noexcept;

    /** Follows one input sample on one channel and returns the level; channel must be below getNumChannels(). */
    float processSample (int channel, float x) noexcept { return step (states[(size_t)channel], x); }

    /** The same step on a state the caller holds (a loop can keep it in a register: see getState, setState). */
    float step (float& state, float x) const noexcept
    {
        const auto level = mode == Mode::peak ? std::abs (x) : x * x;
        // Chosen by bit mask: a branch here mispredicts on every noisy signal.
        const auto coefficient = fastmath::choose (level > state, attackCoefficient, releaseCoefficient);
        state = level + coefficient * (state - level);
        return mode == Mode::peak ? state : std::sqrt (state);
    }

    /** Clears non-finite states and flushes values that would decay into denormals (call once per block). */
    void sanitise() noexcept;

    int getNumChannels() const noexcept { return (int)states.size(); }
    float getState (int channel) const noexcept { return states[(size_t)channel]; }
    void setState (int channel, float state) noexcept { states[(size_t)channel] = state; }
    float getAttackCoefficient() const noexcept { return attackCoefficient; }
    float getReleaseCoefficient() const noexcept { return releaseCoefficient; }

    /** The coefficient for a time in ms at the follower's rate: 0 below 0.001 ms, else exp(expFactor / time). */
    float coefficientFor (float milliseconds) const noexcept;

private:
    Mode mode;
    std::vector<float> states;
    double sampleRate = 44100.0;
    double expFactor = -juce::MathConstants<double>::twoPi * 1000.0 / 44100.0;
    float attackMs = 1.0f, releaseMs = 100.0f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
};
} // namespace orvane::dynamics
