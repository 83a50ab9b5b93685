#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zintor
{
/** The identifiers of the product's 32 host parameters. They are also the "id" attributes of the
    preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier bypass, eq1A, eq73, eq4A, eqType, eqOn, softGate, hardGate, gateType, gateOn, compFair, comp2A,
        comp76, compType, compOn, vuType, fxOn, spring, hall, fxType, oversampling, input, output, eqHigh, eqMid, eqLow,
        fx, gate, comp, width, blend, grValue;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

namespace Parameters
{
/** The 32 host parameters in host order: 16 switches, 5 choices, 10 knobs and "GrValue" (the
    gain-reduction read-out, -60..0 dB); every one with version hint 0. Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace Parameters

/** The 29 ids a preset stores, in document order; "Bypass", "VUType" and "GrValue" are not among them. */
const juce::StringArray& presetParameterIds();

/** The ten character switches, which the preset bar does not watch (their choices do). */
const juce::StringArray& characterSwitchIds();

/** The factory presets in list order, "Default" first: the keys (file names without ".preset",
    unique) and the titles shown for them (three "Kick", two "Snare" and two "Synth Bass"). */
const juce::StringArray& factoryPresetKeys();
const juce::StringArray& factoryPresetTitles();
} // namespace zintor
