#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace fremble
{
/** The identifiers of the product's 15 host parameters. They are also the "id" attributes of the
    preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier bypass, autoGain, inGain, outGain, reverbOn, spring, plate, reverbAmount, loFiOn, loFiAmount,
        compressorOn, compressorAmount, blend, width, revType;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

namespace Parameters
{
/** The 15 host parameters in host order: "Bypass", "AutoGain", "ReverbOn" (plain switches),
    "Spring" (on) and "Plate" (off) as meta switches the host does not automate, "LoFiOn",
    "CompressorOn" (plain switches, on), then the eight floats "InGain", "OutGain" (decibel text),
    "ReverbAmount", "LoFiAmount", "CompressorAmount", "Blend", "Width" (percent text), all meta
    parameters over 0..1 in steps of 1e-7, and the choice "RevType" ("Spring", "Plate"). Version
    hint 0, no label. Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace Parameters

/** The ids a saved preset holds, in file order: every parameter except "Bypass", "Plate" before
    "Spring" and "RevType" seventh. */
const juce::StringArray& presetParameterIds();

/** The 50 factory preset titles in list order, "Default" first; each is the file name of an
    embedded preset without ".preset". */
const juce::StringArray& factoryPresetNames();
} // namespace fremble
