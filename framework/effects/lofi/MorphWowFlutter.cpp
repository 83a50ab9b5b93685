/*
 * Passes the chain's wow and flutter values to a TapeWowFlutter, whose delay line length is chosen
 * in prepare before audio runs.
 */
#include "framework/effects/lofi/MorphWowFlutter.h"

#include "framework/effects/time/EffectBlocks.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphWowFlutter::MorphWowFlutter (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

// Works from the largest values rather than the current ones, because the length is handed over
// only in prepare: a later change of depth or drift does not size the line again from here.
int MorphWowFlutter::lineSamples() const
{
    return TapeWowFlutter::lineSamplesFor (largestParameterValue (effectTree, ChainIds::fDepth),
                                           largestParameterValue (effectTree, ChainIds::wDepth),
                                           largestParameterValue (effectTree, ChainIds::wVar));
}

void MorphWowFlutter::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    wowFlutter.prepare (newSpec, lineSamples());
}

void MorphWowFlutter::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        // The arguments are matched by position and are all floats, so two swapped ones would
        // still compile: fRate and fDepth, then wRate, wDepth, wVar and wDrift.
        wowFlutter.setParameters (readFloat (ChainIds::fRate), readFloat (ChainIds::fDepth), readFloat (ChainIds::wRate),
                                  readFloat (ChainIds::wDepth), readFloat (ChainIds::wVar), readFloat (ChainIds::wDrift));
        wowFlutter.setMix (readFloat (ChainIds::mix));
    }
    updateOnState();
}

void MorphWowFlutter::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (! isOn || context.isBypassed)
        return;

    processInPreparedChunks (context.getOutputBlock(), spec, [this] (const auto& block) { wowFlutter.process (block); });
}
} // namespace orvane
