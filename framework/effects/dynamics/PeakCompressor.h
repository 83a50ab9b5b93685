#pragma once

#include "framework/effects/dynamics/GainLaw.h"
#include "framework/effects/dynamics/LevelFollower.h"

namespace orvane::dynamics
{
/** The compressor of juce::dsp::Compressor<float>, with its parameter derivations and per-sample arithmetic:
    a peak ballistics filter follows |x|; the gain is 1 below the threshold, else (env / threshold)^(1/ratio - 1)
    (GainLaw: the power as 2^(p log2 x), within about 1e-6 relative of std::pow, so the output is JUCE's
    within that); each sample is multiplied by its gain. JUCE's version makes two calls and one std::pow per
    sample; this one runs the shared feed-forward loop (FeedForwardLoop.h): the envelopes of two channels in
    the lanes of one vector (JUCE's levels bit for bit), then the gains in a vectorised loop of their own.

    One envelope state per prepared channel; channels of a block beyond them are left unchanged. Setters and
    process are allocation-free. */
class PeakCompressor
{
public:
    PeakCompressor() noexcept;

    /** Takes the rate and sizes one zeroed envelope state per channel. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Zeroes the envelope states. */
    void reset() noexcept;

    /** Threshold in dB (the gain 0 at or below -200 dB, as JUCE's). */
    void setThreshold (float decibels) noexcept;
    /** Ratio, 1 or more. */
    void setRatio (float newRatio) noexcept;
    /** Attack time in ms. */
    void setAttack (float milliseconds) noexcept;
    /** Release time in ms. */
    void setRelease (float milliseconds) noexcept;

    /** Compresses the block in place (audio thread). */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** The level follower and the gain law process uses, for a caller that runs them in its own loops. */
    LevelFollower& getEnvelope() noexcept { return envelope; }
    GainLaw getGainLaw() const noexcept { return {threshold, thresholdInverse, ratioInverse - 1.0f}; }

private:
    void update() noexcept;

    LevelFollower envelope{LevelFollower::Mode::peak};
    float thresholdDb = 0.0f, ratio = 1.0f, attackMs = 1.0f, releaseMs = 100.0f;
    float threshold = 1.0f, thresholdInverse = 1.0f, ratioInverse = 1.0f;
};
} // namespace orvane::dynamics
