/*
 * Passes the chain's mix and file name to a NoisePlayerLoop and services its file loads on every
 * block before the noise is added.
 */
#include "framework/effects/lofi/MorphNoise.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphNoise::MorphNoise (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element), chainRecord (essentials)
{
}

void MorphNoise::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    player.prepare (newSpec, chainRecord.prepareWait());
}

void MorphNoise::reset()
{
    player.reset();
}

void MorphNoise::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        player.setMix (readFloat (ChainIds::mix));
        player.setFileName (effectTree.getProperty (ChainIds::NoiseFile).toString());
    }

    updateOnState();
}

void MorphNoise::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    // Follows updateParameters so that a name set in this block is already requested, and precedes
    // the on test so that loading goes on while the effect is off.
    player.serviceLoads (chainRecord.offlineWait());
    if (! isOn)
        return;
    player.process (context.getOutputBlock());
}
} // namespace orvane
