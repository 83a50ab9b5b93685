#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace orvane
{
/** Replaces every sample of the block that is not a finite number with silence, so a NaN or an
    infinity never settles in a filter's, detector's or convolution's history. Audio thread;
    never allocates. */
inline void silenceNonFiniteSamples (const juce::dsp::AudioBlock<float>& block) noexcept
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* samples = block.getChannelPointer (ch);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            samples[i] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
    }
}
} // namespace orvane
