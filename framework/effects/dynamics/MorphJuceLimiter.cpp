/*
 * Runs the block through a two-stage limiter in place and publishes how far each chunk's level
 * moved. Pending parameters are taken first, even while the effect is off. prepare must come
 * before process, since its spec sets the channel and chunk limits.
 */
#include "framework/effects/dynamics/MorphJuceLimiter.h"

#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
using namespace dynamics;

MorphJuceLimiter::MorphJuceLimiter (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MorphJuceLimiter::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    numChannels = (int)spec.numChannels;
    limiter.prepare (spec);
}

void MorphJuceLimiter::reset()
{
    limiter.reset();
}

void MorphJuceLimiter::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        limiter.setRelease (soundTimeMs (readFloat (ChainIds::release)));
        // This also sets the make-up volume: a threshold of -12 dB adds 12 dB of gain before the
        // clip.
        limiter.setThreshold (soundThresholdDb (readFloat (ChainIds::thresh)));
    }
    updateOnState();
}

void MorphJuceLimiter::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto& block = context.getOutputBlock();
    const auto measureChannel1 = numChannels != 1;
    auto active = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t)spec.numChannels));

    forEachChunk (active, spec.maximumBlockSize,
                  [&] (juce::dsp::AudioBlock<float> chunk)
                  {
                      // Taken before the limiter overwrites the chunk, since the reduction
                      // compares the two levels.
                      const auto before = ChannelLevels::measure (chunk, measureChannel1);
                      limiter.process (chunk);
                      const auto after = ChannelLevels::measure (chunk, measureChannel1);
                      publishGainReduction (gainReductionDb, gainReductionBetween (before, after, measureChannel1));
                  });

    // A follower that has become NaN stays NaN at every later step, so a non-finite end clears
    // both stages.
    if (!lastSamplesFinite (active))
        reset();
}
} // namespace orvane
