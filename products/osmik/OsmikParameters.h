#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace osmik
{
/** The identifiers of the product's sixteen host parameters. They are also the "id" attributes of
    the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier bypass, reel, cassette, type, autoGain, oversampling, gritOn, wowOn, flutterOn, input,
        output, grit, wow, flutter, blend, width;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

namespace Parameters
{
/** The sixteen host parameters in host order: "Bypass", "Reel", "Cassette", "AutoGain",
    "Oversampling", "GritOn", "WowOn", "FlutterOn", "Type", then the seven knobs "Input", "Output",
    "Grit", "Wow", "Flutter", "Blend", "Width" (0..1 in steps of 1e-7, "Input" and "Output" in dB,
    the others in percent); every one with version hint 0. Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace Parameters

/** The ids a preset stores, in document order: every parameter but "Bypass". */
const juce::StringArray& presetParameterIds();

/** The factory preset titles in list order, "Default" first. Each is the file name of an embedded
    preset without ".preset". */
const juce::StringArray& factoryPresetNames();
} // namespace osmik
