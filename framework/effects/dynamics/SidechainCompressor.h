#pragma once

#include "framework/effects/dynamics/FeedForwardSettings.h"
#include "framework/effects/dynamics/KeyFilter.h"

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
class SidechainCompressor : public FeedForwardSettings
{
public:
    SidechainCompressor() noexcept;

    /** Takes the rate, sizes one zeroed detector state per channel and recomputes the derived values. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Zeroes the detector states. */
    void reset() noexcept;

    /** Compresses main in place, detecting on key (the same length; it may be the same memory as main), or
        on key through keyFilter when one is given (filtered in the detector's loop; the filter's states
        advance and are snapped as KeyFilter::process does). */
    void process (const juce::dsp::AudioBlock<float>& main, const juce::dsp::AudioBlock<const float>& key,
                  KeyFilter* keyFilter = nullptr) noexcept;

    using FeedForwardSettings::getRatio;
    using FeedForwardSettings::getThreshold;
    float getEnvelope (int channel) const noexcept { return envelope.getState (channel); }

    /** Gain (linear, 1 = no reduction) applied to the last sample of the latest block on channels 0 and 1;
        written by the audio thread once per block, read by meters on any thread. 1 before the first block. */
    std::array<std::atomic<float>, 2> lastGain;

private:
    double sampleRate = 44100.0;
};
} // namespace orvane::dynamics
