/*
 * Hands the block to AutoPitch together with four settings kept as members. New values are copied
 * from the element when a read is pending; otherwise the last ones stay in force, so every
 * rendered block has a full set. Settings and on-state are updated even while the effect is off.
 */
#include "framework/effects/pitch/MorphPellomTune.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
namespace ids = ChainIds;

MorphPellomTune::MorphPellomTune (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MorphPellomTune::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    autoPitch.prepare (static_cast<float> (spec.sampleRate), static_cast<int> (spec.numChannels));
}

void MorphPellomTune::reset()
{
    // Prepared again at the same rate and channels, the analysis and shifter rings keep their
    // storage: nothing is allocated.
    autoPitch.prepare (static_cast<float> (spec.sampleRate), static_cast<int> (spec.numChannels));
}

void MorphPellomTune::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        speed = readFloat (ids::speed);
        amount = readFloat (ids::amount);
        rate = readFloat (ids::rate);
        const auto reference = static_cast<float> (readInt (ids::tune));
        // A reference of 0 or below would be no usable frequency, so it becomes 440.
        tune = reference > 0.0f ? reference : 440.0f;
    }

    updateOnState();
}

void MorphPellomTune::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    const auto& block = context.getOutputBlock();
    const auto channels = static_cast<int> (block.getNumChannels());
    if (channels == 0)
        return;

    // Mono leaves the second pointer null, and the channel count passed below tells the two cases
    // apart.
    float* pointers[2] = {block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr};
    const juce::ScopedNoDenormals noDenormals;
    // The braces fill the settings by position, amount before speed, which differs from the order
    // of the members here.
    autoPitch.process (pointers, channels, static_cast<int> (block.getNumSamples()), {amount, speed, rate, tune});
}
} // namespace orvane
