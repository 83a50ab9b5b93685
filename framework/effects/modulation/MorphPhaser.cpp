/*
 * Drives a Phaser from chain parameters. Each process call first applies pending values through
 * updateParameters, then returns early when off or bypassed, or else runs the block through the
 * phaser in place, chunk by chunk, using the spec stored by prepare.
 */
#include "framework/effects/modulation/MorphPhaser.h"

#include "framework/effects/time/EffectBlocks.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphPhaser::MorphPhaser (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MorphPhaser::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    phaser.prepare (newSpec);
}

void MorphPhaser::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        phaser.setRate (readFloat (ChainIds::rate));
        phaser.setDepth (readFloat (ChainIds::depth));
        phaser.setCentreFrequency (readFloat (ChainIds::frequency));
        phaser.setFeedback (readFloat (ChainIds::feedback));
        // The parameter counts from 1 and the phaser from 0: mode 3 is sent as 2, the rising saw.
        // An out-of-range mode 9 is remembered as 8 although the phaser ignores it, so a later 3
        // still differs and is sent.
        if (const auto mode = readInt (ChainIds::mode); mode != lfoType + 1)
        {
            lfoType = mode - 1;
            phaser.setLfoType (lfoType);
        }
        phaser.setMix (readFloat (ChainIds::mix));
    }
    updateOnState();
}

void MorphPhaser::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (! isOn || context.isBypassed)
        return;

    processInPreparedChunks (context.getOutputBlock(), spec,
                             [this] (const auto& block)
                             {
                                 juce::ScopedNoDenormals noDenormals;
                                 auto chunk = block;
                                 phaser.process (juce::dsp::ProcessContextReplacing<float> (chunk));
                             });
}
} // namespace orvane
