/*
 * Delays each prepared channel by one shared, possibly fractional number of samples, overwriting
 * the block in place. Prepare sizes the line and stores the rate; parameter updates then turn
 * milliseconds into samples with that rate, and process reads the line at the result.
 */
#include "framework/effects/time/MorphPreDelay.h"

#include "framework/effects/time/EffectBlocks.h"
#include "framework/identifiers/ChainIds.h"

#include <cmath>

namespace orvane
{
MorphPreDelay::MorphPreDelay (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

int MorphPreDelay::lineSamplesFor (double rate) const
{
    // Rounding up leaves room for a fractional delay: 10.01 ms at 48 kHz is 480.48 samples, so 481
    // are requested.
    const auto longest = std::ceil (largestParameterValue (effectTree, ChainIds::time) * rate * 0.001);
    return static_cast<int> (juce::jlimit (1.0, static_cast<double> (longestLineSamples), longest));
}

void MorphPreDelay::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    delayLine.prepare (static_cast<int> (newSpec.numChannels), lineSamplesFor (newSpec.sampleRate));
    sampleRate = static_cast<float> (newSpec.sampleRate);
}

void MorphPreDelay::reset() { delayLine.reset(); }

void MorphPreDelay::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        float time;
        {
            time = readFloat (ChainIds::time);
        }
        const auto samples = time * sampleRate * 0.001f;
        delaySamples = samples > 0.0f ? samples : 0.0f; // NaN as well; the line clamps the other end
    }
    // This sits outside the value check, so the on-state is refreshed even when no parameter value
    // is pending.
    updateOnState();
}

void MorphPreDelay::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    // While off or bypassed, nothing is pushed here and the block passes unchanged.
    if (! isOn || context.isBypassed)
        return;

    processInPreparedChunks (context.getOutputBlock(), spec,
                             [this] (const auto& block)
                             {
                                 for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
                                 {
                                     const auto c = static_cast<int> (channel);
                                     auto* samples = block.getChannelPointer (channel);
                                     for (size_t i = 0; i < block.getNumSamples(); ++i)
                                     {
                                         // The input must enter the line before samples[i] is
                                         // overwritten; the other order would feed delayed output
                                         // back in.
                                         delayLine.push (c, samples[i]);
                                         samples[i] = delayLine.read (c, delaySamples);
                                     }
                                 }
                             });
}
} // namespace orvane
