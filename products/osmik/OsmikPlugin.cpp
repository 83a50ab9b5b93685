/*
 * Runs the audio side of the tape effect: a chain of effects inside a dry/wet mix, with one
 * section that can be cross-faded in and out. Construction fills the options and then runs the
 * framework's protocol; prepareToPlay writes the switches, lets the core prepare and sizes the
 * fade buffer. Each block rewrites the enable and oversampling flags, takes the chain lock if it
 * is free, updates drift and latency, and sends the buffer through the effects in index order. The
 * gritGain ramp links these steps: it decides whether the grit effects stay enabled and how much
 * of them is heard.
 */
#include "OsmikPlugin.h"

#include "OsmikBinaryData.h"
#include "OsmikParameters.h"

#include "framework/effects/dynamics/MorphCompressor.h"
#include "framework/effects/filters/MorphEQ.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "framework/effects/saturation/WaveShaperStage.h"
#include "framework/identifiers/ChainIds.h"

namespace osmik
{
OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    chainOptions.timerPeriodMs = 50;
    chainOptions.driftClock = orvane::DriftClock::analogerPeriod;
    // Room for the worst case: all three saturations oversampled at once.
    chainOptions.dryWetLatencyCapacity =
        static_cast<int> (saturations.size()) * orvane::waveshapers::WaveShapers::maximumWetLatency;

    orvane::PresetManager::Options presetOptions;
    presetOptions.titleProperty = ChainIds::Name;
    // The presets never store "Bypass": a load always plays the preset.
    presetOptions.resetToDefaultWhenUnnamed = {parameterIds().bypass.toString()};
    // The options have to be complete before this call. Because it is made from this constructor's
    // body, virtual calls inside it reach this class's overrides.
    runConstructionProtocol ({OsmikBinaryData::namedResourceList, OsmikBinaryData::originalFilenames,
                              OsmikBinaryData::namedResourceListSize, &OsmikBinaryData::getNamedResource},
                             Parameters::createParameterLayout, chainName, factoryPresetNames(),
                             std::move (presetOptions));
}

OrvanePlugin::~OrvanePlugin() = default;

// The order of both lists fixes the switch and macro numbers, so "Reel" is switch 2 and "Input" is
// macro 2; reordering them changes what each number refers to. An id that is missing or of another
// type yields a null pointer.
void OrvanePlugin::bindParameters()
{
    const auto& ids = parameterIds();
    const auto boolean = [this] (const juce::Identifier& id)
    { return dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id.toString())); };

    for (const auto* id : {&ids.bypass, &ids.reel, &ids.cassette, &ids.wowOn, &ids.flutterOn})
        switchParameters.add (boolean (*id));
    for (const auto* id : {&ids.blend, &ids.input, &ids.output, &ids.grit, &ids.wow, &ids.flutter, &ids.width})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
    gritOnParameter = boolean (ids.gritOn);
}

void OrvanePlugin::connectParameters()
{
    // "Type" alone drives "Reel" and "Cassette"; the switches never write it back.
    const auto& ids = parameterIds();
    setupToggleChoice (ids.reel.toString(), ids.cassette.toString(), ids.type.toString(), {});

    // The factor counts doublings: 2 gives 2 x 2 = four times the sample rate.
    for (const auto index : saturations)
        if (auto* saturation = saturationAt (index))
            saturation->setOversampledStageFactor (oversamplingFactor);
}

// Null before the chain exists and when the effect at that index is of another type, so callers
// test the result.
orvane::MorphDistortionWithOS* OrvanePlugin::saturationAt (int index) const noexcept
{
    return chain != nullptr ? dynamic_cast<orvane::MorphDistortionWithOS*> (chain->getEffect (index)) : nullptr;
}

void OrvanePlugin::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // Both written before the core's prepare, whose latency update counts the saturations by them.
    writeOversampling (oversamplingParameter != nullptr && oversamplingParameter->get());
    // Without the parameter the stage counts as on, the same fallback as in processBlock.
    const auto gritOn = gritOnParameter == nullptr || gritOnParameter->get();
    // Sets the ramp length, 4800 samples at 48 kHz. Setting current and target value together then
    // leaves the ramp at rest, so playback starts without a fade.
    gritGain.reset (sampleRate, gritFadeSeconds);
    gritGain.setCurrentAndTargetValue (gritOn ? 1.0f : 0.0f);
    writeGritEnables (gritOn);

    CommonOrvanePlugin::prepareToPlay (sampleRate, maximumBlockSize);

    // Follows the core's prepare because the sizes come from processSpec. The memory is reserved
    // here so that a fade needs no allocation for its copy on the audio thread.
    gritBuffer.setSize (static_cast<int> (processSpec.numChannels), static_cast<int> (processSpec.maximumBlockSize));
    gritBuffer.clear();
}

bool OrvanePlugin::isGritEnabled (int index) const noexcept
{
    if (index < firstGritEffect || index > lastGritEffect || chain == nullptr)
        return false;

    // Each effect type has its own flag, so the three types are tried in turn.
    auto* effect = chain->getEffect (index);
    if (auto* saturation = dynamic_cast<orvane::MorphDistortionWithOS*> (effect))
        return saturation->processingEnabled.load();
    if (auto* equaliser = dynamic_cast<orvane::MorphEQ*> (effect))
        return equaliser->processingEnabled.load();
    if (auto* compressor = dynamic_cast<orvane::MorphCompressor*> (effect))
        return compressor->processingEnabled.load();
    return false;
}

void OrvanePlugin::writeGritEnables (bool enabled) noexcept
{
    if (chain == nullptr)
        return;

    // The effect list is fixed once the chain is built, so reaching into it is safe from any thread.
    for (int index = firstGritEffect; index <= lastGritEffect; ++index)
    {
        auto* effect = chain->getEffect (index);
        if (auto* saturation = dynamic_cast<orvane::MorphDistortionWithOS*> (effect))
            saturation->processingEnabled.store (enabled);
        else if (auto* equaliser = dynamic_cast<orvane::MorphEQ*> (effect))
            equaliser->processingEnabled.store (enabled);
        else if (auto* compressor = dynamic_cast<orvane::MorphCompressor*> (effect))
            compressor->processingEnabled.store (enabled);
    }
}

void OrvanePlugin::writeOversampling (bool oversample) noexcept
{
    for (const auto index : saturations)
        if (auto* saturation = saturationAt (index))
            saturation->oversamplingRequested.store (oversample);
}

// The saturations run one after another in the chain, so their delays add up. An index without a
// saturation adds nothing.
int OrvanePlugin::computeLatencySamples()
{
    int latency = 0;
    for (const auto index : saturations)
        if (const auto* saturation = saturationAt (index))
            latency += saturation->getLatencySamplesToCome();
    return latency;
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    if (chain == nullptr)
        return;

    // The grit stage stays enabled for as long as it can be heard.
    gritGain.setTargetValue (gritOnParameter == nullptr || gritOnParameter->get() ? 1.0f : 0.0f);
    // Covers both ends of the fade. At switch-on the ramp is already running while its value is
    // still 0; at switch-off the flags stay on until the ramp has come to rest at 0.
    writeGritEnables (gritGain.isSmoothing() || gritGain.getCurrentValue() > 0.0f);
    writeOversampling (oversamplingParameter != nullptr && oversamplingParameter->get());

    // The channels were already cleared and the mono input copied by the core's first step.
    const juce::ScopedTryLock chainLock (chain->chainLock);
    // The audio thread does not wait for the lock: if it is taken, the buffer stays as it is and
    // the fade does not advance in this block.
    if (!chainLock.isLocked())
        return;

    for (auto* analoger : chain->analogers)
        analoger->advanceBlock();
    updateLatency();

    // JUCE skips gain and copy work on a buffer flagged as clear, so the flag is dropped before
    // the effects run.
    buffer.setNotClear();
    // The dry signal is taken before the input gain and mixed back after the output gain, so
    // neither gain acts on it.
    pushDry (buffer);
    processEffect (inputGain, buffer);
    tapChannelRms (buffer, inputMeter);

    // Runs effects 1 to 3; the grit stage covers 4 to 9, and the loop after it starts at 10.
    for (int index = inputGain + 1; index < firstGritEffect; ++index)
        processEffect (index, buffer);
    processGritStage (buffer);
    for (int index = lastGritEffect + 1; index < chain->getNumEffects(); ++index)
        processEffect (index, buffer);

    mixWet (buffer);
    tapChannelRms (buffer, outputMeter);
}

void OrvanePlugin::processGritStage (juce::AudioBuffer<float>& buffer)
{
    // At rest the stage runs in place: at full gain it is heard whole, and at zero gain
    // processBlock has already cleared its enable flags.
    if (!gritGain.isSmoothing())
    {
        for (int index = firstGritEffect; index <= lastGritEffect; ++index)
            processEffect (index, buffer);
        return;
    }

    // Fading: the stage runs on a copy, which is cross-faded with the block as a smooth step.
    const auto channels = juce::jmin (buffer.getNumChannels(), gritBuffer.getNumChannels());
    const auto samples = juce::jmin (buffer.getNumSamples(), gritBuffer.getNumSamples());
    for (int ch = 0; ch < channels; ++ch)
        gritBuffer.copyFrom (ch, 0, buffer, ch, 0, samples);
    // Refers to gritBuffer's memory instead of owning samples, cut to the length of this block.
    juce::AudioBuffer<float> wet (gritBuffer.getArrayOfWritePointers(), channels, samples);
    for (int index = firstGritEffect; index <= lastGritEffect; ++index)
        processEffect (index, wet);

    for (int i = 0; i < samples; ++i)
    {
        // The limit catches small overshoots from repeated float additions. The curve below eases
        // in and out: v = 0.25 gives 0.0625 x 2.5 = 0.156, and v = 0.5 gives 0.5.
        const auto v = juce::jlimit (0.0f, 1.0f, gritGain.getNextValue());
        const auto share = v * v * (3.0f - 2.0f * v);
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* out = buffer.getWritePointer (ch);
            out[i] += share * (wet.getSample (ch, i) - out[i]);
        }
    }
    // The ramp also counts samples beyond the copy's length, so the fade keeps its 0.1 s.
    if (samples < buffer.getNumSamples())
        gritGain.skip (buffer.getNumSamples() - samples);
}
} // namespace osmik
