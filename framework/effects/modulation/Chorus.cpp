/*
 * Delays each channel by a time that a sine oscillator sweeps around a centre delay, feeds part of
 * the delayed signal back, and blends the result with the dry input. Setters store a value and
 * most pass it through update() to the oscillator, mixer and smoothers. process() computes one run
 * of delay times per block, which all channels share, while each channel keeps its own feedback
 * sample between blocks. prepare() must come first, since it sizes the delay line and the run.
 */
#include "framework/effects/modulation/Chorus.h"

#include <cmath>

namespace orvane
{
Chorus::Chorus()
{
    osc.initialise ([] (float x) { return std::sin (x); });
    dryWet.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void Chorus::setRate (float newRateHz) noexcept
{
    rate = newRateHz;
    update();
}

void Chorus::setDepth (float newDepth) noexcept
{
    depth = newDepth;
    update();
}

// Needs no update(): process() reads the value directly for each block, so a change is not ramped.
void Chorus::setCentreDelay (float newDelayMs) noexcept { centreDelay = juce::jlimit (1.0f, maxCentreDelayMs, newDelayMs); }

void Chorus::setFeedback (float newFeedback) noexcept
{
    feedback = newFeedback;
    update();
}

void Chorus::setMix (float newMix) noexcept
{
    mix = newMix;
    update();
}

void Chorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    // The longest delay in ms, full modulation on top of the largest centre delay, converted to
    // samples and rounded up so that the deepest sweep fits the line.
    const auto maxPossibleDelay =
        std::ceil ((maximumDelayModulation * maxDepth * oscVolumeMultiplier + maxCentreDelayMs) * sampleRate / 1000.0);
    delay.prepare (static_cast<int> (spec.numChannels), static_cast<int> (maxPossibleDelay));

    dryWet.prepare (spec);
    feedbackVolume.resize (spec.numChannels);
    lastOutput.resize (spec.numChannels);

    osc.prepare (spec);
    bufferDelayTimes.setSize (1, static_cast<int> (spec.maximumBlockSize), false, false, true);

    // Targets are set before reset(), which snaps the smoothers to them, so playback starts at the
    // current settings without a ramp.
    update();
    reset();
}

void Chorus::reset()
{
    std::fill (lastOutput.begin(), lastOutput.end(), 0.0f);

    delay.reset();
    osc.reset();
    dryWet.reset();

    // Ramps last 50 ms, for example 2400 steps at 48 kHz.
    oscVolume.reset (sampleRate, 0.05);
    for (auto& volume : feedbackVolume)
        volume.reset (sampleRate, 0.05);
}

void Chorus::update() noexcept
{
    osc.setFrequency (rate);
    oscVolume.setTargetValue (depth * oscVolumeMultiplier);
    dryWet.setWetMixProportion (mix);
    for (auto& volume : feedbackVolume)
        volume.setTargetValue (feedback);
}

void Chorus::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    const auto numChannels = juce::jmin (block.getNumChannels(), lastOutput.size());
    // Samples beyond the prepared block size, like channels beyond the prepared count, pass
    // through unchanged.
    const auto numSamples = juce::jmin (block.getNumSamples(), static_cast<size_t> (bufferDelayTimes.getNumSamples()));
    if (context.isBypassed || numChannels == 0 || numSamples == 0)
        return;
    const auto channels = block.getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples);

    // The delay times of juce::dsp::Chorus: the oscillator scaled by the smoothed depth, in samples.
    auto delayValuesBlock = juce::dsp::AudioBlock<float> (bufferDelayTimes).getSubBlock (0, numSamples);
    // The oscillator adds its output to its input, so the previous block's delay times must be
    // cleared first.
    delayValuesBlock.clear();
    osc.process (juce::dsp::ProcessContextReplacing<float> (delayValuesBlock));
    delayValuesBlock.multiplyBy (oscVolume);

    auto* delaySamples = bufferDelayTimes.getWritePointer (0);
    for (size_t i = 0; i < numSamples; ++i)
    {
        // In ms, held to at least 1 so that the sweep never reaches zero or negative delay; at 48
        // kHz the floor is 48 samples.
        const auto lfo = juce::jmax (1.0f, maximumDelayModulation * delaySamples[i] + centreDelay);
        delaySamples[i] = static_cast<float> (lfo * sampleRate / 1000.0);
    }

    // Must precede the loop below, which overwrites the input in place.
    dryWet.pushDrySamples (channels);

    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = channels.getChannelPointer (channel);
        const auto c = static_cast<int> (channel);
        auto& volume = feedbackVolume[channel];
        auto last = lastOutput[channel];

        if (volume.isSmoothing())
        {
            for (size_t i = 0; i < numSamples; ++i)
            {
                // Feedback is subtracted, so a positive amount returns inverted.
                delay.push (c, samples[i] - last);
                const auto output = delay.read (c, delaySamples[i]);
                samples[i] = output;
                last = output * volume.getNextValue();
            }
        }
        else
        {
            // A settled smoother would return its target each time, so one constant gain gives the
            // same result.
            const auto gain = volume.getTargetValue();
            for (size_t i = 0; i < numSamples; ++i)
            {
                delay.push (c, samples[i] - last);
                const auto output = delay.read (c, delaySamples[i]);
                samples[i] = output;
                last = output * gain;
            }
        }
        lastOutput[channel] = last;
    }

    dryWet.mixWetSamples (channels);
}
} // namespace orvane
