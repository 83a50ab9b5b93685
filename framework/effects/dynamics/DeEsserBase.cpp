/*
 * Splits the signal into three bands, compresses the middle one in place and adds the bands back
 * over the input. A block enters through process, which first takes over waiting parameter changes
 * and then, while the effect is on, hands the block in chunks to processChunk. The chunks work in
 * member buffers sized by prepare, so prepare has to come before any audio. Filter memory carries
 * over from chunk to chunk until reset clears it.
 */
#include "framework/effects/dynamics/DeEsserBase.h"

#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/effects/dynamics/EffectSwitchBinding.h"
#include "framework/effects/filters/Biquad.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
using namespace dynamics;
using LrType = juce::dsp::LinkwitzRileyFilterType;

// The output gain starts at 0 with the mixer fully wet, so the effect's output is silent until a
// parameter read sets both.
DeEsserBase::DeEsserBase (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    scListenIndex = readInt (ChainIds::ScListen);
    outputGain.setRampDurationSeconds (0.0);
    outputGain.setGainLinear (0.0f);
    mixer.setWetMixProportion (1.0f);
}

// Both prepare and reset walk this list, so a filter left out of it would get neither.
std::array<juce::dsp::LinkwitzRileyFilter<float>*, 7> DeEsserBase::allFilters() noexcept
{
    return {&lowBandLowpass,    &dryLowAllpass,  &lowBandHighAllpass, &upperHighpass,
            &middleBandLowpass, &dryHighAllpass, &highBandHighpass};
}

void DeEsserBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    compressor.prepare (spec);
    outputGain.prepare (spec);
    outputGain.setRampDurationSeconds (0.0);
    mixer.prepare (spec);
    for (auto* f : allFilters())
        f->prepare (spec);

    const auto channels = (int)spec.numChannels, samples = (int)spec.maximumBlockSize;
    for (auto* b : {&sumBuffer, &dryBuffer, &bandBuffers[0], &bandBuffers[1], &bandBuffers[2]})
    {
        b->setSize (channels, samples, false, true, false);
        b->clear();
    }

    lowBandLowpass.setType (LrType::lowpass);
    dryLowAllpass.setType (LrType::allpass);
    lowBandHighAllpass.setType (LrType::allpass);
    upperHighpass.setType (LrType::highpass);
    middleBandLowpass.setType (LrType::lowpass);
    dryHighAllpass.setType (LrType::allpass);
    highBandHighpass.setType (LrType::highpass);
    // These edges only hold until the next parameter read, when applyEdgeParameters replaces them.
    setEdges (defaultLowEdgeHz, defaultHighEdgeHz);
}

// Clears signal history only: the crossovers keep their types and cutoffs, so processing can go on
// without another prepare.
void DeEsserBase::reset()
{
    compressor.reset();
    outputGain.reset();
    mixer.reset();
    for (auto* f : allFilters())
        f->reset();
    for (auto* b : {&sumBuffer, &dryBuffer, &bandBuffers[0], &bandBuffers[1], &bandBuffers[2]})
        b->clear();
}

void DeEsserBase::setEdges (float lowEdgeHz, float highEdgeHz) noexcept
{
    // Before prepare the sample rate may still be 0, so 44100 stands in.
    const auto rate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    const auto high = filters::design::soundFrequency (highEdgeHz, rate);
    // Capping low at high keeps the bands ordered: at 44100 Hz, edges of 18000 and 16000 put both
    // crossovers at 16000.
    const auto low = juce::jmin (filters::design::soundFrequency (lowEdgeHz, rate), high);

    lowBandLowpass.setCutoffFrequency (low);
    dryLowAllpass.setCutoffFrequency (low);
    upperHighpass.setCutoffFrequency (low);
    middleBandLowpass.setCutoffFrequency (high);
    highBandHighpass.setCutoffFrequency (high);
    dryHighAllpass.setCutoffFrequency (high);
    lowBandHighAllpass.setCutoffFrequency (high);
}

void DeEsserBase::updateParameters()
{
    if (takeFlag (onStateDirty))
    {
        auto* sw = bindSwitch (switches, getOnMacroIndex());
        onSwitch.store (sw);
        // With no switch bound, isOn keeps its last value; a switch whose ID is Bypass counts as
        // on whatever its position.
        if (sw != nullptr)
            isOn = sw->paramID == ChainIds::Bypass.toString() || switchIsOn (*sw) || isHeldOn();

        followSwitch (switches, scListenIndex, scListenSwitch, scListen);
    }

    if (const auto read = readPendingValues())
    {
        compressor.setAttack (soundTimeMs (readFloat (ChainIds::attack)));
        compressor.setRelease (soundTimeMs (readFloat (ChainIds::release)));
        compressor.setThresholdDb (readFloat (ChainIds::thresh));
        compressor.setRatio (readFloat (ChainIds::ratio));
        outputGain.setGainLinear (gainFromDb (readFloat (ChainIds::gain)));
        mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, readFloat (ChainIds::mix)));
        applyEdgeParameters();
    }
}

void DeEsserBase::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Runs even while the effect is off, since this is where isOn can turn true again.
    updateParameters();
    if (!isOn)
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto& block = context.getOutputBlock();
    // The work buffers have only the prepared channel count; further channels pass through
    // untouched.
    auto active = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t)spec.numChannels));

    forEachChunk (active, spec.maximumBlockSize, [this] (juce::dsp::AudioBlock<float> chunk) { processChunk (chunk); });

    // A NaN or infinity would keep circulating in the recursive filters, so their state is cleared
    // before the next block.
    if (!lastSamplesFinite (active))
        reset();
}

void DeEsserBase::processChunk (const juce::dsp::AudioBlock<float>& chunk)
{
    const auto channels = chunk.getNumChannels(), n = chunk.getNumSamples();
    auto view = [&] (juce::AudioBuffer<float>& b)
    { return juce::dsp::AudioBlock<float> (b).getSubsetChannelBlock (0, channels).getSubBlock (0, n); };
    auto run = [] (juce::dsp::LinkwitzRileyFilter<float>& f, juce::dsp::AudioBlock<float>& b)
    { f.process (juce::dsp::ProcessContextReplacing<float> (b)); };

    auto dry = view (dryBuffer);
    dry.copyFrom (chunk);
    // A Linkwitz-Riley low and high pair sums to an all-pass, so two all-passes give the dry path
    // the phase of the recombined bands.
    run (dryLowAllpass, dry);
    run (dryHighAllpass, dry);
    mixer.pushDrySamples (dry);

    auto low = view (bandBuffers[0]), middle = view (bandBuffers[1]), high = view (bandBuffers[2]);
    low.copyFrom (chunk);
    middle.copyFrom (chunk);

    // The other two bands are split at the high edge and pick up its phase shift; the low band
    // needs the same shift to add up with them.
    run (lowBandHighAllpass, low);
    run (lowBandLowpass, low);

    run (upperHighpass, middle);
    // The copy must precede the middle lowpass, which filters in place and would remove what the
    // high band needs.
    high.copyFrom (middle);
    run (middleBandLowpass, middle);

    run (highBandHighpass, high);

    ChannelLevels before;
    // Taken now because the compressor overwrites the middle band.
    if (measuresGainReduction)
        before = ChannelLevels::measure (middle, true);

    compressor.process (middle, middle);

    if (measuresGainReduction)
        publishGainReduction (gainReductionDb,
                              gainReductionBetween (before, ChannelLevels::measure (middle, true), true));

    auto sum = view (sumBuffer);
    sum.copyFrom (middle);
    if (!scListen)
        sum.add (low).add (high);

    // The gain acts on the wet sum only; the dry samples are already in the mixer.
    outputGain.process (juce::dsp::ProcessContextReplacing<float> (sum));
    chunk.copyFrom (sum);

    if (listeningForcesWet && scListen)
        mixer.setWetMixProportion (1.0f);

    mixer.mixWetSamples (chunk);
}
} // namespace orvane
