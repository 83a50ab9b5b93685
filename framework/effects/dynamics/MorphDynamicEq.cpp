/*
 * Runs one dynamic band in place, followed by the output gain and the dry/wet mix. Parameters
 * arrive by two routes: a dirty flag triggers a fresh look at the bound switches, for the on-state
 * and for listening to the detector, while pending values feed the band, gain and mixer. process
 * goes through both before it tests isOn, so a change already applies to the current block.
 */
#include "framework/effects/dynamics/MorphDynamicEq.h"

#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/effects/dynamics/EffectSwitchBinding.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
using namespace dynamics;

MorphDynamicEq::MorphDynamicEq (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    // Only the index is read here; the switch itself is looked up when onStateDirty is next taken.
    scListenIndex = readInt (ChainIds::ScListen);
    outputGain.setRampDurationSeconds (0.0);
    outputGain.setGainLinear (0.0f);
    mixer.setWetMixProportion (1.0f);
}

void MorphDynamicEq::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    band.prepare (spec);
    outputGain.prepare (spec);
    outputGain.setRampDurationSeconds (0.0);
    mixer.prepare (spec);
}

void MorphDynamicEq::reset()
{
    band.reset();
    outputGain.reset();
    mixer.reset();
}

void MorphDynamicEq::updateParameters()
{
    if (takeFlag (onStateDirty))
    {
        auto* sw = bindSwitch (switches, getOnMacroIndex());
        onSwitch.store (sw);
        // A bound Bypass parameter counts as on whatever its value. With no switch bound, isOn
        // keeps its last value.
        if (sw != nullptr)
            isOn = sw->paramID == ChainIds::Bypass.toString() || switchIsOn (*sw) || isHeldOn();

        followSwitch (switches, scListenIndex, scListenSwitch, scListen);
        // The band has its own flag, so the result of followSwitch has to be passed on.
        band.scListen = scListen;
    }

    if (const auto read = readPendingValues())
    {
        outputGain.setGainLinear (gainFromDb (readFloat (ChainIds::gain)));
        mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, readFloat (ChainIds::mix)));

        DynamicEqBand::Settings settings;
        settings.attack = readFloat (ChainIds::attack);
        settings.release = readFloat (ChainIds::release);
        settings.thresholdDb = readFloat (ChainIds::thresh);
        settings.frequency = readFloat (ChainIds::frequency);
        settings.quality = readFloat (ChainIds::resonance);
        settings.ratio = readFloat (ChainIds::ratio);
        band.setParameters (settings);
        // Raised after setParameters, so a display that sees it finds the new settings in place.
        parametersChanged.exchange (true);
    }
}

void MorphDynamicEq::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto& block = context.getOutputBlock();
    auto active = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t)spec.numChannels));

    forEachChunk (active, spec.maximumBlockSize,
                  [this] (juce::dsp::AudioBlock<float> chunk)
                  {
                      // Has to come before the band, which overwrites the chunk.
                      mixer.pushDrySamples (chunk);
                      band.process (chunk);
                      outputGain.process (juce::dsp::ProcessContextReplacing<float> (chunk));
                      mixer.mixWetSamples (chunk);
                  });

    // A non-finite value held in the band's state could carry over into the next block, so the
    // state is cleared here.
    if (!lastSamplesFinite (active))
    {
        band.reset();
        reset();
    }
}
} // namespace orvane
