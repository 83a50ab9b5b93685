/*
 * Drives a Tremolo from chain parameters, with pending values applied at the start of each process
 * call and the block then modulated in place, chunk by chunk, against the stored spec.
 */
#include "framework/effects/modulation/MorphTremolo.h"

#include "framework/effects/time/EffectBlocks.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphTremolo::MorphTremolo (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MorphTremolo::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    tremolo.prepare (newSpec);
}

void MorphTremolo::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        // No clamp is needed here, since setPeriodMs raises short periods itself; 250 ms gives 4
        // Hz.
        tremolo.setPeriodMs (readFloat (ChainIds::time));
        tremolo.setAmount (readFloat (ChainIds::amount));
    }
    updateOnState();
}

void MorphTremolo::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (! isOn || context.isBypassed)
        return;

    processInPreparedChunks (context.getOutputBlock(), spec, [this] (const auto& block) { tremolo.process (block); });
}
} // namespace orvane
