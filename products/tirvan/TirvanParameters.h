#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tirvan
{
/** The identifiers of the product's nineteen host parameters. They are also the "id" attributes
    of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::String Bypass, Oversampling, low, mid, high, lowDriveOn, midDriveOn, highDriveOn, lowGain, midGain,
        highGain, lowFreq, midFreq, highFreq, lowDrive, midDrive, highDrive, MidSide, OutGain;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

namespace Parameters
{
/** The nineteen host parameters in host order: "Bypass", "Oversampling", "low", "mid", "high",
    the gains, frequencies and drive amounts of the three bands, the three drive switches,
    "MidSide" and "OutGain"; every one with version hint 0 and none a meta parameter. Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** v x 100 in single precision, cut before its decimal point, then "%" (0.2078 shows "20%"). */
juce::String percentText (float value, int maximumLength = 0);
/** v with one decimal place, then " dB" (-24 shows "-24.0 dB", 3.14 "3.1 dB"). */
juce::String decibelText (float value, int maximumLength = 0);
} // namespace Parameters

/** The eighteen ids a preset stores, in document order ("Bypass" is never among them). */
const juce::StringArray& presetParameterIds();

/** The six switches in the order of the chain's "OnMacro" numbers: "mid", "high", "low",
    "midDriveOn", "highDriveOn", "lowDriveOn". */
const juce::StringArray& switchParameterOrder();

/** The nine macros in the order of the chain's "Macro" numbers: frequency, drive, gain, each low
    to high. */
const juce::StringArray& macroParameterOrder();

/** The 41 factory preset titles in list order, "Default Tirvan" first. Each is the file name of
    an embedded preset without ".preset". */
const juce::StringArray& factoryPresetTitles();
} // namespace tirvan
