#pragma once

#include "framework/effects/dynamics/FeedForwardSettings.h"

namespace orvane::dynamics
{
/** The noise gate of juce::dsp::NoiseGate<float>, with its parameter derivations and per-sample arithmetic:
    an RMS follower (attack 0 ms, release 50 ms) feeds a peak follower with the gate's attack and release;
    the gain is 1 above the threshold, else (env / threshold)^(ratio - 1) (GateLaw: the power as
    fastmath::fastPow, so the output is JUCE's within that polynomial's tolerance); each sample is multiplied
    by its gain. JUCE's version makes three calls and one std::pow per sample; this one runs the shared
    feed-forward loop (FeedForwardLoop.h): both followers of two channels in the lanes of vectors (JUCE's
    levels bit for bit), then the gains in a vectorised loop of their own, skipping a piece that stays
    above the threshold.

    One pair of follower states per prepared channel; channels of a block beyond them are left unchanged.
    Setters and process are allocation-free. */
class NoiseGate : public FeedForwardSettings
{
public:
    NoiseGate() noexcept;

    /** Takes the rate, sizes zeroed follower states per channel and recomputes the derived values. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Zeroes both followers' states. */
    void reset() noexcept;

    /** Gates the block in place (audio thread). */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    using FeedForwardSettings::getThresholdDb;

private:
    LevelFollower rmsFilter{LevelFollower::Mode::rms};
};
} // namespace orvane::dynamics
