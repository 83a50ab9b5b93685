#pragma once

#include "framework/effects/dynamics/FeedForwardSettings.h"
#include "framework/effects/dynamics/KeyFilter.h"

namespace orvane::dynamics
{
/** Noise-gate gain computer keyed by a separate signal: an RMS follower (attack 0 ms, release 50 ms) feeds a
    peak follower with the gate's attack and release; gain = 1 above the threshold, else
    (env / threshold)^(ratio - 1) (GateLaw: the power within about 1e-6 relative of std::pow); the main signal
    is multiplied by the gain. The followers run two channels at once, the gains in a loop of their own.

    Threshold and ratio are kept in their sound ranges, so a missing ratio (read as 0) cannot raise silence
    to an infinite gain. One state per prepared channel; channels beyond it are left unchanged. */
class SidechainNoiseGate : public FeedForwardSettings
{
public:
    SidechainNoiseGate() noexcept;

    /** Prepares both followers for the rate and channel count, recomputes the derived values, zeroes the states. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Zeroes both followers' states. */
    void reset() noexcept;

    /** Gates main in place, detecting on key (same length; may be the same memory as main), or on key
        through keyFilter when one is given (as SidechainCompressor::process). */
    void process (const juce::dsp::AudioBlock<float>& main, const juce::dsp::AudioBlock<const float>& key,
                  KeyFilter* keyFilter = nullptr) noexcept;

    using FeedForwardSettings::getRatio;
    using FeedForwardSettings::getThreshold;

private:
    LevelFollower rmsFilter{LevelFollower::Mode::rms};
    double sampleRate = 44100.0;
};
} // namespace orvane::dynamics
