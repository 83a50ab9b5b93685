#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace norvelfx
{
/** The identifiers of the product's eight host parameters, in the product's own order. They are
    also the "id" attributes of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier blend, autoGain, input, output, spring, slap, bypass, oversampling;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

namespace Parameters
{
/** The eight host parameters in host order: "Bypass", "Oversampling", "AutoGain", "Blend",
    "Spring", "Slap", "Input", "Output". Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createCustomParameterLayout();
} // namespace Parameters

/** The ids a preset stores, in document order ("Bypass" before "Oversampling"). */
const juce::StringArray& presetParameterIds();

/** The 18 factory preset names in list order. */
const juce::StringArray& factoryPresetNames();
} // namespace norvelfx
