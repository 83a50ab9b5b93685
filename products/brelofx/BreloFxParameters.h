#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brelofx
{
/** The identifiers of the product's nine host parameters, in the product's own order. They are
    also the "id" attributes of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier blend, reverb, autoGain, input, output, speed, intensity, bypass, oversampling;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

namespace Parameters
{
/** The nine host parameters in host order: "Bypass" (shown as "Effect"), "Oversampling",
    "AutoGain", "Blend", "Reverb", "Input", "Output", "Speed", "Intensity". Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createCustomParameterLayout();
} // namespace Parameters

/** The ids a preset stores, in document order (every parameter but "Bypass"). */
const juce::StringArray& presetParameterIds();

/** The 20 factory preset names in list order ("Keys Tremolo(1)" has no document). */
const juce::StringArray& factoryPresetNames();
} // namespace brelofx
