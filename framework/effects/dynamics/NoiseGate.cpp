/*
 * Gates a block by its own level: an RMS follower feeds a peak follower, whose level sets the
 * gain.
 */
#include "framework/effects/dynamics/NoiseGate.h"

#include "framework/effects/dynamics/FeedForwardLoop.h"

namespace orvane::dynamics
{
NoiseGate::NoiseGate() noexcept : FeedForwardSettings (Rule::juce, -100.0f, 10.0f)
{
    // These times are fixed; the gate's own attack and release belong to the peak follower.
    rmsFilter.setAttack (0.0f);
    rmsFilter.setRelease (50.0f);
}

void NoiseGate::prepare (const juce::dsp::ProcessSpec& spec)
{
    rmsFilter.prepare (spec.sampleRate, (int)spec.numChannels);
    envelope.prepare (spec.sampleRate, (int)spec.numChannels);
    // Comes last, once both followers have the new rate.
    update();
}

void NoiseGate::reset() noexcept
{
    rmsFilter.reset();
    envelope.reset();
}

void NoiseGate::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = juce::jmin (block.getNumChannels(), (size_t)envelope.getNumChannels());
    processFeedForward (GateDetector{rmsFilter, envelope}, getGateLaw(), block, block, channels, {});
}
} // namespace orvane::dynamics
