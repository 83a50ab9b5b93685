#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace drovil
{
/** The identifiers of the product's 23 host parameters. They are also the "id" attributes of the
    preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier bypass, midSideOn, gravity, glue, compOn, animalOn, clipOn, saturationOn, drovilType, blend,
        input, output, scf, msMatrix, thresh, attack, ratio, release, tapeTube, oversampling, grValue, autoGain, vuScale;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

/** The styles "DrovilType" chooses between, in choice order. */
const juce::StringArray& styleChoices();

/** The style indices of "DrovilType". */
enum Style
{
    glueStyle = 0,
    gravityStyle = 1
};

namespace Parameters
{
/** The 23 host parameters in host order: "Bypass", "AutoGain", "Gravity", "Glue", "Oversampling",
    "CompOn", "AnimalOn", "ClipOn", "SaturationOn", "MidSideOn", "VuScale", "DrovilType", "Blend",
    "Input", "Output", "SCF", "MSMatrix", "Thresh", "Attack", "Ratio", "Release", "TapeTube",
    "GrValue". Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createCustomParameterLayout();

/** The host texts of the ten knobs (value 0..1). "Whole" texts print the number with six
    significant digits and cut it before its decimal point. */
juce::String percentText (float value, int maximumLength = 0);      ///< x * 100, whole, "%"
juce::String inputDbText (float value, int maximumLength = 0);      ///< x * 24 - 12, one decimal, " dB"
juce::String outputDbText (float value, int maximumLength = 0);     ///< x * 12 - 12, one decimal, " dB"
juce::String hertzText (float value, int maximumLength = 0);        ///< x * 120 + 30, whole, " Hz"
juce::String thresholdDbText (float value, int maximumLength = 0);  ///< x * 23 - 23, one decimal, " dB"
juce::String attackMsText (float value, int maximumLength = 0);     ///< x * 369 + 26, whole, " ms"
juce::String releaseMsText (float value, int maximumLength = 0);    ///< x * 176 + 7, whole, " ms"
juce::String ratioText (float value, int maximumLength = 0);        ///< x * 6.8 + 1.2, one decimal
} // namespace Parameters

/** The ids a preset stores, in document order (every parameter but "Bypass" and "GrValue"); the
    preset bar watches and writes exactly these. */
const juce::StringArray& presetParameterIds();

/** The factory preset titles: "Default", then the others in case-insensitive alphabetical order.
    Each is the file name of an embedded preset without ".preset". */
const juce::StringArray& factoryPresetNames();
} // namespace drovil
