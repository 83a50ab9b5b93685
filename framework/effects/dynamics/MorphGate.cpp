/*
 * Gates the block in place and mixes the dry signal back in, with no output gain and no level
 * reading. process first takes over pending values and the on-state, then works on the prepared
 * channels in chunks of the prepared length. If the result ends in non-finite samples, the gate
 * and the mixer are cleared for the next block.
 */
#include "framework/effects/dynamics/MorphGate.h"

#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
using namespace dynamics;

MorphGate::MorphGate (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    // Fully wet until the first parameter update reads the real mix.
    mixer.setWetMixProportion (1.0f);
}

void MorphGate::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    gate.prepare (spec);
    mixer.prepare (spec);
}

void MorphGate::reset()
{
    gate.reset();
    mixer.reset();
}

void MorphGate::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        gate.setAttack (soundTimeMs (readFloat (ChainIds::attack)));
        gate.setRelease (soundTimeMs (readFloat (ChainIds::release)));
        gate.setThresholdDb (soundThresholdDb (readFloat (ChainIds::thresh)));
        gate.setRatio (soundRatio (readFloat (ChainIds::ratio)));
        mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, readFloat (ChainIds::mix)));
    }
    // Runs even when no values are pending, so a switch alone can turn the gate on or off.
    updateOnState();
}

void MorphGate::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto& block = context.getOutputBlock();
    // With four channels in the block and two prepared, channels 2 and 3 pass unchanged.
    auto active = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t)spec.numChannels));

    forEachChunk (active, spec.maximumBlockSize,
                  [&] (juce::dsp::AudioBlock<float> chunk)
                  {
                      mixer.pushDrySamples (chunk);
                      gate.process (chunk);
                      mixer.mixWetSamples (chunk);
                  });

    if (!lastSamplesFinite (active))
        reset();
}
} // namespace orvane
