/*
 * Filters a block in place through six equaliser bands in series and blends the result with the
 * dry signal. Each process call first refreshes the bands from the stored values, then works chunk
 * by chunk: the dry samples are kept, the bands run, the mix is applied. The bands hold both the
 * gliding settings and the filter memory, so they carry over from one chunk and block to the next,
 * and prepare has to come before process.
 */
#include "framework/effects/filters/MorphEQ.h"

#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
namespace
{
// Holds pointers, so the table refers to the ChainIds identifiers instead of copying them.
struct BandIds
{
    const juce::Identifier *type, *bypass, *frequency, *gain, *quality;
};

// Rows are zero-based while the identifiers count from 1: readBand (2) takes row 2, which holds
// type3, bypass3, frequency3, gain3 and quality3.
const std::array<BandIds, MorphEQ::numBands>& bandIds()
{
    namespace ids = ChainIds;
    static const std::array<BandIds, MorphEQ::numBands> table{{
        {&ids::type1, &ids::bypass1, &ids::frequency1, &ids::gain1, &ids::quality1},
        {&ids::type2, &ids::bypass2, &ids::frequency2, &ids::gain2, &ids::quality2},
        {&ids::type3, &ids::bypass3, &ids::frequency3, &ids::gain3, &ids::quality3},
        {&ids::type4, &ids::bypass4, &ids::frequency4, &ids::gain4, &ids::quality4},
        {&ids::type5, &ids::bypass5, &ids::frequency5, &ids::gain5, &ids::quality5},
        {&ids::type6, &ids::bypass6, &ids::frequency6, &ids::gain6, &ids::quality6},
    }};
    return table;
}
} // namespace

MorphEQ::MorphEQ (MacroChainEssentials& essentials, juce::ValueTree& element) : MorphableEffect (essentials, element)
{
    // Fully wet until an update pass reads the stored mix.
    mixer.setWetMixProportion (1.0f);
}

filters::EqBandSettings MorphEQ::readBand (int bandIndex) const
{
    const auto& ids = bandIds()[(size_t)bandIndex];
    filters::EqBandSettings s;
    s.bypass = readBool (*ids.bypass);
    s.type = readInt (*ids.type);
    s.frequency = (float)readDouble (*ids.frequency);
    s.gain = (float)readDouble (*ids.gain);
    s.quality = (float)readDouble (*ids.quality);
    return s;
}

// Keeps updateParameters reading after the pending flag is gone, since a band's glide only
// advances when setParameters is called again.
bool MorphEQ::anyBandSmoothing() const noexcept
{
    for (const auto& band : bands)
        if (band.isSmoothing())
            return true;
    return false;
}

void MorphEQ::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    mixer.prepare (spec);
    for (auto& band : bands)
        band.prepare (spec);

    // Prepare may run on the audio thread (a switch-on or a change of rate): a busy element is
    // read at the next block instead.
    if (const ParameterRead read { *this })
        for (int i = 0; i < numBands; ++i)
            bands[(size_t)i].setParameters (readBand (i));
}

void MorphEQ::reset()
{
    for (auto& band : bands)
        band.reset();
}

void MorphEQ::updateParameters()
{
    // Both tests run (the pending flag is always taken), so a value that arrives mid-glide is not left waiting.
    const auto pending = takeFlag (parametersPending);
    if (const auto read = ParameterRead (*this, pending || anyBandSmoothing()))
    {
        for (int i = 0; i < numBands; ++i)
            bands[(size_t)i].setParameters (readBand (i));
        mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, (float)readDouble (ChainIds::mix)));
    }
    // Runs on every call, whether or not values were read, so process tests isOn right after it.
    updateOnState();
}

void MorphEQ::processBands (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = block.getNumChannels();
    if (channels == 0)
        return;

    // Bands 1 to 6 in order, all their active sections in one pass over channels 0 and 1.
    const auto withRight = channels > 1;
    // Sized for the worst case, every band using all its sections. Each appendStages call writes
    // from count onwards and returns the new count, which keeps the stages in band order.
    std::array<filters::BiquadStage, numBands * filters::EqBand::maxSections> stages;
    int count = 0;
    for (auto& band : bands)
        count = band.appendStages (stages.data(), count, withRight);

    // A null right pointer tells the cascade that the block is mono.
    filters::processCascade (stages.data(), count, block.getChannelPointer (0),
                             withRight ? block.getChannelPointer (1) : nullptr, (int)block.getNumSamples(),
                             filters::CascadeArithmetic::fused);

    if (channels > 2)
        for (auto& band : bands)
            band.processExtraChannels (block);
}

void MorphEQ::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn || !processingEnabled.load (std::memory_order_relaxed))
        return;

    // A decaying tail would otherwise reach subnormal floats within a block (the states are flushed
    // only at its end).
    juce::ScopedNoDenormals noDenormals;
    const auto& block = context.getOutputBlock();
    // Channels beyond the prepared count are left untouched.
    auto active = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t)spec.numChannels));

    dynamics::forEachChunk (active, spec.maximumBlockSize,
                            [this] (juce::dsp::AudioBlock<float> chunk)
                            {
                                // The dry copy must be taken first, because processBands
                                // overwrites the chunk.
                                mixer.pushDrySamples (chunk);
                                processBands (chunk);
                                mixer.mixWetSamples (chunk);
                            });

    // A NaN or infinity would keep circulating in the recursive filter states and spoil later
    // blocks, so the states are cleared.
    if (!dynamics::lastSamplesFinite (active))
        reset();
}
} // namespace orvane
