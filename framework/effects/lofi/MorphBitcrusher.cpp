/*
 * Drives a Bitcrusher from the chain's parameters: each process call first pulls pending values
 * into crusher, then runs it in place with the spec kept by prepare, unless the effect is off or
 * bypassed.
 */
#include "framework/effects/lofi/MorphBitcrusher.h"

#include "framework/effects/time/EffectBlocks.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphBitcrusher::MorphBitcrusher (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MorphBitcrusher::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    crusher.prepare (newSpec);
}

void MorphBitcrusher::updateParameters()
{
    // Read only when the values changed: the audio thread takes the lock only then.
    if (const auto read = readPendingValues())
    {
        crusher.setMix (readFloat (ChainIds::mix));
        crusher.setGainDb (readFloat (ChainIds::gain));
        crusher.setNoiseDb (readFloat (ChainIds::noise));
        crusher.setBits (readFloat (ChainIds::bit));
        crusher.setHoldLength (readInt (ChainIds::rate));
    }
    updateOnState();
}

void MorphBitcrusher::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Comes before the on and bypass test, so new values reach crusher even while it is silent and
    // it resumes with current settings.
    updateParameters();
    if (! isOn || context.isBypassed)
        return;

    processInPreparedChunks (context.getOutputBlock(), spec, [this] (const auto& block) { crusher.process (block); });
}
} // namespace orvane
