#pragma once

#include "framework/effects/FastMath.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <vector>

#if defined(__SSE__)
 #include <immintrin.h>
#endif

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

    /** Follows two channels at once: in0 and in1 (n samples each) into their levels out0 and out1, from and
        to the states of channels first and second (second may be first for a lone channel: then in1 and
        out1 should be in0 and a scratch buffer, and only the first state is kept). The two recursions run in
        two lanes of one vector, each lane with exactly step's operations, so the levels are step's bit for
        bit; the product with the attack or the release coefficient is chosen by a lane mask, which keeps
        each step to a subtraction, a multiply, a select and an add. */
    void followPair (size_t first, size_t second, const float* in0, const float* in1, float* out0, float* out1,
                     size_t n) noexcept;

    /** Clears non-finite states and flushes values that would decay into denormals (call once per block). */
    void sanitise() noexcept;

    int getNumChannels() const noexcept { return (int)states.size(); }
    float getState (int channel) const noexcept { return states[(size_t)channel]; }
    void setState (int channel, float state) noexcept { states[(size_t)channel] = state; }
    float getAttackCoefficient() const noexcept { return attackCoefficient; }
    float getReleaseCoefficient() const noexcept { return releaseCoefficient; }

    /** The coefficient for a time in ms at the follower's rate: 0 below 0.001 ms, else exp(expFactor / time). */
    float coefficientFor (float milliseconds) const noexcept;

    /** A follower's recursion on the lanes of one vector (lanes 2 and 3 idle at zero): one state per lane. */
    struct Lanes
    {
        typedef float Vector __attribute__ ((vector_size (16)));
        typedef std::int32_t Mask __attribute__ ((vector_size (16)));

        Vector state, attack, release;

        Lanes (float state0, float state1, float attackValue, float releaseValue) noexcept
            : state{state0, state1, 0.0f, 0.0f},
              attack{attackValue, attackValue, attackValue, attackValue},
              release{releaseValue, releaseValue, releaseValue, releaseValue}
        {
        }

        /** step on every lane: the level followed, then the state (peak) or its square root (rms) returned.
            Both products of the difference are formed and the one of the lane's coefficient chosen (the
            same value as choosing the coefficient first), so the compare runs beside the subtraction. */
        template <Mode detection> Vector step (Vector x) noexcept
        {
            Vector level;
            if constexpr (detection == Mode::peak)
                level = (Vector) ((Mask) x & 0x7fffffff);
            else
                level = x * x;
            const auto difference = state - level;
            state = level + select (level > state, attack * difference, release * difference);
            if constexpr (detection == Mode::peak)
                return state;
            else
                return squareRoot (state);
        }

        /** mask ? a : b on each lane, in the floating-point domain where the processor has one. */
        static Vector select (Mask mask, Vector a, Vector b) noexcept
        {
#if defined(__SSE__)
            const auto m = (__m128) mask;
            return (Vector) _mm_or_ps (_mm_and_ps (m, (__m128) a), _mm_andnot_ps (m, (__m128) b));
#else
            return (Vector) ((mask & (Mask) a) | (~mask & (Mask) b));
#endif
        }

        static Vector squareRoot (Vector x) noexcept
        {
#if defined(__SSE__)
            return (Vector) _mm_sqrt_ps ((__m128) x);
#else
            return Vector{std::sqrt (x[0]), std::sqrt (x[1]), std::sqrt (x[2]), std::sqrt (x[3])};
#endif
        }
    };

    /** The lanes of channels first and second (second may be first), and back. */
    Lanes lanesOf (size_t first, size_t second) const noexcept
    {
        return Lanes (states[first], states[second], attackCoefficient, releaseCoefficient);
    }
    void keepLanes (const Lanes& lanes, size_t first, size_t second) noexcept
    {
        states[second] = lanes.state[1];
        states[first] = lanes.state[0];
    }

    Mode getMode() const noexcept { return mode; }

private:
    Mode mode;
    std::vector<float> states;
    double sampleRate = 44100.0;
    double expFactor = -juce::MathConstants<double>::twoPi * 1000.0 / 44100.0;
    float attackMs = 1.0f, releaseMs = 100.0f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
};
} // namespace orvane::dynamics
