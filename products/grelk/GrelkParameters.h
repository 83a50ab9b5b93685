#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace grelk
{
/** The identifier strings of Grelk's eighteen host parameters. */
struct ParameterIds
{
    ParameterIds();

    juce::String bypass, overSampling, preDrive, postDrive, time, preDelay, highPass, lowPass, gate, preDriveOn,
        postDriveOn, timeOn, gateOn, gateLocation, filterOn, preDelayOn, outGain, blendAmount;
};

/** The identifiers, built once. Any thread. */
const ParameterIds& parameterIds();

/** The choices of "GateLocation": "PRE", "BOTH", "POST" (index 0, 1, 2). */
const juce::StringArray& gateLocationChoices();

/** The seventeen parameters a preset document stores, in document order (all but "Bypass"). */
const juce::StringArray& savedParameterIds();

/** The factory presets in list order: "Default", then the 47 titles. */
const juce::StringArray& factoryPresetNames();

namespace Parameters
{
/** The eighteen host parameters in host order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** value x 100 with up to six significant digits, then "%" (0.333 shows as "33.3%"). */
juce::String percentText (float value, int maximumLength = 0);
/** 140 + 3860 x value truncated, then " ms" (140 ms to 4000 ms). */
juce::String timeText (float value, int maximumLength = 0);
/** "HP: ", 41 + 2459 x value truncated, "Hz". */
juce::String highPassText (float value, int maximumLength = 0);
/** "LP: ", 1000 + 11000 x value truncated, "Hz". */
juce::String lowPassText (float value, int maximumLength = 0);
/** The value with one decimal, then " dB". */
juce::String gainDecibelText (float value, int maximumLength = 0);
} // namespace Parameters
} // namespace grelk
