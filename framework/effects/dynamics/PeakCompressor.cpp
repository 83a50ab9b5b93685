/*
 * Lowers a block's gain by its own peak level, reading and writing the same samples.
 */
#include "framework/effects/dynamics/PeakCompressor.h"

#include "framework/effects/dynamics/FeedForwardLoop.h"

namespace orvane::dynamics
{
// At ratio 1 the exponent 1/ratio - 1 is 0, so the gain is 1 at any level until the ratio is
// changed.
PeakCompressor::PeakCompressor() noexcept : FeedForwardSettings (Rule::juce, 0.0f, 1.0f) {}

void PeakCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    envelope.prepare (spec.sampleRate, (int)spec.numChannels);
    update();
}

void PeakCompressor::reset() noexcept
{
    envelope.reset();
}

void PeakCompressor::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = juce::jmin (block.getNumChannels(), (size_t)envelope.getNumChannels());
    processFeedForward (PeakDetector{envelope}, getGainLaw(), block, block, channels, {});
}
} // namespace orvane::dynamics
