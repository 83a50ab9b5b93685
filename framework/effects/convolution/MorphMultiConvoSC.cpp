/*
 * Keeps four ImpulseResponseEngines supplied with names and finished loads without running audio
 * through them. prepare sets the names before it prepares the engines; after that each block
 * passes on changed names and then services the loads.
 */
#include "framework/effects/convolution/MorphMultiConvoSC.h"

#include "framework/effects/convolution/EmbeddedResources.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
namespace
{
const juce::Identifier* const convoFileIds[] = { &ChainIds::ConvoFile1, &ChainIds::ConvoFile2, &ChainIds::ConvoFile3,
                                                 &ChainIds::ConvoFile4 };
} // namespace

MorphMultiConvoSC::MorphMultiConvoSC (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element), chainRecord (essentials)
{
    loader.setResourceLookup (productResourceLookup());
}

// Members go in reverse order of declaration: the engines first, then the loader and the loader
// thread they were constructed with.
MorphMultiConvoSC::~MorphMultiConvoSC() = default;

void MorphMultiConvoSC::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    {
        // The names as they stand now, so that prepare builds the responses.
        const EngineLock::ScopedLockType sl (effectLock);
        const ImpulseResponseNaming naming { loadFromBinaryData.load(), matchFileNameIgnoringCase.load() };
        for (int k = 0; k < numEngines; ++k)
            engines[static_cast<size_t> (k)].setName (effectTree.getProperty (*convoFileIds[k]).toString(), naming);
    }
    // The names must be set by now, and effectLock is released before any waiting starts.
    for (auto& engine : engines)
        engine.prepare (newSpec, chainRecord.prepareWait());
}

void MorphMultiConvoSC::reset()
{
    for (auto& engine : engines)
        engine.reset();
}

void MorphMultiConvoSC::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        const ImpulseResponseNaming naming { loadFromBinaryData.load(), matchFileNameIgnoringCase.load() };
        const juce::Identifier* names[] = { &ChainIds::ConvoFile1, &ChainIds::ConvoFile2, &ChainIds::ConvoFile3,
                                            &ChainIds::ConvoFile4 };

        for (int k = 0; k < numEngines; ++k)
            engines[static_cast<size_t> (k)].setName (effectTree.getProperty (*names[k]).toString(), naming);
    }

    updateOnState();
}

// The context is left unnamed because the block is neither read nor written.
void MorphMultiConvoSC::process (const juce::dsp::ProcessContextReplacing<float>&)
{
    updateParameters();
    // Fetched once so that all four engines draw on the same budget instead of each starting its
    // own wait.
    auto* const offline = chainRecord.offlineWait();
    for (auto& engine : engines)
        engine.serviceLoads (offline);
}
} // namespace orvane
