#pragma once

#include "framework/effects/dynamics/GainLaw.h"
#include "framework/effects/dynamics/LevelFollower.h"

namespace orvane::dynamics
{
/** The settings of the feed-forward compressors and gates here: threshold in dB, ratio, attack and release
    in ms, the threshold and its inverse derived from them, and the peak follower whose attack and release
    they set. Each setter stores its value and recomputes the derived ones (as update does). The values
    are taken by one of two rules: as JUCE's dynamics processors take them (any value; the threshold by
    juce::Decibels::decibelsToGain, 0 at or below -200 dB), or kept in their sound ranges (soundThresholdDb,
    soundRatio; the threshold as 10^(dB / 20) in double precision). Allocation-free. */
class FeedForwardSettings
{
public:
    /** Threshold in dB. */
    void setThresholdDb (float decibels) noexcept;
    /** Ratio, 1 or more. */
    void setRatio (float newRatio) noexcept;
    /** Attack time in ms. */
    void setAttack (float milliseconds) noexcept;
    /** Release time in ms. */
    void setRelease (float milliseconds) noexcept;

protected:
    enum class Rule
    {
        juce,
        soundRanges
    };

    /** Starts at the given threshold and ratio (taken as they are), an attack of 1 ms and a release of 100 ms. */
    FeedForwardSettings (Rule valueRule, float startThresholdDb, float startRatio) noexcept;
    ~FeedForwardSettings() = default;

    /** Recomputes the threshold, its inverse, the ratio's inverse and the follower's coefficients. */
    void update() noexcept;

    float getThresholdDb() const noexcept { return thresholdDb; }
    float getThreshold() const noexcept { return threshold; }
    float getRatio() const noexcept { return ratio; }
    /** The compressors' law: exponent 1 / ratio - 1. */
    GainLaw getGainLaw() const noexcept { return {threshold, thresholdInverse, ratioInverse - 1.0f}; }
    /** The gates' law: exponent ratio - 1. */
    GateLaw getGateLaw() const noexcept { return {threshold, thresholdInverse, ratio - 1.0f}; }

    LevelFollower envelope{LevelFollower::Mode::peak};

private:
    Rule rule;
    float thresholdDb, ratio, attackMs = 1.0f, releaseMs = 100.0f;
    float threshold = 1.0f, thresholdInverse = 1.0f, ratioInverse = 1.0f;
};
} // namespace orvane::dynamics
