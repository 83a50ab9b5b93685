/*
 * Feeds pending chain parameters to a ChewProcessor and lets it work on the block in place,
 * leaving the audio alone when the effect is off.
 */
#include "framework/effects/lofi/MorphChew.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphChew::MorphChew (MacroChainEssentials& essentials, juce::ValueTree& element) : MorphableEffect (essentials, element)
{
}

void MorphChew::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    chew.prepare (newSpec);
}

void MorphChew::reset()
{
    chew.reset();
}

void MorphChew::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        chew.setParameters (readFloat (ChainIds::depth), readFloat (ChainIds::frequency), readFloat (ChainIds::var));
        chew.setMix (readFloat (ChainIds::mix));
    }

    updateOnState();
}

void MorphChew::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (! isOn)
        return;
    // The block is handed over whole, because ChewProcessor splits it to the prepared size itself.
    chew.process (context.getOutputBlock());
}
} // namespace orvane
