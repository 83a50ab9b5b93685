/*
 * Follows a key signal with an RMS follower and then a peak follower, and scales the main signal
 * down while the resulting level is below the threshold. At ratio 10, a level of half the
 * threshold gives a gain of 0.5^9, about 0.002.
 */
#include "framework/effects/dynamics/SidechainNoiseGate.h"

#include "framework/effects/dynamics/FeedForwardLoop.h"

namespace orvane::dynamics
{
SidechainNoiseGate::SidechainNoiseGate() noexcept : FeedForwardSettings (Rule::soundRanges, -100.0f, 10.0f)
{
    rmsFilter.setAttack (0.0f);
    rmsFilter.setRelease (50.0f);
}

void SidechainNoiseGate::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    envelope.prepare (spec.sampleRate, (int)spec.numChannels);
    rmsFilter.prepare (spec.sampleRate, (int)spec.numChannels);
    update();
    reset();
}

void SidechainNoiseGate::reset() noexcept
{
    envelope.reset();
    rmsFilter.reset();
}

void SidechainNoiseGate::process (const juce::dsp::AudioBlock<float>& main,
                                  const juce::dsp::AudioBlock<const float>& key, KeyFilter* keyFilter) noexcept
{
    auto channels = juce::jmin (main.getNumChannels(), key.getNumChannels(), (size_t)envelope.getNumChannels());
    if (keyFilter != nullptr)
        channels = juce::jmin (channels, keyFilter->getNumChannels());
    processFeedForward (GateDetector{rmsFilter, envelope, keyFilter}, getGateLaw(), main, key, channels, {});
    if (keyFilter != nullptr)
        keyFilter->snapStates();

    // The peak follower is fed by the RMS one and both keep their states between blocks, so both
    // are sanitised before the next.
    rmsFilter.sanitise();
    envelope.sanitise();
}
} // namespace orvane::dynamics
