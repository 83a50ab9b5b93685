#include "framework/effects/dynamics/SidechainNoiseGate.h"

#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/effects/dynamics/FeedForwardLoop.h"

namespace orvane::dynamics
{
SidechainNoiseGate::SidechainNoiseGate() noexcept
{
    rmsFilter.setAttack (0.0f);
    rmsFilter.setRelease (50.0f);
    update();
}

void SidechainNoiseGate::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    envelopeFilter.prepare (spec.sampleRate, (int)spec.numChannels);
    rmsFilter.prepare (spec.sampleRate, (int)spec.numChannels);
    update();
    reset();
}

void SidechainNoiseGate::reset() noexcept
{
    envelopeFilter.reset();
    rmsFilter.reset();
}

void SidechainNoiseGate::setAttack (float milliseconds) noexcept
{
    attack = milliseconds;
    update();
}

void SidechainNoiseGate::setRelease (float milliseconds) noexcept
{
    release = milliseconds;
    update();
}

void SidechainNoiseGate::setThresholdDb (float decibels) noexcept
{
    thresholdDb = soundThresholdDb (decibels);
    update();
}

void SidechainNoiseGate::setRatio (float newRatio) noexcept
{
    ratio = soundRatio (newRatio);
    update();
}

void SidechainNoiseGate::update() noexcept
{
    threshold = (float)std::pow (10.0, 0.05 * (double)thresholdDb);
    thresholdInverse = 1.0f / threshold;
    currentRatio = ratio;
    envelopeFilter.setAttack (attack);
    envelopeFilter.setRelease (release);
}

void SidechainNoiseGate::process (const juce::dsp::AudioBlock<float>& main,
                                  const juce::dsp::AudioBlock<const float>& key, KeyFilter* keyFilter) noexcept
{
    auto channels = juce::jmin (main.getNumChannels(), key.getNumChannels(), (size_t)envelopeFilter.getNumChannels());
    if (keyFilter != nullptr)
        channels = juce::jmin (channels, keyFilter->getNumChannels());
    const GateLaw law{threshold, thresholdInverse, currentRatio - 1.0f};
    processFeedForward (GateDetector{rmsFilter, envelopeFilter, keyFilter}, law, main, key, channels, {});
    if (keyFilter != nullptr)
        keyFilter->snapStates();

    rmsFilter.sanitise();
    envelopeFilter.sanitise();
}
} // namespace orvane::dynamics
