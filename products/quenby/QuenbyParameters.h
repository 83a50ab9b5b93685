#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quenby
{
/** The identifiers of the product's ten host parameters, in the product's own order. They are
    also the "id" attributes of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier bypass, input, output, tone, blend, mode, speed, markType, prePostType, oversampling;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

/** The choice lists of "Mode", "Speed", "MarkType" and "PrePostType", in choice order. */
const juce::StringArray& modeChoices();
const juce::StringArray& speedChoices();
const juce::StringArray& markChoices();
const juce::StringArray& prePostChoices();

namespace Parameters
{
/** The ten host parameters in host order: "Bypass", "Oversampling", "Blend", "Input", "Output",
    "Tone", "Mode", "Speed", "MarkType" (shown as "Mark"), "PrePostType" (shown as "Pre/Post").
    Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createCustomParameterLayout();

/** The input knob's text: 36 x v - 24 with one decimal place, then " dB" (0.65 shows "-0.6 dB"). */
juce::String inputLevelText (float value, int maximumLength = 0);
} // namespace Parameters

/** The ids a preset stores, in document order (every parameter but "Bypass"); the preset bar
    watches and writes exactly these. */
const juce::StringArray& presetParameterIds();

/** The factory preset titles in the preset list's order, "Default" first. Each is the file name
    of an embedded preset without ".preset". */
const juce::StringArray& factoryPresetNames();
} // namespace quenby
