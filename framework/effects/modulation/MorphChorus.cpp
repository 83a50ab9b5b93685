/*
 * Drives a Chorus from chain parameters. Each process call first takes over pending values, clamps
 * them and hands them to the chorus, then, if the effect is on and not bypassed, runs the block
 * through it in place, chunk by chunk. prepare has to come first, because the spec it stores is
 * what the chunking works from.
 */
#include "framework/effects/modulation/MorphChorus.h"

#include "framework/effects/time/EffectBlocks.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
namespace
{
// A NaN fails the first comparison and comes out as low, so it never reaches the chorus: for
// -1..1, 1.7 gives 1 and NaN gives -1.
float within (float low, float high, float value) noexcept { return value > low ? (value < high ? value : high) : low; }
} // namespace

MorphChorus::MorphChorus (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MorphChorus::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    chorus.prepare (newSpec);
}

void MorphChorus::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        chorus.setRate (within (0.0f, 99.9f, readFloat (ChainIds::rate)));
        chorus.setDepth (within (0.0f, 1.0f, readFloat (ChainIds::depth)));
        chorus.setCentreDelay (within (1.0f, 100.0f, readFloat (ChainIds::centerDelay)));
        chorus.setFeedback (within (-1.0f, 1.0f, readFloat (ChainIds::feedback)));
        chorus.setMix (within (0.0f, 1.0f, readFloat (ChainIds::mix)));
    }
    updateOnState();
}

void MorphChorus::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (! isOn || context.isBypassed)
        return;

    processInPreparedChunks (context.getOutputBlock(), spec,
                             [this] (const auto& block)
                             {
                                 juce::ScopedNoDenormals noDenormals;
                                 // The context needs a non-const block; the copy is only another
                                 // view of the same samples.
                                 auto chunk = block;
                                 chorus.process (juce::dsp::ProcessContextReplacing<float> (chunk));
                                 // A non-finite input would otherwise circulate in the chorus feedback.
                                 if (containsNonFinite (chunk))
                                     chorus.reset();
                             });
}
} // namespace orvane
