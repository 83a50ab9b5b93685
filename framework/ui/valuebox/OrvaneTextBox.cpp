/*
 * Keeps an editable text field and one float parameter in step. A parameter change arrives in
 * parameterChanged, is handed over as an asynchronous update, and ends in refreshText, which turns
 * the parameter's value into a 0 to 1 position, maps that onto the display range and formats it.
 * Return runs the other way: commitText parses the text, maps the number back to a position and
 * sends it to the host as one gesture. Both directions share minValue and maxValue, so changing
 * either changes what is shown and what a typed number means.
 */
#include "framework/ui/valuebox/OrvaneTextBox.h"

#include "framework/ui/kit/EmbeddedTypeface.h"
#include "framework/ui/valuebox/ValueTextFormats.h"

#include <cmath>

namespace orvane
{
OrvaneTextBoxLookAndFeel::OrvaneTextBoxLookAndFeel()
{
    // Without an embedded typeface the LookAndFeel_V4 default font stays in use.
    if (auto typeface = loadEmbeddedTypeface())
        setDefaultSansSerifTypeface (typeface);
}

juce::Rectangle<float> OrvaneTextBoxLookAndFeel::fieldFor (int editorWidth, int editorHeight)
{
    // A 52 x 31 editor gives a field of 48 x 20 at (2, 2): 52 - 4, and 31 - 4 - 7. The clamps keep
    // a very small editor at size zero instead of a negative one.
    const auto width = juce::jmax (editorWidth - 4, 0);
    const auto height = juce::jmax (juce::jmax (editorHeight - 4, 0) - 7, 0);
    return {2.0f, 2.0f, static_cast<float> (width), static_cast<float> (height)};
}

void OrvaneTextBoxLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (fieldFor (editor.getWidth(), editor.getHeight()), 5.0f);
}

void OrvaneTextBoxLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (fieldFor (editor.getWidth(), editor.getHeight()), 5.0f, 2.0f);
}

//==============================================================================
OrvaneTextBox::OrvaneTextBox (juce::AudioProcessorValueTreeState& treeToUse, const juce::Identifier& id, float minimum,
                              float maximum, juce::Colour caretColour)
    : OrvaneTextBox (treeToUse, id.toString(), minimum, maximum, caretColour)
{
}

OrvaneTextBox::OrvaneTextBox (juce::AudioProcessorValueTreeState& treeToUse, const juce::String& id, float minimum,
                              float maximum, juce::Colour caretColour)
    : minValue (minimum), maxValue (maximum), tree (treeToUse), parameterId (id), editor (maximumLength)
{
    addAndMakeVisible (editor);

    // An unknown id, or a parameter that is not an AudioParameterFloat, leaves the pointer null.
    // The box then registers no listener, and refreshing or committing leaves text and parameter
    // as they are.
    if (parameterId.isNotEmpty())
        parameter = dynamic_cast<juce::AudioParameterFloat*> (tree.getParameter (parameterId));

    editor.setMultiLine (false);
    editor.setJustification (juce::Justification::centredTop);
    editor.setColour (juce::CaretComponent::caretColourId, caretColour);
    editor.setSelectAllWhenFocused (true);
    editor.onReturnKey = [this] { commitText(); };

    setLookAndFeel (&lookAndFeel);

    if (parameter != nullptr)
        tree.addParameterListener (parameterId, this);
}

OrvaneTextBox::~OrvaneTextBox()
{
    // The listener goes first, so that no further change can queue an update after the pending one
    // is cancelled. The look-and-feel is detached last because the member is destroyed before the
    // Component base, which must not keep pointing at it.
    if (parameter != nullptr)
        tree.removeParameterListener (parameterId, this);
    cancelPendingUpdate();
    setLookAndFeel (nullptr);
}

float OrvaneTextBox::displayValueFor (float normalisedValue) const noexcept
{
    // Linear and not clamped: 0.25 on a range of 20 to 100 gives 40.
    return minValue + (maxValue - minValue) * normalisedValue;
}

std::optional<float> OrvaneTextBox::normalisedValueFor (float displayValue) const noexcept
{
    // A reversed range is valid, since only a width of zero is refused: on 100 to 0 the width is
    // -100, and 25 gives 0.75.
    const auto width = maxValue - minValue;
    if (!std::isfinite (width) || width == 0.0f || !std::isfinite (displayValue))
        return std::nullopt;

    // A large number over a tiny width can overflow the float, so the quotient is checked as well
    // as its inputs.
    const auto proportion = (displayValue - minValue) / width;
    if (!std::isfinite (proportion))
        return std::nullopt;

    // Numbers outside the range land at its nearer end: 150 on 0 to 100 gives 1.
    return juce::jlimit (0.0f, 1.0f, proportion);
}

std::optional<float> OrvaneTextBox::parseNumber (const juce::String& text)
{
    const auto typed = parseTypedNumber (text);
    if (!typed.has_value())
        return std::nullopt;

    // A number beyond any float stays one beyond the box's range (it lands at that end).
    const auto value = static_cast<float> (juce::jlimit (-1.0e30, 1.0e30, *typed));
    return std::isfinite (value) ? std::optional<float> (value) : std::nullopt;
}

void OrvaneTextBox::refreshText()
{
    if (parameter == nullptr || !textFromValue)
        return;

    // get() is in the parameter's own units, so convertTo0to1 first applies the parameter's range,
    // including any skew. Sending no notification keeps a refresh from looking like an edit by the
    // user.
    editor.setText (textFromValue (displayValueFor (parameter->convertTo0to1 (parameter->get()))),
                    juce::dontSendNotification);
}

void OrvaneTextBox::commitText()
{
    const auto typed = parseNumber (editor.getText());
    const auto proportion = typed.has_value() ? normalisedValueFor (*typed) : std::nullopt;

    if (parameter == nullptr || !proportion.has_value())
    {
        // Nothing usable was typed: show the value in force again.
        refreshText();
        editor.giveAwayKeyboardFocus();
        return;
    }

    // The begin and end calls bracket the change, so that a host recording automation sees one
    // complete edit. They must stay paired.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (*proportion);
    parameter->endChangeGesture();

    editor.giveAwayKeyboardFocus();
}

void OrvaneTextBox::resized()
{
    editor.setBounds (getLocalBounds());
}

void OrvaneTextBox::mouseExit (const juce::MouseEvent&)
{
    setVisible (false);
    editor.setCaretVisible (false);
}

void OrvaneTextBox::parameterChanged (const juce::String&, float)
{
    // This may run on the audio thread, where components must not be touched, so it only requests
    // the update.
    triggerAsyncUpdate();
}

void OrvaneTextBox::handleAsyncUpdate()
{
    // Only the inner editor is made visible. A box hidden by mouseExit stays hidden while its text
    // keeps following the parameter.
    editor.setVisible (true);
    refreshText();
}
} // namespace orvane
