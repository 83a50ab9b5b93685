#pragma once

#include "framework/effects/dynamics/KeyFilter.h"
#include "framework/effects/dynamics/LevelFollower.h"

#include <array>
#include <atomic>

namespace orvane::dynamics
{
/** Feed-forward compressor gain computer whose peak detector listens to a key signal:
    per sample, env follows |key|; gain = 1 below the threshold, else (env / threshold)^(1/ratio - 1)
    (GainLaw: the power within about 1e-6 relative of std::pow); the main signal is multiplied by the gain.
    Runs the shared feed-forward loop (FeedForwardLoop.h): two channels' detectors in one vector, the
    gains in a vectorised loop of their own. Used by the side-chain compressor and the de-essers.

    Threshold and ratio are kept in their sound ranges (see soundThresholdDb, soundRatio), so a missing
    value never divides by zero. One detector state per prepared channel; channels of a block beyond
    the prepared count are left unchanged. All processing is allocation-free. */
class SidechainCompressor
{
public:
    SidechainCompressor() noexcept;

    /** Takes the rate, sizes one zeroed detector state per channel and recomputes the derived values. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Zeroes the detector states. */
    void reset() noexcept;

    /** Each setter stores its value and recomputes the derived values (as update does). */
    void setAttack (float milliseconds) noexcept;
    void setRelease (float milliseconds) noexcept;
    void setThresholdDb (float decibels) noexcept;
    void setRatio (float newRatio) noexcept;
    /** Recomputes threshold, its inverse, the ratio's inverse and the detector coefficients. */
    void update() noexcept;

    /** Compresses main in place, detecting on key (the same length; it may be the same memory as main), or
        on key through keyFilter when one is given (filtered in the detector's loop; the filter's states
        advance and are snapped as KeyFilter::process does). */
    void process (const juce::dsp::AudioBlock<float>& main, const juce::dsp::AudioBlock<const float>& key,
                  KeyFilter* keyFilter = nullptr) noexcept;

    float getThreshold() const noexcept { return threshold; }
    float getRatio() const noexcept { return ratio; }
    float getEnvelope (int channel) const noexcept { return envelope.getState (channel); }

    /** Gain (linear, 1 = no reduction) applied to the last sample of the latest block on channels 0 and 1;
        written by the audio thread once per block, read by meters on any thread. 1 before the first block. */
    std::array<std::atomic<float>, 2> lastGain;

private:
    LevelFollower envelope{LevelFollower::Mode::peak};
    float threshold = 1.0f, thresholdInverse = 1.0f, ratioInverse = 1.0f;
    double sampleRate = 44100.0;
    float thresholdDb = 0.0f, ratio = 1.0f, attack = 1.0f, release = 100.0f;
};
} // namespace orvane::dynamics
