#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace mirret
{
/** The identifiers of the product's host parameters, in the order the product declares them.
    They are also the "id" attributes of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier bypass, autoGain, oversampling, blend, input, output, drive, wobble, compress, mirretType,
        home, studio, driveOn, compressorOn, wobbleOn;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

namespace Parameters
{
/** The fifteen host parameters in host order: "Bypass", "AutoGain", "Home", "Studio", "DriveOn",
    "CompressorOn", "WobbleOn", "Oversampling", "MirretType", "Blend", "Input", "Output", "Wobble",
    "Compress", "Drive". Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createCustomParameterLayout();
} // namespace Parameters

/** The ids a preset stores, in document order (every parameter but "Bypass"); the preset bar
    watches and writes exactly these. */
const juce::StringArray& presetParameterIds();

/** The factory preset titles: "Default", then the others in alphabetical order ignoring case.
    Each is the file name of an embedded preset without ".preset". */
const juce::StringArray& factoryPresetNames();
} // namespace mirret
