#include "framework/core/Parameters.h"

#include <cstdio>

namespace orvane::Parameters
{
namespace
{
/** Six significant digits in the general format, point as decimal separator. */
juce::String general (double number)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%g", number);
    return juce::String (text);
}

juce::String cutAtPoint (const juce::String& text)
{
    return text.upToFirstOccurrenceOf (".", false, false);
}
} // namespace

std::unique_ptr<juce::AudioParameterBool> makeSwitch (const juce::Identifier& id, int versionHint,
                                                      const juce::String& name, bool defaultOn)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID {id.toString(), versionHint}, name, defaultOn);
}

std::unique_ptr<MetaAudioParameterFloat> makeMacro (const juce::Identifier& id, int versionHint, float step,
                                                    float defaultValue, juce::String (*text) (float, int))
{
    return std::make_unique<MetaAudioParameterFloat> (juce::ParameterID{id.toString(), versionHint}, id.toString(),
                                                      juce::NormalisableRange<float> (0.0f, 1.0f, step), defaultValue,
                                                      textAttributes (text));
}

juce::AudioParameterFloatAttributes textAttributes (juce::String (*text) (float, int))
{
    return juce::AudioParameterFloatAttributes().withStringFromValueFunction (text);
}

juce::String percentText (float value, int)
{
    return cutAtPoint (general (value * 100.0f)) + "%";
}

juce::String lowFrequencyText (float value, int)
{
    return cutAtPoint (general (value * 86.0f + 33.0f)) + " Hz";
}

juce::String levelText (float value, int)
{
    return oneDecimalDbText (value * 24.0f - 12.0f);
}

juce::String oneDecimalDbText (float decibels)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.1f", static_cast<double> (decibels));
    return juce::String (text) + " dB";
}

//==============================================================================
PropertyClient::PropertyClient (juce::AudioProcessorValueTreeState& state, const juce::String& name)
    : parameters (state), propertyName (name)
{
    if (propertyName.isEmpty())
        return;

    parameters.state.addListener (this);
    value.addListener (this);

    const juce::Identifier id (propertyName);
    if (!parameters.state.hasProperty (id))
        parameters.state.setProperty (id, juce::String(), parameters.undoManager);
    value.referTo (parameters.state.getPropertyAsValue (id, parameters.undoManager));
}

PropertyClient::PropertyClient (juce::AudioProcessorValueTreeState& state, const juce::Identifier& name)
    : PropertyClient (state, name.toString())
{
}

PropertyClient::PropertyClient (juce::AudioProcessorValueTreeState& state, const char* name)
    : PropertyClient (state, juce::String (name))
{
}

PropertyClient::PropertyClient (juce::AudioProcessorValueTreeState& state, const juce::String& name,
                                std::function<void (juce::Value&)> callback)
    : PropertyClient (state, name)
{
    onChange = std::move (callback);
}

PropertyClient::~PropertyClient()
{
    parameters.state.removeListener (this);
    value.removeListener (this);
}

void PropertyClient::valueChanged (juce::Value& changed)
{
    if (changed.refersToSameSourceAs (value) && onChange)
        onChange (value);
}

void PropertyClient::valueTreeRedirected (juce::ValueTree&)
{
    if (propertyName.isEmpty())
        return;
    value.referTo (parameters.state.getPropertyAsValue (juce::Identifier (propertyName), parameters.undoManager));
}
} // namespace orvane::Parameters
