#pragma once

#include "framework/core/AmpValueTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brelo
{
/** The identifiers of the product's sixteen host parameters, in the product's own order. They
    are also the "id" attributes of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier blend, gain, reverb, input, output, treble, mid, bass, speed, intensity, bypass, condenser,
        dynamic, microphone, oversampling, bright;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

/** The cabinets "Microphone" chooses between, in choice order. */
using orvane::Parameters::microphoneChoices;

namespace Parameters
{
/** The sixteen host parameters in host order: "Bypass" (shown as "Effect"), "Oversampling",
    "Condenser", "Dynamic", "Bright", "Microphone", "Blend", "Gain", "Reverb", "Input", "Output",
    "Treble", "Mid", "Bass", "Speed", "Intensity". Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createCustomParameterLayout();

/** The amplifiers' value texts, shared with the effect products (framework/core/AmpValueTexts.h). */
using orvane::Parameters::bypassText;
using orvane::Parameters::cutTowardZero;
using orvane::Parameters::plusMinusSixText;
using orvane::Parameters::speedText;
using orvane::Parameters::tenthsText;
} // namespace Parameters

/** The ids a preset stores, in document order (every parameter but "Bypass"); the preset bar
    watches and writes exactly these. */
const juce::StringArray& presetParameterIds();

/** The 28 factory preset names in list order. Each is the file name of an embedded preset
    without its final ".preset" ("Vibe.preset" is embedded as "Vibe.preset.preset"). */
const juce::StringArray& factoryPresetNames();
} // namespace brelo
