/*
 * Defines the Ekkart parameters, their value texts and the id and title lists for presets. The
 * layout takes its ids from the one shared ParameterIds object, while the preset list repeats them
 * as plain text, so a renamed id has to be changed in both places.
 */
#include "EkkartParameters.h"

#include "framework/core/Parameters.h"

namespace ekkart
{
namespace
{
/** Every parameter carries version hint 0. */
const orvane::Parameters::ParameterMaker make{0};

// All continuous parameters share one 0 to 1 range; only the text function gives a value its unit.
std::unique_ptr<juce::AudioParameterFloat> amount (const juce::Identifier& id, float defaultValue,
                                                   juce::String (*text) (float, int))
{
    return std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        make.idOf (id), id.toString(), juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f), defaultValue,
        orvane::Parameters::textAttributes (text));
}
} // namespace

ParameterIds::ParameterIds()
    : on ("On"), filterOn ("FilterOn"), widthOn ("WidthOn"), reverb ("Reverb"), blend ("Blend"), filter ("Filter"),
      width ("Width"), out ("Out")
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    // Built on the first call, so users do not depend on the order in which static objects are
    // initialised.
    static const ParameterIds ids;
    return ids;
}

juce::String Parameters::percentText (float value, int)
{
    const auto percent = value * 100.0f;
    // Six significant digits keep the float rounding of the product out of the text.
    return juce::String::formatted ("%g", static_cast<double> (percent)) + "%";
}

juce::String Parameters::decibelText (float value, int)
{
    // 0 gives -12 dB, the default 0.5 gives 0 dB and 1 gives +12 dB.
    const auto decibels = value * 24.0f - 12.0f;
    return juce::String (decibels, 1) + " dB";
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createParameterLayout()
{
    const auto& ids = parameterIds();

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The order of these calls is the order in which the host lists the parameters.
    layout.add (make.plainSwitch (ids.on, "On", true));
    layout.add (make.plainSwitch (ids.filterOn, "Filter On", true));
    layout.add (make.plainSwitch (ids.widthOn, "Width On", true));
    layout.add (amount (ids.reverb, 0.68f, percentText));
    layout.add (amount (ids.blend, 0.78f, percentText));
    layout.add (amount (ids.filter, 0.0f, percentText));
    layout.add (amount (ids.width, 0.55f, percentText));
    layout.add (amount (ids.out, 0.5f, decibelText));
    return layout;
}

const juce::StringArray& presetParameterIds()
{
    // Each string must equal an id in ParameterIds exactly; the compiler does not check it.
    static const juce::StringArray ids{"Reverb", "FilterOn", "Filter", "WidthOn", "Width", "Out", "Blend"};
    return ids;
}

const juce::StringArray& factoryPresetNames()
{
    static const juce::StringArray names{
        "Default",
        "Bass Twang - Insert",
        "Drum bus on ekkart - Insert",
        "Drum Reverb - Send",
        "Drum Room - Insert",
        "Guitar spank spring - Insert",
        "Guitars on ekkart spring - Insert",
        "Hipsters space - Send",
        "Keys wide sprinkle - Insert",
        "Snare Spring power - Insert",
        "Vibey Snare - Insert",
        "Piano Hall - Send",
        "Vocals from the 60s - Send",
        "Vocals 60s - Insert",
        "Acoustic Guitar Air - Insert",
    };
    return names;
}
} // namespace ekkart
