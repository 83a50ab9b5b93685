/*
 * Changes the level of mid and side separately and returns to left/right within one pass.
 * updateParameters stores the two decibel values, and process moves the smoothers one step towards
 * them per block, converts to linear gains and uses those for the whole block.
 */
#include "framework/effects/stereo/MorphMidSideGain.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphMidSideGain::MorphMidSideGain (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MorphMidSideGain::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    // The smoothers advance once per block, so their length is counted in blocks: 512 samples at
    // 48 kHz give 4.69, cut to 4. With 4096 samples the count is 0 and the gains jump. The lower
    // limit of 1 avoids dividing by zero.
    const auto secondsPerBlock = 0.05f / (float)juce::jmax ((juce::uint32)1, spec.maximumBlockSize);
    const auto steps = (int)std::floor ((double)secondsPerBlock * spec.sampleRate);
    smoothedMid.reset (steps);
    smoothedSide.reset (steps);
}

void MorphMidSideGain::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        midDb = (float)readDouble (ChainIds::mid);
        sideDb = (float)readDouble (ChainIds::side);
    }
    updateOnState();
}

void MorphMidSideGain::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    const auto& block = context.getOutputBlock();
    if (block.getNumChannels() < 2)
        return;

    // A non-finite target would stay in the smoother's running value, so it counts as 0 dB.
    smoothedMid.setTargetValue (std::isfinite (midDb) ? midDb : 0.0f);
    smoothedSide.setTargetValue (std::isfinite (sideDb) ? sideDb : 0.0f);
    const auto midGain = juce::Decibels::decibelsToGain (smoothedMid.getNextValue());
    const auto sideGain = juce::Decibels::decibelsToGain (smoothedSide.getNextValue());

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    for (size_t i = 0, n = block.getNumSamples(); i < n; ++i)
    {
        const auto m = (left[i] + right[i]) * 0.5f * midGain;
        const auto s = (left[i] - right[i]) * 0.5f * sideGain;
        left[i] = m + s;
        right[i] = m - s;
    }
}
} // namespace orvane
