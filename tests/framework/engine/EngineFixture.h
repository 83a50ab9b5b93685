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
            macros.add (own (new juce::AudioParameterFloat (juce::ParameterID ("M" + juce::String (i), 1), "M", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f)));
        for (int i = 0; i < numSwitches; ++i)
            switches.add (own (new juce::AudioParameterBool (juce::ParameterID (i == 0 ? "Bypass" : "Switch" + juce::String (i - 1), 1), "S", false)));
        for (int i = 0; i < numChoices; ++i)
            choices.add (own (new juce::AudioParameterChoice (juce::ParameterID ("Router" + juce::String (i), 1), "C",
                                                              juce::StringArray { "A", "B", "C", "D", "E" }, 0)));
        for (int i = 0; i < numGroupSwitches; ++i)
            groupSwitches.add (own (new juce::AudioParameterBool (juce::ParameterID ("FX" + juce::String (i), 1), "G", true)));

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

    template <typename P>
    P* own (P* parameter)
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
