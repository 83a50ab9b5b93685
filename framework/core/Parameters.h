#pragma once

#include "framework/core/TypedText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace orvane::Parameters
{
/** A continuous float that keeps the value the host sets.

    A plain juce::AudioParameterFloat snaps every value to its range's interval when it is set, so
    a host that sets 0.183856 reads back, and the plug-in uses and saves, the nearest step (and
    the host is never told). This one holds the normalised value exactly as it was set (getValue
    returns it bit for bit) and uses the plain value it maps to, off the step grid or not, with one
    exception: a plain value less than a thousandth of a step from a step (or within float rounding
    of the range's ends, where that is more; never for a step too fine to tell from rounding) is
    used as that step, so that a step set through its normalised value (a preset, a default, the
    editor's drag) is used exactly. A saved state holds the plain value in use and, where that
    would not bring the value back exactly (a value used as a step, or one a float plain value
    cannot carry), the normalised value beside it (hostValueToSave), so that a restored state gives
    the host back the value it set. The interval stays in getNormalisableRange() as it is, but
    only the text (getText shows the value at its nearest step, a typed text lands on a step) and
    the editor's drag (stepSliderDrag) keep to it. Hosts are shown no step count for a continuous
    float, so they never snap either. */
class ContinuousAudioParameterFloat : public juce::AudioParameterFloat
{
public:
    ContinuousAudioParameterFloat (const juce::ParameterID& parameterId, const juce::String& parameterName,
                                   juce::NormalisableRange<float> steppedRange, float defaultValue,
                                   const juce::AudioParameterFloatAttributes& attributes = {});
    /** Over minimum..maximum in steps of 0.01, as juce::AudioParameterFloat's short form. */
    ContinuousAudioParameterFloat (const juce::ParameterID& parameterId, const juce::String& parameterName,
                                   float minimum, float maximum, float defaultValue);

    /** Exactly the normalised value last set (the default's until then). Any thread. */
    float getValue() const override { return held.load (std::memory_order_relaxed); }
    /** Holds the value clamped to 0..1; a value that is not finite is ignored. Any thread (the
        host's automation runs it on the audio thread): no allocation. */
    void setValue (float newValue) override;
    /** As setValueNotifyingHost (the value held, then the host and the listeners told of it), only
        if the parameter still holds exactly `expected` (normalised) at the write: a compare and
        set, so a value another thread sets in between stands. True if the value was set. Any
        thread: atomics only. */
    bool setValueNotifyingHostIfStill (float expected, float desired);
    /** The text of the plain value at its nearest step. */
    juce::String getText (float normalisedValue, int maximumLength) const override;
    /** The normalised value of a typed text, at its nearest step (TypedText::valueForText); the
        current value for a text that is no value. Message thread. */
    float getValueForText (const juce::String& text) const override;

    /** A plain value moved to the nearest value of the step grid (the range as the product gave it). */
    float snappedToStep (float plainValue) const { return steppedRange.snapToLegalValue (plainValue); }

    /** How far apart (in plain units) two plain values may lie and still be one value to the
        parameter: the distance within which a value is used as its step, or float rounding of the
        range's ends where that is more. */
    float snappingTolerance() const noexcept;

private:
    /** Stores the plain value of the normalised one just held, and again that of any value another
        thread held meanwhile, so the plain value is that of the value held last. */
    void holdPlainValueOf (float normalisedValue);

    juce::NormalisableRange<float> steppedRange;
    std::function<juce::String (float, int)> stringFromValue;
    std::atomic<float> held { 0.0f };
};

/** A JUCE parameter that reads a typed text (the host's "type a value", a slider's text box) as
    the value whose own shown text it is, or the value whose shown number it is nearest
    (TypedText::valueForText): every text getText shows reads back to its value, in any case and
    spacing, with or without its unit; text that is no value leaves the value where it is. JUCE's
    own parsers know only their default texts ("On", a choice's name as written). */
template <class JuceParameter> struct ReadsShownText : public JuceParameter
{
    using JuceParameter::JuceParameter;

    /** Message thread. */
    float getValueForText (const juce::String& text) const override
    {
        return TypedText::valueForText (*this, this->getNormalisableRange(), text);
    }
};

/** A switch: its own texts ("On"/"Off" or those of its attributes) read back. */
using SwitchParameter = ReadsShownText<juce::AudioParameterBool>;
/** A choice: its names read back in any case and spacing (a number to the name it is nearest). */
using ChoiceParameter = ReadsShownText<juce::AudioParameterChoice>;
/** A whole number, shown through its attributes' text. */
using IntParameter = ReadsShownText<juce::AudioParameterInt>;
/** A float that snaps to its steps (a mode held as a number). */
using SteppedParameterFloat = ReadsShownText<juce::AudioParameterFloat>;

/** The attribute of a saved parameter entry ("PARAM", beside its plain "value") that holds a
    continuous float's normalised value where the plain value would not bring it back exactly. */
inline constexpr const char* hostValueAttribute = "hostValue";

/** The normalised value a saved entry of the parameter carries beside its plain value: the value
    held, for a continuous float whose plain value `savedPlain` does not map back to it exactly;
    nothing otherwise (any other parameter, a value the plain value brings back). */
std::optional<float> hostValueToSave (const juce::RangedAudioParameter& parameter, float savedPlain);

/** The normalised value a restored entry gives the parameter instead of its plain value's: the
    entry's host value when the parameter is a continuous float and the host value is a finite
    number in 0..1 whose own plain value lies within the parameter's snapping tolerance of the
    entry's plain value (a host value left beside a plain value edited since is not taken);
    nothing otherwise. */
std::optional<float> hostValueToRestore (const juce::RangedAudioParameter& parameter, const juce::var& plain,
                                         const juce::var& hostValue);

/** A plain value at the parameter's nearest step (for any other parameter, its range's own
    snapping): for a value the plug-in computes for itself and keeps to the step, such as an
    automatic gain. Any thread, no allocation. */
float snapToStep (const juce::RangedAudioParameter& parameter, float plainValue);

/** Sets a normalised value, notifying the host, only where the parameter doesn't hold it already:
    a value it holds would reach the host for nothing (a link's or timer's write of what a preset or
    the host already set). True when it wrote. Any thread the parameter may be written from. */
bool setValueNotifyingHostIfDifferent (juce::AudioProcessorParameter& parameter, float normalisedValue);

/** Makes a slider attached to a continuous float (through a juce::SliderParameterAttachment or
    the tree's SliderAttachment, created before this call) step as the parameter's range steps
    when it is dragged, while the parameter keeps any value the host sets. Other parameters leave
    the slider as it is. Message thread. */
void stepSliderDrag (juce::Slider& slider, const juce::RangedAudioParameter* parameter);

/** A host parameter that moves many values (a macro knob): a meta parameter, automatable unless
    `automatable` is cleared before the parameter is handed to the host. */
struct MetaAudioParameterFloat : public ContinuousAudioParameterFloat
{
    using ContinuousAudioParameterFloat::ContinuousAudioParameterFloat;

    bool isAutomatable() const override { return automatable; }
    bool isMetaParameter() const override { return true; }

    bool automatable = true;
};

/** A switch that changes other values: a meta parameter the host does not automate, unless
    `automatable` is set before the parameter is handed to the host. */
struct MetaAudioParameterBool : public SwitchParameter
{
    using SwitchParameter::SwitchParameter;

    bool isAutomatable() const override { return automatable; }
    bool isMetaParameter() const override { return true; }

    bool automatable = false;
};

/** A switch the host does not automate (not a meta parameter). */
struct NoAutomationAudioParameterBool : public SwitchParameter
{
    using SwitchParameter::SwitchParameter;

    bool isAutomatable() const override { return false; }
};

/** A float the host does not automate (not a meta parameter). */
struct NoAutomationAudioParameterFloat : public ContinuousAudioParameterFloat
{
    using ContinuousAudioParameterFloat::ContinuousAudioParameterFloat;

    bool isAutomatable() const override { return false; }
};

/** A plain switch: a SwitchParameter with that id, version hint, name and default. */
std::unique_ptr<juce::AudioParameterBool> makeSwitch (const juce::Identifier& id, int versionHint,
                                                      const juce::String& name, bool defaultOn);

/** A macro knob: a MetaAudioParameterFloat over 0..1 in the given step, named by its id, showing
    the given text. */
std::unique_ptr<MetaAudioParameterFloat> makeMacro (const juce::Identifier& id, int versionHint, float step,
                                                    float defaultValue, juce::String (*text) (float, int));

/** Float attributes that show the value through the given value-to-text function. */
juce::AudioParameterFloatAttributes textAttributes (juce::String (*text) (float, int));

/** Builds one product's host parameters, every one with the product's version hint. */
struct ParameterMaker
{
    juce::ParameterID idOf (const juce::Identifier& id) const { return {id.toString(), versionHint}; }
    /** makeSwitch with the product's version hint. */
    std::unique_ptr<juce::AudioParameterBool> plainSwitch (const juce::Identifier& id, const juce::String& name,
                                                           bool defaultOn) const
    {
        return makeSwitch (id, versionHint, name, defaultOn);
    }
    /** makeMacro with the product's version hint. */
    std::unique_ptr<MetaAudioParameterFloat> macro (const juce::Identifier& id, float step, float defaultValue,
                                                    juce::String (*text) (float, int)) const
    {
        return makeMacro (id, versionHint, step, defaultValue, text);
    }

    int versionHint = 0;
};

/** Value-to-text functions of the macro knobs (value 0..1, as the host shows it). */
/** v x 100 cut before its decimal point, then "%" (0.175 shows as "17%"). */
juce::String percentText (float value, int maximumLength = 0);
/** v x 86 + 33 cut before its decimal point, then " Hz" (33 Hz to 119 Hz). */
juce::String lowFrequencyText (float value, int maximumLength = 0);
/** v x 24 - 12 with one decimal place, then " dB" (-12.0 dB to 12.0 dB). */
juce::String levelText (float value, int maximumLength = 0);
/** Decibels with one decimal place (printf "%.1f", no "+" sign), then " dB": -6.25 gives "-6.2 dB". */
juce::String oneDecimalDbText (float decibels);

/** Binds one named property of the plug-in's state tree (a value that is not a host parameter,
    such as the current preset name) to a callback, and keeps the binding when the host or the
    preset manager replaces the whole state. Creates the property (empty text) when the state lacks
    it. Message thread. */
struct PropertyClient : public juce::Value::Listener, public juce::ValueTree::Listener
{
    PropertyClient (juce::AudioProcessorValueTreeState& state, const juce::String& name);
    PropertyClient (juce::AudioProcessorValueTreeState& state, const juce::Identifier& name);
    PropertyClient (juce::AudioProcessorValueTreeState& state, const char* name);
    /** Also sets onChange (called whenever the property changes and when the state is replaced). */
    PropertyClient (juce::AudioProcessorValueTreeState& state, const juce::String& name,
                    std::function<void (juce::Value&)> callback);
    ~PropertyClient() override;

    void valueChanged (juce::Value& changed) override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    /** The state tree was replaced: binds to the property of the same name in the new tree. */
    void valueTreeRedirected (juce::ValueTree&) override;

    std::function<void (juce::Value&)> onChange;
    juce::Value value;
    juce::AudioProcessorValueTreeState& parameters;
    juce::String propertyName;

    JUCE_DECLARE_NON_COPYABLE (PropertyClient)
};
} // namespace orvane::Parameters
