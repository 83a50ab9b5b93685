/*
 * Runs audio through the subclass's circuits and blends the result with the dry signal. Pending
 * values are read once per process call, ahead of the chunk loop, so mix and components match
 * across a block. Until prepare has stored a block size, process returns before touching the
 * audio.
 */
#include "framework/effects/circuit/MorphCircuitEffect.h"

#include "framework/identifiers/ChainIds.h"

#include <algorithm>
#include <cmath>

namespace orvane
{
MorphCircuitEffect::MorphCircuitEffect (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

float MorphCircuitEffect::limited (double x, float low, float high, float fallback) noexcept
{
    if (!std::isfinite (x))
        return fallback;
    // Clamping in double before narrowing keeps a huge finite value from overflowing float.
    return static_cast<float> (std::clamp (x, static_cast<double> (low), static_cast<double> (high)));
}

float MorphCircuitEffect::limitFrequency (float frequencyHz) const noexcept
{
    // At 48000 Hz the upper limit is 21600 Hz.
    return limited (frequencyHz, 1.0f, static_cast<float> (0.45 * getSampleRate()), 1000.0f);
}

void MorphCircuitEffect::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    // Stored first because getSampleRate reads it, here and for the mixer below.
    spec = newSpec;
    prepareCircuits (getSampleRate());

    // The mixer holds the two channels the circuits process, whatever the host's layout.
    auto mixerSpec = newSpec;
    mixerSpec.sampleRate = getSampleRate();
    mixerSpec.numChannels = static_cast<juce::uint32> (numCircuits);
    mixerSpec.maximumBlockSize = std::max<juce::uint32> (1, newSpec.maximumBlockSize);
    mixer.prepare (mixerSpec);
    mixer.setWetMixProportion (mix);
}

void MorphCircuitEffect::reset()
{
    resetCircuits();
    mixer.reset();
}

void MorphCircuitEffect::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        mix = limited (readDouble (ChainIds::mix), 0.0f, 1.0f, mix);
        mixer.setWetMixProportion (mix);
        readParameters();
    }
    updateOnState();
}

void MorphCircuitEffect::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn || spec.maximumBlockSize == 0) // off, or never prepared: the block passes untouched
        return;

    const juce::ScopedNoDenormals noDenormals;

    auto& block = context.getOutputBlock();
    const auto channels = std::min<size_t> (block.getNumChannels(), static_cast<size_t> (numCircuits));
    if (channels == 0)
        return;

    auto circuitBlock = block.getSubsetChannelBlock (0, channels);
    const auto total = circuitBlock.getNumSamples();
    const auto chunk = static_cast<size_t> (spec.maximumBlockSize);

    if (total == 0)
    {
        processWet (circuitBlock); // per-block component updates still run
        return;
    }

    // With 512 prepared, 1200 samples run as 512, 512 and 176.
    for (size_t start = 0; start < total; start += chunk)
    {
        auto part = circuitBlock.getSubBlock (start, std::min (chunk, total - start));
        // The dry copy must be taken before processWet overwrites the part in place.
        mixer.pushDrySamples (part);
        processWet (part);

        // Any NaN or infinity makes the sum NaN; a non-finite wet chunk resets the circuits.
        float probe = 0.0f;
        // A finite sample times zero adds zero, while infinity or NaN times zero gives NaN, which
        // then persists in the sum.
        for (size_t ch = 0; ch < part.getNumChannels(); ++ch)
        {
            const auto* data = part.getChannelPointer (ch);
            for (size_t i = 0; i < part.getNumSamples(); ++i)
                probe += data[i] * 0.0f;
        }
        if (!std::isfinite (probe))
        {
            resetCircuits();
            // The reset alone would leave the bad samples in the buffer, so they are cleared
            // before mixing.
            part.clear();
        }

        mixer.mixWetSamples (part);
    }
}
} // namespace orvane
