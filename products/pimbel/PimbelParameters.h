#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace pimbel
{
/** The identifiers of the product's 21 host parameters, in host order. They are also the "id"
    attributes of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::String bypass, inGain, autoGain, single, chorusOn, chorusIntensity, echoOn, echoMode, sonsOn, delayMix,
        delayIntensity, repeatRate, reverbOn, reverbAmount, bass, treble, noiseAmount, blendAmount, outGain, widthOn,
        width;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

namespace Parameters
{
/** The 21 host parameters in host order (Bypass first, Width last), each named as its id,
    version hint 0, no label. InGain, OutGain and AutoGain are meta parameters the host does not
    automate. Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** value x 100 with no decimals (shortest form), then "%": 0.5 shows "50%". */
juce::String percentText (float value, int maximumLength = 0);
/** 10^(value / 10) x 100 cut to an integer, then "%": -3 shows "50%", -0.6 "87%". */
juce::String intensityPercentText (float value, int maximumLength = 0);
/** value x 12 with one decimal, then " dB": 0.5 shows "6.0 dB". */
juce::String toneDecibelText (float value, int maximumLength = 0);
/** value with one decimal, then " dB". */
juce::String gainDecibelText (float value, int maximumLength = 0);
/** value - 20 with one decimal, then " dB": -36 shows "-56.0 dB". */
juce::String noiseDecibelText (float value, int maximumLength = 0);
} // namespace Parameters

/** The gain of a level in dB: 10^(dB / 20) above -100 dB, exactly 0 at or below it. */
float gainOfDecibels (float decibels) noexcept;

/** The ids a preset stores, in document order (every parameter but Bypass, "Width" before "WidthOn"). */
const juce::StringArray& presetParameterIds();

/** The 40 factory preset titles in list order, "Default" first; each is the file name of an
    embedded preset without ".preset". */
const juce::StringArray& factoryPresetNames();
} // namespace pimbel
