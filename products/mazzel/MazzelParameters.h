#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace mazzel
{
/** The ids of Mazzel's sixteen host parameters (what states, presets and code use). */
struct ParameterIds
{
    static const juce::String Bypass, DriveOn, Drive, WidthOn, Width, InputGain, Oversampling, TruePeak, AutoGain,
        LowEnergyOn, HighEnergyOn, LowEnergyGain, HighEnergyGain, CrossOver, OutGain, GrValue;
};

namespace Parameters
{
/** The sixteen host parameters in host order: "Bypass", "True Peak", "Saturation On",
    "Saturation Amount", "Width On", "Width Amount", "Auto Gain", "LF On", "LF Gain", "HF On",
    "HF Gain", "Input Gain", "Oversampling", "CrossOver" (60..13000 Hz, centre 1000),
    "Outout Level" (-24..0 dB, centre -3) and the gain-reduction meter "Gain Reduction". */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The fourteen ids a preset stores, in document order ("Bypass" and "GrValue" never). */
const juce::StringArray& presetParameterIds();

/** The auto-gain inputs: a change of one of them schedules an auto-gain pass. */
const juce::StringArray& autoGainInputIds();
} // namespace Parameters
} // namespace mazzel
