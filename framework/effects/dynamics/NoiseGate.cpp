#include "framework/effects/dynamics/NoiseGate.h"

#include "framework/effects/dynamics/FeedForwardLoop.h"

namespace orvane::dynamics
{
NoiseGate::NoiseGate() noexcept
{
    rmsFilter.setAttack (0.0f);
    rmsFilter.setRelease (50.0f);
    update();
}

void NoiseGate::prepare (const juce::dsp::ProcessSpec& spec)
{
    rmsFilter.prepare (spec.sampleRate, (int)spec.numChannels);
    envelopeFilter.prepare (spec.sampleRate, (int)spec.numChannels);
    update();
}

void NoiseGate::reset() noexcept
{
    rmsFilter.reset();
    envelopeFilter.reset();
}

void NoiseGate::setThreshold (float decibels) noexcept
{
    thresholdDb = decibels;
    update();
}

void NoiseGate::setRatio (float newRatio) noexcept
{
    ratio = newRatio;
    update();
}

void NoiseGate::setAttack (float milliseconds) noexcept
{
    attackMs = milliseconds;
    update();
}

void NoiseGate::setRelease (float milliseconds) noexcept
{
    releaseMs = milliseconds;
    update();
}

void NoiseGate::update() noexcept
{
    threshold = juce::Decibels::decibelsToGain (thresholdDb, -200.0f);
    thresholdInverse = 1.0f / threshold;
    envelopeFilter.setAttack (attackMs);
    envelopeFilter.setRelease (releaseMs);
}

void NoiseGate::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = juce::jmin (block.getNumChannels(), (size_t)envelopeFilter.getNumChannels());
    const GateLaw law{threshold, thresholdInverse, ratio - 1.0f};
    processFeedForward (GateDetector{rmsFilter, envelopeFilter}, law, block, block, channels, {});
}
} // namespace orvane::dynamics
