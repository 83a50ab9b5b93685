/*
 * Feeds the mix and response name held in the effect's tree to a convolution processor and runs it
 * on each block. Prepare and parameter updates both push those two values, then loads are serviced
 * before audio is convolved. The naming flags are read afresh with each push.
 */
#include "framework/effects/convolution/MorphConvolution.h"

#include "framework/effects/convolution/EmbeddedResources.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphConvolution::MorphConvolution (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element), chainRecord (essentials)
{
    processor.getLoader().setResourceLookup (productResourceLookup());
}

void MorphConvolution::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    {
        // The name and mix as they stand now, so that prepare builds the response and the mix
        // starts where it is: the first block is convolved.
        const EngineLock::ScopedLockType sl (effectLock);
        processor.setMix (readFloat (ChainIds::mix));
        processor.setImpulseResponseName (effectTree.getProperty (ChainIds::ConvoFile).toString(), naming());
    }
    // Called after effectLock is released, since this can block until a decode arrives.
    processor.prepare (newSpec, chainRecord.prepareWait());
}

void MorphConvolution::serviceLoads() noexcept
{
    processor.serviceLoads (chainRecord.offlineWait());
}

void MorphConvolution::reset()
{
    processor.reset();
}

void MorphConvolution::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        processor.setMix (readFloat (ChainIds::mix));
        processor.setImpulseResponseName (effectTree.getProperty (ChainIds::ConvoFile).toString(), naming());
    }

    // Runs even when no values were read.
    updateOnState();
}

void MorphConvolution::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    // Follows updateParameters so a name set in this block is serviced at once, and precedes the
    // switch test so loads advance while the effect is off.
    serviceLoads();
    if (! isOn || ! processingEnabled.load())
        return;
    processor.process (context.getOutputBlock());
}
} // namespace orvane
