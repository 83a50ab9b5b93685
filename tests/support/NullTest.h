#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orvane::test
{
/** The result of comparing an output with its input delayed by a number of samples. */
struct NullResult
{
    float maxError = 0.0f;   ///< largest |output[n] - input[n - delay]| over the compared samples
    int worstChannel = -1;
    int worstSample = -1;

    bool within (float tolerance) const noexcept { return maxError <= tolerance; }
};

/** Compares output[ch][n] with input[ch][n - delaySamples] (zero before the start) for every
    channel both buffers hold, over the output's whole length. */
NullResult compareDelayed (const juce::AudioBuffer<float>& input,
                           const juce::AudioBuffer<float>& output,
                           int delaySamples);
} // namespace orvane::test
