#include "framework/core/Parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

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

/** Float rounding of the range's mapping: a few units in the last place of the larger of its ends. */
float floatRounding (const juce::NormalisableRange<float>& stepped)
{
    return 8.0f * std::numeric_limits<float>::epsilon() * std::max (std::abs (stepped.start), std::abs (stepped.end));
}

/** How far a mapped value may lie from a step and still be taken as that step: a thousandth of
    the step, or float rounding of the mapping (floatRounding) where that is more, so that a step
    set through its normalised value (a preset, a default, the editor's drag) is used exactly, not
    a hair beside it. None for a step too fine to tell from rounding. */
float roundingAroundSteps (const juce::NormalisableRange<float>& stepped)
{
    const auto rounding = std::max (1.0e-3f * stepped.interval, floatRounding (stepped));
    return stepped.interval > 0.0f && rounding <= 0.05f * stepped.interval ? rounding : 0.0f;
}

/** The range with its own mapping but no snapping: a value is only held inside start..end, and
    taken as a step only where it lies within roundingAroundSteps of one. */
juce::NormalisableRange<float> withoutSnapping (const juce::NormalisableRange<float>& stepped)
{
    const auto rounding = roundingAroundSteps (stepped);
    juce::NormalisableRange<float> held (
        stepped.start, stepped.end,
        [stepped, rounding] (float, float, float normalised)
        {
            const auto plain = stepped.convertFrom0to1 (normalised);
            if (rounding <= 0.0f)
                return plain;
            const auto step = stepped.snapToLegalValue (plain);
            return std::abs (plain - step) <= rounding ? step : plain;
        },
        [stepped] (float, float, float plain) { return stepped.convertTo0to1 (plain); },
        [] (float start, float end, float plain) { return end <= start ? start : juce::jlimit (start, end, plain); });
    held.interval = stepped.interval;
    held.skew = stepped.skew;
    held.symmetricSkew = stepped.symmetricSkew;
    return held;
}

// juce::AudioParameterFloat holds its plain value in a private member that only its own snapping
// setter writes; a continuous float writes it unsnapped. An explicit template instantiation may
// name a private member, which gives the member's pointer here and nowhere else.
struct PlainValueTag
{
    using Member = std::atomic<float> juce::AudioParameterFloat::*;
    friend Member plainValueMember (PlainValueTag);
};

template <PlainValueTag::Member member> struct PlainValueAccess
{
    friend PlainValueTag::Member plainValueMember (PlainValueTag) { return member; }
};

template struct PlainValueAccess<&juce::AudioParameterFloat::value>;
} // namespace

//==============================================================================
ContinuousAudioParameterFloat::ContinuousAudioParameterFloat (const juce::ParameterID& parameterId,
                                                              const juce::String& parameterName,
                                                              juce::NormalisableRange<float> stepped,
                                                              float defaultValue,
                                                              const juce::AudioParameterFloatAttributes& attributes)
    : juce::AudioParameterFloat (parameterId, parameterName, withoutSnapping (stepped), defaultValue, attributes),
      steppedRange (std::move (stepped)), stringFromValue (attributes.getStringFromValueFunction())
{
    held.store (juce::jlimit (0.0f, 1.0f, convertTo0to1 (get())));
}

ContinuousAudioParameterFloat::ContinuousAudioParameterFloat (const juce::ParameterID& parameterId,
                                                              const juce::String& parameterName, float minimum,
                                                              float maximum, float defaultValue)
    : ContinuousAudioParameterFloat (parameterId, parameterName,
                                     juce::NormalisableRange<float> (minimum, maximum, 0.01f), defaultValue)
{
}

void ContinuousAudioParameterFloat::setValue (float newValue)
{
    if (!std::isfinite (newValue))
        return;
    newValue = juce::jlimit (0.0f, 1.0f, newValue);
    held.store (newValue);
    holdPlainValueOf (newValue);
}

bool ContinuousAudioParameterFloat::setValueNotifyingHostIfStill (float expected, float desired)
{
    if (!std::isfinite (desired))
        return false;
    desired = juce::jlimit (0.0f, 1.0f, desired);
    if (!held.compare_exchange_strong (expected, desired))
        return false;
    holdPlainValueOf (desired);
    sendValueChangedMessageToListeners (desired);
    return true;
}

void ContinuousAudioParameterFloat::holdPlainValueOf (float normalisedValue)
{
    // Two threads' writes may store the normalised value and the plain one in opposite orders; each
    // writer stores the plain value until it finds the normalised value unchanged after its store,
    // so the plain value stored last is that of the normalised value held last.
    auto& plainValue = this->*plainValueMember (PlainValueTag{});
    for (;;)
    {
        const auto plain = range.convertFrom0to1 (normalisedValue);
        plainValue.store (plain);
        const auto now = held.load();
        if (now == normalisedValue)
        {
            valueChanged (plain);
            return;
        }
        normalisedValue = now;
    }
}

float ContinuousAudioParameterFloat::snappingTolerance() const noexcept
{
    return std::max (roundingAroundSteps (steppedRange), floatRounding (steppedRange));
}

juce::String ContinuousAudioParameterFloat::getText (float normalisedValue, int maximumLength) const
{
    const auto plain = snappedToStep (convertFrom0to1 (normalisedValue));
    if (stringFromValue != nullptr)
        return stringFromValue (plain, maximumLength);

    // juce::AudioParameterFloat's own text: as many decimals as the step has, at most 7.
    int decimals = 7;
    if (steppedRange.interval > 0.0f)
    {
        if (std::abs (steppedRange.interval - std::floor (steppedRange.interval)) == 0.0f)
            decimals = 0;
        else
        {
            auto digits = std::abs (juce::roundToInt (steppedRange.interval * 1.0e7f));
            for (; digits % 10 == 0 && decimals > 0; digits /= 10)
                --decimals;
        }
    }
    const juce::String text (plain, decimals);
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

float ContinuousAudioParameterFloat::getValueForText (const juce::String& text) const
{
    return TypedText::valueForText (*this, steppedRange, text);
}

std::optional<float> hostValueToSave (const juce::RangedAudioParameter& parameter, float savedPlain)
{
    if (dynamic_cast<const ContinuousAudioParameterFloat*> (&parameter) == nullptr)
        return std::nullopt;
    const auto value = parameter.getValue();
    if (parameter.convertTo0to1 (savedPlain) == value)
        return std::nullopt;
    return value;
}

std::optional<float> hostValueToRestore (const juce::RangedAudioParameter& parameter, const juce::var& plain,
                                         const juce::var& hostValue)
{
    if (dynamic_cast<const ContinuousAudioParameterFloat*> (&parameter) == nullptr || hostValue.isVoid()
        || plain.isVoid())
        return std::nullopt;
    const auto value = static_cast<double> (hostValue);
    const auto plainValue = static_cast<double> (plain);
    if (!std::isfinite (value) || value < 0.0 || value > 1.0 || !std::isfinite (plainValue))
        return std::nullopt;
    // Compared in the parameter's own units: near the flat end of a skewed range a step spans a
    // wide stretch of normalised values, and every one of them belongs to the plain value saved.
    const auto& continuous = static_cast<const ContinuousAudioParameterFloat&> (parameter);
    const auto fromHost = parameter.convertFrom0to1 (static_cast<float> (value));
    if (std::abs (static_cast<double> (fromHost) - plainValue) > static_cast<double> (continuous.snappingTolerance()))
        return std::nullopt;
    return static_cast<float> (value);
}

bool setValueNotifyingHostIfDifferent (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    if (parameter.getValue() == normalisedValue)
        return false;
    parameter.setValueNotifyingHost (normalisedValue);
    return true;
}

float snapToStep (const juce::RangedAudioParameter& parameter, float plainValue)
{
    if (const auto* continuous = dynamic_cast<const ContinuousAudioParameterFloat*> (&parameter))
        return continuous->snappedToStep (plainValue);
    return parameter.getNormalisableRange().snapToLegalValue (plainValue);
}

void stepSliderDrag (juce::Slider& slider, const juce::RangedAudioParameter* parameter)
{
    const auto* continuous = dynamic_cast<const ContinuousAudioParameterFloat*> (parameter);
    if (continuous == nullptr)
        return;

    // The mapping a slider attachment gives the slider, with the parameter's steps as its snapping.
    const auto held = continuous->getNormalisableRange();
    juce::NormalisableRange<double> stepped (
        held.start, held.end,
        [held] (double, double, double normalised)
        { return static_cast<double> (held.convertFrom0to1 (static_cast<float> (normalised))); },
        [held] (double, double, double plain)
        { return static_cast<double> (held.convertTo0to1 (static_cast<float> (plain))); },
        [continuous] (double, double, double plain)
        { return static_cast<double> (continuous->snappedToStep (static_cast<float> (plain))); });
    stepped.interval = held.interval;
    stepped.skew = held.skew;
    stepped.symmetricSkew = held.symmetricSkew;
    slider.setNormalisableRange (stepped);
}

std::unique_ptr<juce::AudioParameterBool> makeSwitch (const juce::Identifier& id, int versionHint,
                                                      const juce::String& name, bool defaultOn)
{
    return std::make_unique<SwitchParameter> (juce::ParameterID {id.toString(), versionHint}, name, defaultOn);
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
