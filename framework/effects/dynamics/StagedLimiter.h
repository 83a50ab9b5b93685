#pragma once

#include "framework/effects/dynamics/PeakCompressor.h"

namespace orvane::dynamics
{
/** The limiter of juce::dsp::Limiter<float>, stage for stage: a compressor at -10 dB (ratio 4, attack
    2 ms, release 200 ms), a second one at the threshold (ratio 1000, attack 0.001 ms, the chosen
    release), the make-up volume 10^(0.1875) / threshold gliding linearly over 1 ms, and a clip to
    -1..1. Both stages are PeakCompressors (their gain law within about 1e-6 relative of std::pow), so
    the output is JUCE's within about 1e-5 relative, without JUCE's two calls and two std::pow per
    sample. Channels beyond the prepared count are left unchanged; processing is allocation-free. */
class StagedLimiter
{
public:
    /** Takes the rate and channel count (message thread), then resets. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Zeroes both stages; the make-up volume jumps to its target. */
    void reset() noexcept;
    /** Threshold in dB. */
    void setThreshold (float decibels) noexcept;
    /** Release time of the second stage in ms. */
    void setRelease (float milliseconds) noexcept;
    /** Limits the block in place (audio thread). */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    void update() noexcept;

    PeakCompressor firstStage, secondStage;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputVolume;
    double sampleRate = 44100.0;
    size_t numChannels = 0;
    float thresholdDb = -10.0f, releaseMs = 100.0f;
};
} // namespace orvane::dynamics
