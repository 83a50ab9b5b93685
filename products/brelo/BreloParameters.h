#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brelo
{
/** The identifiers of the product's sixteen host parameters, in the product's own order. They
    are also the "id" attributes of the preset documents and of the state's PARAM elements. */
struct ParameterIds
{
    ParameterIds();
    ~ParameterIds();

    const juce::Identifier blend, gain, reverb, input, output, treble, mid, bass, speed, intensity, bypass, condenser,
        dynamic, microphone, oversampling, bright;
};

/** One shared copy, built when first used. */
const ParameterIds& parameterIds();

/** The cabinets "Microphone" chooses between, in choice order. */
const juce::StringArray& microphoneChoices();

namespace Parameters
{
/** The sixteen host parameters in host order: "Bypass" (shown as "Effect"), "Oversampling",
    "Condenser", "Dynamic", "Bright", "Microphone", "Blend", "Gain", "Reverb", "Input", "Output",
    "Treble", "Mid", "Bass", "Speed", "Intensity". Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createCustomParameterLayout();

/** A number cut toward zero at its decimal point, as the value texts show it: 2.9 gives "2",
    -2.9 gives "-2", -0.4 gives "-0", 0 gives "0". A non-finite number reads as 0. */
juce::String cutTowardZero (double number);

/** v x 10 cut toward zero, no unit (Gain, Reverb, Intensity): 0.26 gives "2". */
juce::String tenthsText (float value, int maximumLength = 0);
/** v x 12 - 6 cut toward zero, no unit (Treble, Mid, Bass): 0.26 gives "-2". */
juce::String plusMinusSixText (float value, int maximumLength = 0);
/** v x 340 + 60 cut toward zero, then " ms" (Speed): 60 ms to 400 ms. */
juce::String speedText (float value, int maximumLength = 0);
/** "Effect Off" while "Bypass" is on, "Effect On" while it is off. */
juce::String bypassText (bool value, int maximumLength = 0);
} // namespace Parameters

/** The ids a preset stores, in document order (every parameter but "Bypass"); the preset bar
    watches and writes exactly these. */
const juce::StringArray& presetParameterIds();

/** The 28 factory preset names in list order. Each is the file name of an embedded preset
    without its final ".preset" ("Vibe.preset" is embedded as "Vibe.preset.preset"). */
const juce::StringArray& factoryPresetNames();
} // namespace brelo
