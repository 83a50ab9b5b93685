/*
 * Runs a state-variable filter in place and brings its settings up to date at the head of each
 * block, so changed values never land in mid-block. prepare must come first: it supplies the
 * channel count and rate that the later calls use.
 */
#include "framework/effects/filters/TptFilterEffect.h"

#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/effects/filters/Biquad.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
TptFilterEffect::TptFilterEffect (MacroChainEssentials& essentials, juce::ValueTree& element,
                                  juce::dsp::StateVariableTPTFilterType filterType)
    : MorphableEffect (essentials, element)
{
    filter.setType (filterType);
}

void TptFilterEffect::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    filter.prepare (spec);
}

void TptFilterEffect::reset()
{
    filter.reset();
}

void TptFilterEffect::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        // The cutoff limit depends on the rate, so 44100 Hz stands in while no positive rate is
        // known.
        const auto rate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
        filter.setCutoffFrequency (filters::design::soundFrequency ((float)readDouble (ChainIds::frequency), rate));
        filter.setResonance (filters::design::soundQuality ((float)readDouble (ChainIds::resonance)));
    }
    updateOnState();
}

void TptFilterEffect::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto& block = context.getOutputBlock();
    // Only prepared channels have filter state: after a two-channel prepare, a four-channel block
    // keeps channels 2 and 3 as they came.
    auto active = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t)spec.numChannels));
    filter.process (juce::dsp::ProcessContextReplacing<float> (active));
    if (!dynamics::lastSamplesFinite (active))
        reset();
}
} // namespace orvane
