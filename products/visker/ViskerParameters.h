#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace visker
{
/** The identifiers of the product's thirteen host parameters, in the product's own order. They
    are also the "id" attributes of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier bypass, sync, input, output, depth, filter, feedback, rate, width, filterOn, dummyOn, blend,
        autoGain;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

namespace Parameters
{
/** The thirteen host parameters in host order: "Bypass", "FilterOn", "AutoGain", "Sync",
    "DummyOn", "Blend", "Input", "Output", "Depth", "Feedback", "Filter", "Rate", "Width"; every
    one with version hint 0. Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createCustomParameterLayout();

/** The filter knob's text: the whole part of v x 5450 + 50, then " Hz" (0.5 shows "2775 Hz"). */
juce::String filterHertzText (float value, int maximumLength = 0);
/** The rate knob's text: v x 0.95 + 0.05 with two decimal places, then " Hz" (0.17 shows "0.21 Hz"). */
juce::String rateHertzText (float value, int maximumLength = 0);
} // namespace Parameters

/** The ids a preset stores, in document order; "Bypass", "Sync" and "DummyOn" are not among them. */
const juce::StringArray& presetParameterIds();

/** The factory preset titles in list order, "Default" first. Each is the file name of an embedded
    preset without ".preset" (two of them end in a space). */
const juce::StringArray& factoryPresetNames();
} // namespace visker
