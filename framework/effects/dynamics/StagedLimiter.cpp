#include "framework/effects/dynamics/StagedLimiter.h"

#include <cmath>

namespace orvane::dynamics
{
void StagedLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    numChannels = spec.numChannels;
    firstStage.prepare (spec);
    secondStage.prepare (spec);
    update();
    reset();
}

void StagedLimiter::reset() noexcept
{
    firstStage.reset();
    secondStage.reset();
    outputVolume.reset (sampleRate, 0.001);
}

void StagedLimiter::setThreshold (float decibels) noexcept
{
    thresholdDb = decibels;
    update();
}

void StagedLimiter::setRelease (float milliseconds) noexcept
{
    releaseMs = milliseconds;
    update();
}

void StagedLimiter::update() noexcept
{
    firstStage.setThreshold (-10.0f);
    firstStage.setRatio (4.0f);
    firstStage.setAttack (2.0f);
    firstStage.setRelease (200.0f);

    secondStage.setThreshold (thresholdDb);
    secondStage.setRatio (1000.0f);
    secondStage.setAttack (0.001f);
    secondStage.setRelease (releaseMs);

    // The first stage's make-up (its -10 dB at ratio 4) and the threshold's, as JUCE derives them.
    auto gain = static_cast<float> (std::pow (10.0, 10.0 * (1.0 - 0.25) / 40.0));
    gain *= juce::Decibels::decibelsToGain (-thresholdDb, -100.0f);
    outputVolume.setTargetValue (gain);
}

void StagedLimiter::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    auto active = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), numChannels));
    firstStage.process (active);
    secondStage.process (active);
    active.multiplyBy (outputVolume);

    for (size_t ch = 0; ch < active.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clip (active.getChannelPointer (ch), active.getChannelPointer (ch), -1.0f, 1.0f,
                                           static_cast<int> (active.getNumSamples()));
}
} // namespace orvane::dynamics
