/*
 * Supplies the shared encoder with separate factors for mid and side, read when parameter values
 * are pending.
 */
#include "framework/effects/stereo/MorphMidSideSplit.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphMidSideSplit::MorphMidSideSplit (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MidSideEncoderBase (essentials, element)
{
}

void MorphMidSideSplit::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        mid = (float)readDouble (ChainIds::mid);
        side = (float)readDouble (ChainIds::side);
    }
    updateOnState();
}

void MorphMidSideSplit::scaleEncoded (juce::dsp::AudioBlock<float>& encoded) noexcept
{
    const auto n = (int)encoded.getNumSamples();
    // The base class withholds the difference: a factor of 0.25 leaves 0.75 of the mid for the
    // decoder, and 1.5 leaves -0.5, which takes the boost back there.
    juce::FloatVectorOperations::multiply (encoded.getChannelPointer (0), mid, n);
    juce::FloatVectorOperations::multiply (encoded.getChannelPointer (1), side, n);
}
} // namespace orvane
