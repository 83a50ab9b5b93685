/*
 * Encodes left/right blocks into mid and side and keeps back what the scaling removes. prepare
 * must run first, as process does nothing while the buffers have fewer than two channels. Per
 * block, process refreshes the parameters, encodes into encodedBuffer, has the derived class's
 * scaleEncoded scale that in place, and hands the difference to the mixer before overwriting the
 * block. A linked decoder fetches the difference from the same mixer, so the encoder has to run
 * before it.
 */
#include "framework/effects/stereo/MidSideEncoderBase.h"

namespace orvane
{
MidSideEncoderBase::MidSideEncoderBase (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MidSideEncoderBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    mixer.prepare (spec);
    // With a wet proportion of 0 the mixer returns its dry side, which is where the withheld part
    // goes.
    mixer.setWetMixProportion (0.0f);
    for (auto* b : {&encodedBuffer, &withheldBuffer})
    {
        b->setSize ((int)spec.numChannels, (int)spec.maximumBlockSize, false, true, false);
        b->clear();
    }
}

void MidSideEncoderBase::reset()
{
    encodedBuffer.clear();
    withheldBuffer.clear();
    mixer.reset();
}

void MidSideEncoderBase::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    const auto& block = context.getOutputBlock();
    const auto numChannels = block.getNumChannels();
    if (numChannels < 2 || encodedBuffer.getNumChannels() < 2)
        return;

    const auto latency =
        juce::jlimit (0, maximumCompensationSamples, compensationLatency.load (std::memory_order_relaxed));
    // Runs on a change only, because a reset drops what is still waiting in the delay.
    if (latency != appliedLatency)
    {
        mixer.reset();
        mixer.setWetLatency ((float)latency);
        appliedLatency = latency;
    }

    const auto n = juce::jmin (block.getNumSamples(), (size_t)encodedBuffer.getNumSamples());
    const auto channels = juce::jmin (numChannels, (size_t)encodedBuffer.getNumChannels());
    auto encoded = juce::dsp::AudioBlock<float> (encodedBuffer).getSubsetChannelBlock (0, channels).getSubBlock (0, n);
    auto withheld =
        juce::dsp::AudioBlock<float> (withheldBuffer).getSubsetChannelBlock (0, channels).getSubBlock (0, n);

    encoded.clear();
    const auto* left = block.getChannelPointer (0);
    const auto* right = block.getChannelPointer (1);
    auto* mid = encoded.getChannelPointer (0);
    auto* side = encoded.getChannelPointer (1);
    for (size_t i = 0; i < n; ++i)
    {
        mid[i] = (left[i] + right[i]) * 0.5f;
        side[i] = (left[i] - right[i]) * 0.5f;
    }

    // The copy has to precede the scaling: mid 0.5 scaled to 0.2 leaves 0.5 - 0.2 = 0.3 withheld,
    // so both parts add up to the whole.
    withheld.copyFrom (encoded);
    scaleEncoded (encoded);
    withheld.subtract (encoded);
    mixer.pushDrySamples (withheld);

    auto target = block.getSubBlock (0, n);
    target.getSubsetChannelBlock (0, channels).copyFrom (encoded);
    if (numChannels > channels)
        target.getSubsetChannelBlock (channels, numChannels - channels).clear();
}
} // namespace orvane
