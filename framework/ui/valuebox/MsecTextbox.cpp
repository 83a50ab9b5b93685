/*
 * Keeps a small text editor and one plugin parameter in step, in both directions. A parameter
 * change queues an update, which reads the parameter again on the message thread and rewrites the
 * text through getShownValue and textFor. A typed number goes the other way through commitText and
 * normalisedValueForTyped, which ends in a normalised value for the host. Both directions take the
 * unit and the value source from the same lookup, so a number is read in the terms in which it was
 * shown.
 */
#include "framework/ui/valuebox/MsecTextbox.h"

#include "framework/ui/kit/EmbeddedTypeface.h"
#include "framework/ui/valuebox/ValueTextFormats.h"

#include <cmath>

namespace orvane
{
namespace
{
constexpr int bottomGap = 7;
} // namespace

MsecTextboxLookAndFeel::MsecTextboxLookAndFeel() : typeface (loadEmbeddedTypeface())
{
    if (typeface != nullptr)
        setDefaultSansSerifTypeface (typeface);
}

juce::Font MsecTextboxLookAndFeel::fontWithHeight (float height) const
{
    return typeface != nullptr ? juce::Font (typeface).withHeight (height) : juce::Font (height);
}

MsecTextboxLookAndFeel::~MsecTextboxLookAndFeel() = default;

// For example, a 60 x 30 editor gives (2, 2, 56, 19): 30 - 4 = 26, less the gap of 7. At height 8
// the remaining 4 pixels are all taken by the gap, so the field's height is 0 and not negative.
juce::Rectangle<int> MsecTextboxLookAndFeel::fieldFor (int width, int height) noexcept
{
    const auto fieldHeight = juce::jmax (height - 4, 0);
    return {2, 2, juce::jmax (width - 4, 0), fieldHeight - juce::jmin (fieldHeight, bottomGap)};
}

void MsecTextboxLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colour (0xFF000000));
    g.fillRoundedRectangle (fieldFor (width, height).toFloat(), cornerSize);
}

void MsecTextboxLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colour (0xFFFFFFFF));
    g.drawRoundedRectangle (fieldFor (width, height).toFloat(), cornerSize, outlineThickness);
}

//==============================================================================
MsecTextbox::MsecTextbox (juce::AudioProcessorValueTreeState& treeToUse, const juce::Identifier& parameterId,
                          float minimum, float maximum, const juce::String& unitSuffix)
    : MsecTextbox (treeToUse, parameterId, minimum, maximum, unitSuffix, Options{})
{
}

MsecTextbox::MsecTextbox (juce::AudioProcessorValueTreeState& treeToUse, const juce::Identifier& parameterId,
                          float minimum, float maximum, const juce::String& unitSuffix, Options boxOptions)
    : tree (treeToUse), editor (juce::jmax (0, boxOptions.maximumCharacters)), minValue (minimum), maxValue (maximum),
      suffix (unitSuffix), options (std::move (boxOptions)), parameterIdText (parameterId.toString())
{
    addAndMakeVisible (editor);
    parameter = tree.getParameter (parameterIdText);

    editor.setMultiLine (false);
    editor.setSelectAllWhenFocused (true);
    editor.setJustification (juce::Justification::centredTop);
    editor.onReturnKey = [this] { commitText(); };
    // Colour and font are set before formatValueText, because JUCE applies them to text inserted
    // afterwards and leaves existing text as it was.
    if (options.textColour.has_value())
        editor.setColour (juce::TextEditor::textColourId, *options.textColour);
    editor.setFont (
        lookAndFeel.fontWithHeight (unit().fontHeight.value_or (MsecTextboxLookAndFeel::defaultFontHeight)));

    formatValueText();
    setLookAndFeel (&lookAndFeel);

    // Registered last, since parameterChanged can arrive from another thread as soon as the
    // listener is added and the box must be ready by then.
    if (parameter != nullptr)
        tree.addParameterListener (parameterIdText, this);
}

MsecTextbox::~MsecTextbox()
{
    // The listener goes before cancelPendingUpdate, so no parameter change can queue a new update
    // after the cancel.
    if (parameter != nullptr)
        tree.removeParameterListener (parameterIdText, this);
    // lookAndFeel is a member and is destroyed before the Component base, which must not keep
    // pointing to it.
    setLookAndFeel (nullptr);
    cancelPendingUpdate();
}

float MsecTextbox::getShownValue() const
{
    if (parameter == nullptr)
        return 0.0f;

    const auto normalised = parameter->getValue();
    if (sourceFor (unit()) == MsecValueSource::parameterValue)
        return parameter->convertFrom0to1 (normalised);
    // The other source spreads the normalised value evenly over the box's own limits and ignores
    // the parameter's range and skew: with limits -60 and 12, a normalised 0.5 shows -24.
    return minValue + (maxValue - minValue) * normalised;
}

juce::String MsecTextbox::textFor (float value) const
{
    const auto& selected = unit();
    return selected.toText ? selected.toText (value, minValue, maxValue) : juce::String (value, 1);
}

void MsecTextbox::formatValueText()
{
    editor.setText (parameter != nullptr ? textFor (getShownValue()) : juce::String(), false);
}

// Reverses getShownValue and textFor. Typed text is first turned into a value by the unit, or
// taken as it stands when the unit has no fromTyped, and then normalised by the same source that
// getShownValue uses.
std::optional<float> MsecTextbox::normalisedValueForTyped (double typed) const
{
    if (parameter == nullptr || !std::isfinite (typed))
        return std::nullopt;

    const auto& selected = unit();
    const auto value = selected.fromTyped ? selected.fromTyped (typed, minValue, maxValue) : typed;
    // Checked again because a unit's conversion can overflow even for a finite typed number.
    if (!std::isfinite (value))
        return std::nullopt;

    if (sourceFor (selected) == MsecValueSource::parameterValue)
    {
        // The inner limit keeps the double within what a float can hold before the cast; the outer
        // one then clamps it to the parameter's range.
        const auto& range = parameter->getNormalisableRange();
        return parameter->convertTo0to1 (
            juce::jlimit (range.start, range.end, static_cast<float> (juce::jlimit (-1.0e30, 1.0e30, value))));
    }

    const auto span = static_cast<double> (maxValue) - static_cast<double> (minValue);
    // Limits that are equal, or whose difference is not finite, would make the division below
    // meaningless, so the lowest position is used. Otherwise, with limits -60 and 12, a typed -24
    // gives 36 / 72 = 0.5.
    if (span == 0.0 || !std::isfinite (span))
        return 0.0f;
    return static_cast<float> (juce::jlimit (0.0, 1.0, (value - minValue) / span));
}

void MsecTextbox::commitText()
{
    const auto typed = parseTypedNumber (editor.getText());
    const auto normalised = typed.has_value() ? normalisedValueForTyped (*typed) : std::nullopt;

    if (normalised.has_value())
    {
        // parameter needs no null check here, as normalisedValueForTyped returns a value only when
        // it exists. The gesture pair lets the host record the edit as one change. The new text
        // comes back through parameterChanged.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (*normalised);
        parameter->endChangeGesture();
    }
    else
    {
        // Nothing usable was typed: show the value in force again.
        formatValueText();
    }

    editor.giveAwayKeyboardFocus();
}

void MsecTextbox::parameterChanged (const juce::String&, float)
{
    // This can run on the audio thread, so no component is touched. The passed value is ignored,
    // because the handler reads the parameter's current value when it runs.
    triggerAsyncUpdate();
}

void MsecTextbox::handleAsyncUpdate()
{
    editor.setVisible (true);
    formatValueText();
}

void MsecTextbox::mouseExit (const juce::MouseEvent&)
{
    hideBox();
}

void MsecTextbox::showValue()
{
    // Disabling the box also disables the editor inside it, as JUCE counts a child of a disabled
    // parent as disabled.
    setEnabled (false);
    setVisible (true);
}

void MsecTextbox::openForTyping (bool selectingAll)
{
    // Enabling and showing come before the focus request, because JUCE gives focus only to a
    // component that is showing and enabled.
    setEnabled (true);
    setVisible (true);
    editor.setCaretVisible (true);
    editor.grabKeyboardFocus();
    if (selectingAll)
        editor.selectAll();
}

// Text typed but not confirmed with Return is not written to the parameter.
void MsecTextbox::hideBox()
{
    setVisible (false);
    editor.setCaretVisible (false);
}

void MsecTextbox::resized()
{
    editor.setBounds (0, 0, getWidth(), getHeight());
}
} // namespace orvane
