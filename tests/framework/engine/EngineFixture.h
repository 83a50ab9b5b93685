#pragma once

#include "framework/core/MacroChainEssentials.h"
#include "framework/core/MorphableEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace orvane::test
{
/** Product parameter lists (macros, switches, choices, group switches) that a chain or a lone
    effect can be built on, owned by the fixture. Switch 1 is named "Bypass" like a product's. */
struct ChainParameters
{
    explicit ChainParameters (int numMacros = 4, int numSwitches = 4, int numChoices = 2, int numGroupSwitches = 2)
    {
        for (int i = 0; i < numMacros; ++i)
            macros.add (own (new juce::AudioParameterFloat (juce::ParameterID ("M" + juce::String (i), 1), "M",
                                                            juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f)));
        for (int i = 0; i < numSwitches; ++i)
            switches.add (own (new juce::AudioParameterBool (
                juce::ParameterID (i == 0 ? "Bypass" : "Switch" + juce::String (i - 1), 1), "S", false)));
        for (int i = 0; i < numChoices; ++i)
            choices.add (own (new juce::AudioParameterChoice (juce::ParameterID ("Router" + juce::String (i), 1), "C",
                                                              juce::StringArray{"A", "B", "C", "D", "E"}, 0)));
        for (int i = 0; i < numGroupSwitches; ++i)
            groupSwitches.add (
                own (new juce::AudioParameterBool (juce::ParameterID ("FX" + juce::String (i), 1), "G", true)));

        essentials.macros = &macros;
        essentials.floats = &floats;
        essentials.switches = &switches;
        essentials.choices = &choices;
        essentials.groupSwitches = &groupSwitches;
        essentials.analogers = &analogers;
        essentials.lfos = &lfos;
        essentials.modulation.setOscillators (&lfos);
    }

    /** Moves a parameter as the host would (value 0..1), notifying its listeners. */
    static void set (juce::RangedAudioParameter* parameter, float normalisedValue)
    {
        parameter->setValueNotifyingHost (normalisedValue);
    }

    template <typename P> P* own (P* parameter)
    {
        owned.emplace_back (parameter);
        return parameter;
    }

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> owned;
    juce::Array<juce::AudioParameterFloat*> macros, floats;
    juce::Array<juce::AudioParameterBool*> switches, groupSwitches;
    juce::Array<juce::AudioParameterChoice*> choices;
    juce::OwnedArray<Analoger> analogers;
    juce::OwnedArray<ModulationOscillator> lfos;
    MacroChainEssentials essentials;
};

/** A value tree parsed from XML text (invalid tree for bad XML). */
inline juce::ValueTree parseTree (const juce::String& xml)
{
    if (auto element = juce::parseXML (xml))
        return juce::ValueTree::fromXml (*element);
    return {};
}

/** Runs one block of the given buffer through an effect. */
inline void processBlock (MorphableEffect& effect, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);
    effect.process (juce::dsp::ProcessContextReplacing<float> (block));
}
} // namespace orvane::test

#include "framework/core/MacroChain.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane::test
{
/** A chain built from an inline chain definition the way the plug-in core builds one: trees
    assigned, one drift source per "Analoger", built, group switches linked, deferred mode left
    (unless asked to stay deferred). */
struct ChainHarness
{
    explicit ChainHarness (const juce::String& xml, bool endDeferredMode = true, MacroChain::Options options = {})
        : document (parseTree (xml)), chain (parameters.macros, parameters.floats, parameters.switches,
                                             parameters.choices, parameters.groupSwitches, options)
    {
        if (auto effects = document.getChildWithName (ChainIds::Effects); effects.isValid())
            chain.effectsTree = effects;
        if (auto studio = document.getChildWithName (ChainIds::StudioTree); studio.isValid())
            chain.studioTree = studio;
        const auto view = document.getChildWithName (ChainIds::PluginViewTree);
        for (const auto& analoger : view.getChildWithName (ChainIds::Analogers))
            chain.analogers.add (new Analoger (analoger));

        chain.buildChain (false);
        chain.linkGroupSwitches (view);
        if (endDeferredMode)
            chain.setDeferredUpdates (false);
    }

    /** Prepares every effect, the mixer and the switches, as the plug-in core's prepareToPlay does. */
    void prepare (double sampleRate = 48000.0, int blockSize = 512, int channels = 2)
    {
        chain.prepare ({sampleRate, static_cast<juce::uint32> (blockSize), static_cast<juce::uint32> (channels)});
    }

    /** Runs the effects with these indices, in this order, on the buffer. */
    void run (juce::AudioBuffer<float>& buffer, std::initializer_list<int> order)
    {
        for (const auto index : order)
            processBlock (*chain.effects[index], buffer);
    }

    ChainParameters parameters;
    juce::ValueTree document;
    MacroChain chain;
};

/** A chain definition whose "Effects" hold one effect of the given type, switched by "OnMacro" 1,
    at the whole mix, with the given attribute (a file it names, say) set. */
inline juce::String singleEffectChain (const juce::Identifier& type, const juce::Identifier& attribute,
                                       const juce::var& value)
{
    juce::ValueTree document ("Chain"), effects (ChainIds::Effects), effect (ChainIds::Effect);
    effect.setProperty (ChainIds::Type, type.toString(), nullptr);
    effect.setProperty (ChainIds::OnMacro, 1, nullptr);
    effect.setProperty (ChainIds::mix, 1.0f, nullptr);
    effect.setProperty (attribute, value, nullptr);
    effects.appendChild (effect, nullptr);
    document.appendChild (effects, nullptr);
    return document.toXmlString();
}

/** A buffer whose every sample is the given value. */
inline juce::AudioBuffer<float> constantBuffer (int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, samples);
    return buffer;
}
} // namespace orvane::test
