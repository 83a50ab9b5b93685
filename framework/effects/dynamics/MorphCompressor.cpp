/*
 * Compresses the block in place, then applies the output gain and blends in the dry signal. Each
 * chunk's dry copy is taken before the compressor overwrites it. The level is measured directly
 * before and after the compressor, so the output gain does not count as gain reduction.
 */
#include "framework/effects/dynamics/MorphCompressor.h"

#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
using namespace dynamics;

MorphCompressor::MorphCompressor (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    outputGain.setRampDurationSeconds (0.0);
    // Silent until the first parameter update supplies the real gain, which applies at once
    // because there is no ramp.
    outputGain.setGainLinear (0.0f);
    mixer.setWetMixProportion (1.0f);
}

void MorphCompressor::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    compressor.prepare (spec);
    outputGain.prepare (spec);
    outputGain.setRampDurationSeconds (0.0);
    mixer.prepare (spec);
}

void MorphCompressor::reset()
{
    compressor.reset();
    outputGain.reset();
    mixer.reset();
}

void MorphCompressor::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        compressor.setAttack (soundTimeMs (readFloat (ChainIds::attack)));
        compressor.setRelease (soundTimeMs (readFloat (ChainIds::release)));
        compressor.setThresholdDb (soundThresholdDb (readFloat (ChainIds::thresh)));
        compressor.setRatio (soundRatio (readFloat (ChainIds::ratio)));
        outputGain.setGainLinear (gainFromDb (readFloat (ChainIds::gain)));
        // Without the limit, a mix of 1.2 would give the dry signal a gain of -0.2.
        mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, readFloat (ChainIds::mix)));
    }
    updateOnState();
}

void MorphCompressor::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn || !processingEnabled.load (std::memory_order_relaxed))
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto& block = context.getOutputBlock();
    const auto measureChannel1 = block.getNumChannels() == 2;
    // The stages are prepared for spec.numChannels channels; channels beyond that pass through
    // unchanged.
    auto active = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t)spec.numChannels));

    // The stages are prepared for at most maximumBlockSize samples, so a longer block goes through
    // in pieces: 1200 samples at a maximum of 512 run as 512, 512 and 176.
    forEachChunk (active, spec.maximumBlockSize,
                  [&] (juce::dsp::AudioBlock<float> chunk)
                  {
                      mixer.pushDrySamples (chunk);
                      const auto before = ChannelLevels::measure (chunk, measureChannel1);
                      compressor.process (chunk);
                      const auto after = ChannelLevels::measure (chunk, measureChannel1);
                      publishGainReduction (gainReductionDb, gainReductionBetween (before, after, measureChannel1));
                      outputGain.process (juce::dsp::ProcessContextReplacing<float> (chunk));
                      mixer.mixWetSamples (chunk);
                  });

    // A NaN in the recursive envelope carries on from sample to sample, so it still shows at the
    // end of the block; without the reset it would spoil later blocks too.
    if (!lastSamplesFinite (active))
        reset();
}
} // namespace orvane
