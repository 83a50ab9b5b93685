#pragma once

#include "framework/effects/dynamics/FeedForwardSettings.h"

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
class PeakCompressor : public FeedForwardSettings
{
public:
    PeakCompressor() noexcept;

    /** Takes the rate and sizes one zeroed envelope state per channel. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Zeroes the envelope states. */
    void reset() noexcept;

    /** Compresses the block in place (audio thread). */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** The level follower and the gain law process uses, for a caller that runs them in its own loops. */
    LevelFollower& getEnvelope() noexcept { return envelope; }
    using FeedForwardSettings::getGainLaw;
};
} // namespace orvane::dynamics
