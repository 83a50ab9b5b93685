/*
 * Adapts the sparse tap reverb to the effect interface: a processed block first takes over pending
 * parameter values as one set, then passes through the reverb in place.
 */
#include "framework/effects/reverb/MorphDevadara.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphDevadara::MorphDevadara (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MorphDevadara::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    reverb.prepare (newSpec.sampleRate, static_cast<int> (newSpec.maximumBlockSize));
}

void MorphDevadara::reset()
{
    reverb.reset();
}

void MorphDevadara::forgetPastAudio()
{
    reverb.clear();
}

void MorphDevadara::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        reverb.setParameters (readFloat (ChainIds::time), readFloat (ChainIds::delay), readFloat (ChainIds::bass),
                              readFloat (ChainIds::treble), readFloat (ChainIds::width), readFloat (ChainIds::mix));
    }

    updateOnState();
}

void MorphDevadara::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Comes before the test of isOn so that the parameters and the on state are brought up to date
    // even for a block that is then left alone.
    updateParameters();
    if (! isOn)
        return;
    reverb.process (context.getOutputBlock());
}
} // namespace orvane
