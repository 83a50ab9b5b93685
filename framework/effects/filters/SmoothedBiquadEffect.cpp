/*
 * Runs one biquad whose shape is fixed at construction, with gliding frequency, gain and quality.
 * Each process call advances the glides by at most one step and redesigns the coefficients before
 * filtering the whole block, so a block has one set of coefficients throughout.
 */
#include "framework/effects/filters/SmoothedBiquadEffect.h"

#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
SmoothedBiquadEffect::SmoothedBiquadEffect (MacroChainEssentials& essentials, juce::ValueTree& element,
                                            Shape filterShape)
    : MorphableEffect (essentials, element), shape (filterShape)
{
}

void SmoothedBiquadEffect::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    filter.prepare ((int)spec.numChannels);
    // The steps count blocks, not samples, as each update pass takes one: 44100 Hz gives 6 (6.615
    // rounded down), 48000 Hz gives 7.
    const auto steps = (int)std::floor (spec.sampleRate * 0.00015);
    smoothedFrequency.reset (steps);
    smoothedGain.reset (steps);
    smoothedQuality.reset (steps);
}

// Clears only the filter memory; running glides continue.
void SmoothedBiquadEffect::reset()
{
    filter.reset();
}

void SmoothedBiquadEffect::updateParameters()
{
    // Taken before the condition below, so a running glide cannot leave the flag unread.
    const auto pending = takeFlag (parametersPending);
    if (const auto read = ParameterRead (*this, pending || smoothedFrequency.isSmoothing() || smoothedGain.isSmoothing()
                                                    || smoothedQuality.isSmoothing()))
    {
        // Targets are set before the next values are drawn, so a new value starts moving in this
        // very block.
        smoothedQuality.setTargetValue ((float)readDouble (ChainIds::resonance));
        smoothedGain.setTargetValue ((float)readDouble (ChainIds::gain));
        smoothedFrequency.setTargetValue ((float)readDouble (ChainIds::frequency));

        const auto f = smoothedFrequency.getNextValue();
        // The gain glides in decibels and is converted afterwards: 6 dB becomes a factor of about
        // 2.
        const auto g = juce::Decibels::decibelsToGain (smoothedGain.getNextValue());
        const auto q = smoothedQuality.getNextValue();
        const auto rate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;

        switch (shape)
        {
        case Shape::peak:
            filter.setCoefficients (filters::design::peak (rate, f, q, g));
            break;
        case Shape::lowShelf:
            filter.setCoefficients (filters::design::lowShelf (rate, f, q, g));
            break;
        case Shape::highShelf:
            filter.setCoefficients (filters::design::highShelf (rate, f, q, g));
            break;
        }
    }
    updateOnState();
}

void SmoothedBiquadEffect::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    const auto& block = context.getOutputBlock();
    filter.process (block);
    // Non-finite values would otherwise stay in the recursive state and reach the next block.
    if (!dynamics::lastSamplesFinite (block))
        reset();
}
} // namespace orvane
