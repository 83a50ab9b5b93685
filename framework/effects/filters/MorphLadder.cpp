/*
 * Wraps the ladder filter as a chain effect with a dry/wet mix. Each process call brings pending
 * stored values into the ladder's accepted ranges, then filters the block chunk by chunk in place.
 * The glides of cutoff and resonance run inside the ladder, so values are read only when some are
 * pending.
 */
#include "framework/effects/filters/MorphLadder.h"

#include "framework/core/SampleGuards.h"

#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/effects/filters/Biquad.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphLadder::MorphLadder (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    mixer.setWetMixProportion (1.0f);
}

juce::dsp::LadderFilterMode MorphLadder::modeFor (int oneBasedMode) noexcept
{
    using Mode = juce::dsp::LadderFilterMode;
    // The order defines the stored mode numbers. Out-of-range values are clamped before the shift
    // to a zero-based index: 0 becomes 1 and picks LPF12, 9 becomes 6 and picks BPF24.
    static constexpr Mode modes[] = {Mode::LPF12, Mode::HPF12, Mode::BPF12, Mode::LPF24, Mode::HPF24, Mode::BPF24};
    return modes[juce::jlimit (1, 6, oneBasedMode) - 1];
}

void MorphLadder::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    ladder.prepare (spec);
    mixer.prepare (spec);
}

void MorphLadder::reset()
{
    ladder.reset();
    mixer.reset();
}

void MorphLadder::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        // Falls back to 44100 Hz while no rate has been prepared.
        const auto rate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
        const auto resonance = (float)readDouble (ChainIds::resonance);
        const auto drive = (float)readDouble (ChainIds::drive);

        ladder.setCutoffFrequencyHz (filters::design::soundFrequency ((float)readDouble (ChainIds::frequency), rate));
        // Clamping alone would let a NaN through, hence the separate test for finite values.
        ladder.setResonance (std::isfinite (resonance) ? juce::jlimit (0.0f, 1.0f, resonance) : 0.0f);
        ladder.setDrive (std::isfinite (drive) ? juce::jmax (1.0f, drive) : 1.0f);
        // A changed mode resets the ladder, which ends its glides, so the cutoff and resonance set
        // just above then apply at once.
        ladder.setMode (modeFor (readInt (ChainIds::mode)));
        mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, (float)readDouble (ChainIds::mix)));
    }
    updateOnState();
}

void MorphLadder::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto& block = context.getOutputBlock();
    auto active = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t)spec.numChannels));

    dynamics::forEachChunk (active, spec.maximumBlockSize,
                            [this] (juce::dsp::AudioBlock<float> chunk)
                            {
                                // The ladder looks its saturation up by the sample's value: a NaN
                                // would index the table with an undefined value.
                                silenceNonFiniteSamples (chunk);
                                // Taken after the silencing, so the dry path carries no NaN
                                // either.
                                mixer.pushDrySamples (chunk);
                                ladder.process (chunk);
                                mixer.mixWetSamples (chunk);
                            });

    if (!dynamics::lastSamplesFinite (active))
        reset();
}
} // namespace orvane
