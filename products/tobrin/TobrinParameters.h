#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tobrin
{
/** The identifiers of the product's eleven host parameters, in the product's own order. They are
    also the "id" attributes of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier bypass, blend, frequency, drive, autoGain, input, output, resonance, punch, driveOn,
        oversampling;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

namespace Parameters
{
/** The eleven host parameters in host order: "Bypass", "AutoGain", "DriveOn", "Oversampling",
    "Punch", "Blend", "Input", "Output", "Frequency", "Resonance", "Drive". Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createCustomParameterLayout();
} // namespace Parameters

/** The ids a preset stores, in document order (every parameter but "Bypass"); the preset bar
    watches and writes exactly these. */
const juce::StringArray& presetParameterIds();

/** The factory preset titles: "Default", then the others in alphabetical order ignoring case.
    Each is the file name of an embedded preset without ".preset". */
const juce::StringArray& factoryPresetNames();
} // namespace tobrin
