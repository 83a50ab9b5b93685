#pragma once

#include "framework/core/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace yuvik
{
/** The product's identifier set, in preset-document order ("OverSampling" names no host
    parameter: it is only an entry of the preset documents). */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier bypass, overSampling, inGain, autoGain, speed, ratio, mode, outGain, blendAmount, width,
        grValue;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

namespace Parameters
{
/** The skew that puts a range's mid-travel at `centre`: ln 0.5 / ln((centre - start) / (end - start)). */
float skewForCentre (float start, float end, float centre) noexcept;

/** The ten host parameters in host order: "Bypass", "AutoGain", "InGain", "OutGain", "Mode",
    "Ratio", "Speed", "BlendAmount", "Width", "GrValue". Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** A gain's text: one decimal, then " dB" ("-5.0 dB"). */
juce::String decibelText (float value, int maximumLength);
/** A proportion's text: value x 100 in up to six significant digits, then "%" ("50%"). */
juce::String percentText (float value, int maximumLength);
} // namespace Parameters

/** The mode choices, in choice order. */
const juce::StringArray& modeChoices();

/** The ids a preset stores, in document order: every id of the set but "Bypass" and "GrValue". */
const juce::StringArray& presetParameterIds();

/** The factory presets in list order, "Default" first. */
const juce::StringArray& factoryPresetNames();
} // namespace yuvik
