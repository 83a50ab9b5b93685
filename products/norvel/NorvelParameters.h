#pragma once

#include "framework/core/AmpValueTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace norvel
{
/** The identifiers of the product's thirteen host parameters, in the product's own order. They
    are also the "id" attributes of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier blend, tone, gain, spring, slap, autoGain, input, output, microphone, bypass, condenser,
        dynamic, oversampling;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

/** The cabinets "Microphone" chooses between, in choice order. */
using orvane::Parameters::microphoneChoices;

namespace Parameters
{
/** The thirteen host parameters in host order: "Bypass", "Oversampling", "AutoGain", "Condenser",
    "Dynamic", "Microphone", "Blend", "Tone", "Gain", "Spring", "Slap", "Input", "Output"; every
    name equals its id. Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createCustomParameterLayout();

/** v x 12 - 6 with one decimal place, then " dB" (Tone): 0.26 gives "-2.9 dB". */
juce::String plusMinusSixDbText (float value, int maximumLength = 0);
} // namespace Parameters

/** The ids the preset bar watches and writes, in document order (every preset parameter but
    "Bypass", which the factory presets carry with an empty value). */
const juce::StringArray& presetParameterIds();

/** The 28 factory preset names in list order, each the file name of an embedded preset without
    ".preset". */
const juce::StringArray& factoryPresetNames();
} // namespace norvel
