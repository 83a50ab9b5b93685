#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ekkart
{
/** The identifiers of the product's eight host parameters, in host order. They are also the "id"
    attributes of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier on, filterOn, widthOn, reverb, blend, filter, width, out;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

namespace Parameters
{
/** The eight host parameters in host order: "On", "FilterOn", "WidthOn" (switches, on), then
    "Reverb", "Blend", "Filter", "Width", "Out" (0 to 1 in steps of 0.01); plain JUCE parameters,
    version hint 0, no label. Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** v x 100 in its shortest form (at most six significant digits), then "%" (0.57 shows "57%"). */
juce::String percentText (float value, int maximumLength = 0);
/** v x 24 - 12 with one decimal, then " dB" (0.66 shows "3.8 dB"). */
juce::String decibelText (float value, int maximumLength = 0);
} // namespace Parameters

/** The ids a preset stores, in document order; "On" is never among them. */
const juce::StringArray& presetParameterIds();

/** The factory preset titles in list order, "Default" first; each is the file name of an embedded
    preset without ".preset". */
const juce::StringArray& factoryPresetNames();
} // namespace ekkart
