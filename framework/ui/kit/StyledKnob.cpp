/*
 * Builds value-box knobs from a style record, and a variant that reports to a shared read-out. The
 * style settles the drawing and the text at construction and the layout in resized(). In the
 * variant, the mouse handlers run the base behaviour first, then hide the box and publish either
 * the knob's id or an update through the shared value; the owner can answer by asking for
 * currentText().
 */
#include "framework/ui/kit/StyledKnob.h"

#include "framework/ui/kit/CtrlClickFlag.h"

#include <cmath>

namespace orvane
{
StyledKnobWithTextBox::StyledKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                              float minimum, float maximum, const KnobStyle& knobStyle)
    : OrvaneRotaryKnobWithTextBox (tree, parameterId, minimum, maximum), style (knobStyle)
{
    // A null name and an empty one both select the vector ring.
    if (style.filmStrip != nullptr && *style.filmStrip != 0)
    {
        setKnobImage (style.filmStrip);
    }
    else
    {
        knob->plainLookAndFeel.arcColour = style.ringColour;
        knob->setLookAndFeel (&knob->plainLookAndFeel);
    }

    // The formatter goes in before the refresh, otherwise the box would keep text made without it.
    if (style.valueText != nullptr)
        textBox.textFromValue = style.valueText;
    textBox.refreshText();
}

void StyledKnobWithTextBox::resized()
{
    knob->setBounds (style.knobBounds);
    textBox.setBounds (style.textBoxBounds);
    hitArea = style.hitArea.isEmpty() ? style.knobBounds : style.hitArea;
}

// With 0 decimals, 2.5 prints as "2" and 3.5 as "4" under the default rounding mode; the integer
// cast keeps a decimal point out of the text.
juce::String styledKnobText (float value, int decimals, const juce::String& unit, const juce::String& prefix)
{
    const auto number = decimals > 0 ? juce::String (value, decimals)
                                     : juce::String (static_cast<long long> (std::nearbyint (value)));
    return prefix + number + " " + unit;
}

OrvaneRotaryKnobWithTextBoxAndTooltip::OrvaneRotaryKnobWithTextBoxAndTooltip (
    juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, const KnobStyle& knobStyle,
    float minValue, float maxValue, int decimals, const juce::String& unit, juce::Value& sharedActiveControl)
    : StyledKnobWithTextBox (tree, parameterId, minValue, maxValue, knobStyle), controlId (parameterId)
{
    // From here on, assigning activeControl writes the owner's shared value. The formatter set
    // below replaces any text function from the style.
    activeControl.referTo (sharedActiveControl);
    textBox.textFromValue = [decimals, unit] (float v) { return styledKnobText (v, decimals, unit); };
    textBox.refreshText();
}

OrvaneRotaryKnobWithTextBoxAndTooltip::~OrvaneRotaryKnobWithTextBoxAndTooltip()
{
    activeControl.referTo (juce::Value());
}

// Formats the parameter's value afresh, so it does not depend on the hidden box being up to date.
// Without a parameter it formats the display value for 0.
juce::String OrvaneRotaryKnobWithTextBoxAndTooltip::currentText() const
{
    const auto* parameter = textBox.getParameter();
    const auto normalised = parameter != nullptr ? static_cast<const juce::RangedAudioParameter*> (parameter)->getValue() : 0.0f;
    return textBox.textFromValue != nullptr ? textBox.textFromValue (textBox.displayValueFor (normalised))
                                            : juce::String();
}

// The id stays the same during a drag, so the update is sent explicitly; it is synchronous, and
// listeners run before the mouse handler returns.
void OrvaneRotaryKnobWithTextBoxAndTooltip::announce()
{
    // Listeners of a Value hear of every update it sends, even an unchanged one: the read-out
    // follows the knob while it moves.
    activeControl.getValueSource().sendChangeMessage (true);
}

void OrvaneRotaryKnobWithTextBoxAndTooltip::mouseEnter (const juce::MouseEvent& event)
{
    StyledKnobWithTextBox::mouseEnter (event);
    textBox.setVisible (false);
    activeControl = controlId;
}

// An empty id tells the owner that no knob is under the pointer.
void OrvaneRotaryKnobWithTextBoxAndTooltip::mouseExit (const juce::MouseEvent& event)
{
    StyledKnobWithTextBox::mouseExit (event);
    textBox.setVisible (false);
    textBox.refreshText();
    activeControl = juce::String();
}

// While CtrlClickFlag is set the base class does not see the press, but the read-out is still
// updated.
void OrvaneRotaryKnobWithTextBoxAndTooltip::mouseDown (const juce::MouseEvent& event)
{
    if (! CtrlClickFlag::isSet())
        StyledKnobWithTextBox::mouseDown (event);
    textBox.setVisible (false);
    announce();
}

// The base class handles the movement first, so that listeners of the announcement read the new
// value.
void OrvaneRotaryKnobWithTextBoxAndTooltip::mouseDrag (const juce::MouseEvent& event)
{
    StyledKnobWithTextBox::mouseDrag (event);
    announce();
}

void OrvaneRotaryKnobWithTextBoxAndTooltip::mouseWheelMove (const juce::MouseEvent& event,
                                                            const juce::MouseWheelDetails& wheel)
{
    StyledKnobWithTextBox::mouseWheelMove (event, wheel);
    announce();
}

} // namespace orvane
