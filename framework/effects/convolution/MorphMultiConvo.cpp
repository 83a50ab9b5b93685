/*
 * Feeds the effect's stored settings into a MultiConvolutionProcessor, which does the loading and
 * makes the sound. Names reach it from prepare, under effectLock, and later from updateParameters
 * when readPendingValues yields something. Each block runs updateParameters, then serviceLoads,
 * then the audio, so a changed name is handed over before finished loads are collected.
 */
#include "framework/effects/convolution/MorphMultiConvo.h"

#include "framework/effects/convolution/EmbeddedResources.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
namespace
{
const juce::Identifier* const convoFileIds[] = { &ChainIds::ConvoFile1, &ChainIds::ConvoFile2, &ChainIds::ConvoFile3,
                                                 &ChainIds::ConvoFile4 };
} // namespace

MorphMultiConvo::MorphMultiConvo (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element), chainRecord (essentials)
{
    processor.getLoader().setResourceLookup (productResourceLookup());
}

void MorphMultiConvo::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    {
        // The names as they stand now, so that prepare builds the responses for the first block.
        const EngineLock::ScopedLockType sl (effectLock);
        const ImpulseResponseNaming naming { loadFromBinaryData.load(), matchFileNameIgnoringCase.load() };
        for (int k = 0; k < MultiConvolutionProcessor::numEngines; ++k)
            processor.setImpulseResponseName (k, effectTree.getProperty (*convoFileIds[k]).toString(), naming);
    }
    // Called after the inner scope has ended, so effectLock is no longer held while this may wait
    // for responses.
    processor.prepare (newSpec, chainRecord.prepareWait());
}

void MorphMultiConvo::reset()
{
    processor.reset();
}

void MorphMultiConvo::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        // Both flags are read once per pass, so the four names share one naming even if a flag
        // changes meanwhile.
        const ImpulseResponseNaming naming { loadFromBinaryData.load(), matchFileNameIgnoringCase.load() };
        const juce::Identifier* names[] = { &ChainIds::ConvoFile1, &ChainIds::ConvoFile2, &ChainIds::ConvoFile3,
                                            &ChainIds::ConvoFile4 };

        processor.setMix (readFloat (ChainIds::mix));
        processor.setPosition (readFloat (ChainIds::time));
        for (int k = 0; k < MultiConvolutionProcessor::numEngines; ++k)
            processor.setImpulseResponseName (k, effectTree.getProperty (*names[k]).toString(), naming);
    }

    updateOnState();
}

void MorphMultiConvo::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    processor.serviceLoads (chainRecord.offlineWait());
    // Loads have been serviced by now even when the effect is off; returning here leaves the input
    // in the block as it came.
    if (! isOn)
        return;
    processor.process (context.getOutputBlock());
}
} // namespace orvane
