/*
 * Runs the Freeverb core as a chain effect: pending values are gathered into one record and handed
 * over together, then the block is reverberated in place as mono or stereo. The result is checked
 * afterwards, and a non-finite sample empties the core's delay rings.
 */
#include "framework/effects/reverb/MorphReverb.h"

#include "framework/effects/time/EffectBlocks.h"
#include "framework/identifiers/ChainIds.h"

#include <cmath>

namespace orvane
{
namespace
{
// NaN fails the first comparison and so becomes 0 instead of passing through; 1.7 gives 1.
float unitRange (float value) noexcept { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }
} // namespace

MorphReverb::MorphReverb (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MorphReverb::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    reverb.setSampleRate (newSpec.sampleRate);
}

void MorphReverb::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        FreeverbCore::Parameters parameters;
        {
            // At 1 the core's feedback target is 1 * 0.28 + 0.7 = 0.98, so outside freeze mode the
            // combs still decay.
            parameters.roomSize = unitRange (readFloat (ChainIds::room));
            parameters.damping = unitRange (readFloat (ChainIds::damp));
            parameters.wetLevel = readFloat (ChainIds::wet);
            parameters.dryLevel = readFloat (ChainIds::dry);
            parameters.width = readFloat (ChainIds::width);
            parameters.freezeMode = readFloat (ChainIds::freeze);
        }
        reverb.setParameters (parameters);
    }
    updateOnState();
}

void MorphReverb::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    auto& block = context.getOutputBlock();
    const auto numChannels = block.getNumChannels();
    // New parameters have been taken by now; the delay rings do not advance, so their contents
    // wait for the next processed block.
    if (! isOn || context.isBypassed || (numChannels != 1 && numChannels != 2) || spec.sampleRate <= 0.0)
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto numSamples = static_cast<int> (block.getNumSamples());
    if (numChannels == 1)
        reverb.processMono (block.getChannelPointer (0), numSamples);
    else
        reverb.processStereo (block.getChannelPointer (0), block.getChannelPointer (1), numSamples);

    // A non-finite input would otherwise ring in the combs for ever.
    if (containsNonFinite (block))
        reverb.reset();
}
} // namespace orvane
