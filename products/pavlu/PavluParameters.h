#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace pavlu
{
/** The identifiers of the product's fourteen host parameters, in the product's own order. They
    are also the "id" attributes of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier bypass, sustain, gainType, gain1, gain2, gain3, gain4, output, tone, blend, width,
        oversampling, boost, switch6;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

/** The drive branches "GainType" chooses between, in choice order. */
const juce::StringArray& gainTypeChoices();

namespace Parameters
{
/** The fourteen host parameters in host order: "Bypass", "Gain1" to "Gain4", "Oversampling",
    "Boost" (shown as "Pre Boost"), "Switch6", "GainType" (shown as "Gain Type"), "Blend",
    "Sustain", "Output", "Tone", "Width"; every one with version hint 0. Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createCustomParameterLayout();

/** v x 12 - 6 with one decimal place, then " dB" (Sustain, Tone): 0.04 gives "-5.5 dB". */
juce::String plusMinusSixDbText (float value, int maximumLength = 0);
} // namespace Parameters

/** The ids a preset stores, in document order (every parameter but "Bypass" and "Switch6"); the
    preset bar watches and writes exactly these. */
const juce::StringArray& presetParameterIds();

/** The 80 factory preset names in list order, "Default" first. */
const juce::StringArray& factoryPresetNames();
} // namespace pavlu
