#include "framework/effects/dynamics/PeakCompressor.h"

#include "framework/effects/dynamics/FeedForwardLoop.h"

namespace orvane::dynamics
{
PeakCompressor::PeakCompressor() noexcept
{
    update();
}

void PeakCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    envelope.prepare (spec.sampleRate, (int)spec.numChannels);
    update();
}

void PeakCompressor::reset() noexcept
{
    envelope.reset();
}

void PeakCompressor::setThreshold (float decibels) noexcept
{
    thresholdDb = decibels;
    update();
}

void PeakCompressor::setRatio (float newRatio) noexcept
{
    ratio = newRatio;
    update();
}

void PeakCompressor::setAttack (float milliseconds) noexcept
{
    attackMs = milliseconds;
    update();
}

void PeakCompressor::setRelease (float milliseconds) noexcept
{
    releaseMs = milliseconds;
    update();
}

void PeakCompressor::update() noexcept
{
    threshold = juce::Decibels::decibelsToGain (thresholdDb, -200.0f);
    thresholdInverse = 1.0f / threshold;
    ratioInverse = 1.0f / ratio;
    envelope.setAttack (attackMs);
    envelope.setRelease (releaseMs);
}

void PeakCompressor::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = juce::jmin (block.getNumChannels(), (size_t)envelope.getNumChannels());
    processFeedForward (PeakDetector{envelope}, getGainLaw(), block, block, channels, {});
}
} // namespace orvane::dynamics
