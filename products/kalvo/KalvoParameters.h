#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kalvo
{
/** The identifiers of the product's sixteen host parameters, in the product's own order. They
    are also the "id" attributes of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier bypass, analog, modern, round, subOn, mojoOn, clipType, blend, autoGain, input, output, mojo,
        sub, midSide, oversampling, vuType;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

/** The voicings "ClipType" chooses between, in choice order, and the needle meter's sources. */
const juce::StringArray& styleChoices();
const juce::StringArray& meterChoices();

namespace Parameters
{
/** The sixteen host parameters in host order: "Bypass", "AutoGain", "Analog", "Modern", "Round",
    "Oversampling", "SubOn", "MojoOn", "ClipType", "VUType", "Blend", "Input", "Output", "Mojo",
    "Sub", "MidSide". Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createCustomParameterLayout();

/** The output knob's text: 24 x v - 24 with one decimal place, then " dB" (1 shows "0.0 dB"). */
juce::String outputLevelText (float value, int maximumLength = 0);
} // namespace Parameters

/** The ids a preset stores, in document order (every parameter but "Bypass"); the preset bar
    watches and writes exactly these. */
const juce::StringArray& presetParameterIds();

/** The factory preset titles: "Default", then the others in the order of the embedded files.
    Each is the file name of an embedded preset without ".preset". */
const juce::StringArray& factoryPresetNames();
} // namespace kalvo
