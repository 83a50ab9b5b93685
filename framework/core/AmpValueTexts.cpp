/*
 * Turns normalised parameter values into the texts shown for them, and appends an amplifier's
 * parameters to a host layout. The number texts scale the value in float and pass it through one
 * shared truncation, so they agree on rounding and sign. The row methods add to the same layout in
 * call order, so the order of calls is the order of the parameters.
 */
#include "framework/core/AmpValueTexts.h"

#include <cmath>

namespace orvane::Parameters
{
juce::String cutTowardZero (double number)
{
    if (!std::isfinite (number))
        return "0";
    // The finite check has to come first, because converting infinity or NaN to an integer is
    // undefined.
    const auto whole = static_cast<long long> (std::trunc (number));
    // An integer zero carries no sign, so it is added by hand: plusMinusSixText at 0.49 gets about
    // -0.12 and shows "-0", while 0.5 shows "0".
    if (whole == 0 && number < 0.0)
        return "-0";
    return juce::String (whole);
}

juce::String tenthsText (float value, int)
{
    return cutTowardZero (static_cast<double> (value * 10.0f));
}

juce::String plusMinusSixText (float value, int)
{
    return cutTowardZero (static_cast<double> (value * 12.0f - 6.0f));
}

juce::String speedText (float value, int)
{
    return cutTowardZero (static_cast<double> (value * 340.0f + 60.0f)) + " ms";
}

juce::String bypassText (bool value, int)
{
    return value ? "Effect Off" : "Effect On";
}
//==============================================================================
const juce::StringArray& microphoneChoices()
{
    // Built once on first use, so the returned reference stays valid for later callers.
    static const juce::StringArray choices{"Condenser", "Dynamic"};
    return choices;
}

void AmpParameterRows::bypass (const juce::Identifier& id, bool shownAsEffect)
{
    // Both forms start with bypass off; only the name and the texts differ.
    if (shownAsEffect)
        layout.add (std::make_unique<NoAutomationAudioParameterBool> (
            make.idOf (id), "Effect", false,
            juce::AudioParameterBoolAttributes().withStringFromValueFunction (bypassText)));
    else
        layout.add (std::make_unique<NoAutomationAudioParameterBool> (make.idOf (id), id.toString(), false));
}

void AmpParameterRows::plainSwitch (const juce::Identifier& id, const juce::String& name, bool defaultOn)
{
    layout.add (make.plainSwitch (id, name, defaultOn));
}

void AmpParameterRows::metaSwitch (const juce::Identifier& id, const juce::String& name, bool defaultOn)
{
    layout.add (std::make_unique<MetaAudioParameterBool> (make.idOf (id), name, defaultOn));
}

void AmpParameterRows::microphone (const juce::Identifier& id, const juce::String& name)
{
    layout.add (std::make_unique<ChoiceParameter> (make.idOf (id), name, microphoneChoices(), 0));
}

void AmpParameterRows::coarseKnob (const juce::Identifier& id, float defaultValue, juce::String (*text) (float, int))
{
    layout.add (make.macro (id, coarseStep, defaultValue, text));
}

void AmpParameterRows::fineKnob (const juce::Identifier& id, float defaultValue, juce::String (*text) (float, int))
{
    layout.add (make.macro (id, fineStep, defaultValue, text));
}
} // namespace orvane::Parameters
