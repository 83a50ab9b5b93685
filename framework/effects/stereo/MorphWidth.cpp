/*
 * Drives the side widener from a single parameter that sets both the shelf gain and the blend.
 * process passes the width to the widener, runs it in place on a stereo block, and clears its
 * filters if the result ends non-finite.
 */
#include "framework/effects/stereo/MorphWidth.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphWidth::MorphWidth (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    // Gives the widener a valid design and filter state before the real rate is known.
    widener.prepare (44100.0);
}

void MorphWidth::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    widener.prepare (spec.sampleRate);
}

void MorphWidth::reset()
{
    widener.reset();
}

void MorphWidth::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        width = (float)readDouble (ChainIds::width);
    }
    updateOnState();
}

void MorphWidth::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    const auto w = std::isfinite (width) ? width : 0.0f;
    widener.setShelfDecibels (w);

    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    if (block.getNumChannels() != 2 || n == 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    // A width of 0 leaves the input as it is; with a scale of 2.25, a width of 1 makes the wet
    // share 2.25 and the dry share -1.25.
    widener.process (left, right, (int)n, blendScale * w);

    // Checking the last pair is enough for a bad value held in the recursive filters, since it
    // carries on to the end of the block.
    if (!std::isfinite (left[n - 1] + right[n - 1]))
        reset();
}
} // namespace orvane
