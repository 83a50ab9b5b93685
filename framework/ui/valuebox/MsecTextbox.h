#pragma once

#include "framework/core/MessageThreadUpdater.h"
#include "framework/ui/valuebox/MsecUnitTable.h"
#include "framework/ui/valuebox/ValueBoxInput.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace orvane
{
/** The value box's look: the embedded "Baumans-Regular.ttf" as default sans-serif typeface (when
    the product carries it) and a black rounded field with a white outline, leaving the editor's
    bottom 7 pixels unpainted. */
class MsecTextboxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MsecTextboxLookAndFeel();
    ~MsecTextboxLookAndFeel() override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    /** The painted field for an editor of that size: (2, 2, max(w - 4, 0), max(h - 4, 0) less
        min(max(h - 4, 0), 7)). */
    static juce::Rectangle<int> fieldFor (int width, int height) noexcept;

    /** The font of the box's text at that height: the embedded typeface when the product carries
        it, else the default font. (JUCE resolves a default-named font through the global
        look-and-feel, so the box sets this font on its editor itself.) */
    juce::Font fontWithHeight (float height) const;

    static constexpr float cornerSize = 5.0f;
    static constexpr float outlineThickness = 2.0f;
    static constexpr float defaultFontHeight = 15.0f;

private:
    juce::Typeface::Ptr typeface;
};

/** Shows one parameter's value as a short text with a unit ("12.5 dB", "440 Hz", "1.5 KHz",
    "250 ms", "35 %") and takes a typed number, committed on Return.

    The unit is picked by the suffix from the box's unit table. A typed number is read in that
    unit and converted back the way the text was made: a number typed into a "db", "hz" or "ms"
    box is dB, Hz or ms; one typed into a "%" box is a percentage of the box's range. The result
    is written into the parameter (clamped to its range) with the host notified. Typing and
    pasting go through ValueBoxField: any minus sign becomes "-", and an insertion holding another
    character than the box takes, or passing the length limit, is refused whole.

    Every parameter change, from any thread, refreshes the text asynchronously on the message
    thread and makes the editor visible (the box's own visibility stays the owner's). An id that
    names no parameter of the tree gives an empty box that commits nothing. Message thread, except
    parameterChanged. */
class MsecTextbox : public juce::Component,
                    public juce::AudioProcessorValueTreeState::Listener,
                    public orvane::MessageThreadUpdater
{
public:
    struct Options
    {
        MsecUnitTable units = MsecUnitTable::standard();
        /** What the text shows, unless the unit says otherwise. */
        MsecValueSource source = MsecValueSource::parameterValue;
        /** Most characters the editor takes (each one ValueBoxInputFilter takes); 0: no limit. */
        int maximumCharacters = 5;
        /** The editor's text colour; the look-and-feel's when empty. */
        std::optional<juce::Colour> textColour;
    };

    MsecTextbox (juce::AudioProcessorValueTreeState& tree, const juce::Identifier& parameterId, float minValue,
                 float maxValue, const juce::String& suffix);
    MsecTextbox (juce::AudioProcessorValueTreeState& tree, const juce::Identifier& parameterId, float minValue,
                 float maxValue, const juce::String& suffix, Options options);
    ~MsecTextbox() override;

    /** Sets the editor's text to the current value's text, without a change message. */
    void formatValueText();
    /** The Return handler: applies the typed number (parseTypedNumber: an optional minus, digits
        with at most one ".", an optional exponent),
        or, for text that is no number ("", "-", "abc"), commits nothing and shows the value in
        force again; then gives away the keyboard focus. */
    void commitText();

    /** The text for a value of the box's source domain. */
    juce::String textFor (float value) const;
    /** The value, in the box's source domain, that the text currently describes. */
    float getShownValue() const;
    /** The normalised parameter value (0..1) that a typed number stands for; empty when it stands
        for nothing (no parameter, a number that is not finite). */
    std::optional<float> normalisedValueForTyped (double typed) const;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    /** Makes the editor visible and refreshes its text. */
    void handleAsyncUpdate() override;
    /** Hides the box and the editor's caret. */
    void mouseExit (const juce::MouseEvent&) override;

    /** Shows the box disabled: the value, read-only, while its knob is pressed or dragged. */
    void showValue();
    /** Shows the box enabled with the editor's caret and keyboard focus, ready for a typed value;
        with `selectingAll` the whole text is selected, so typing replaces it. */
    void openForTyping (bool selectingAll = true);
    /** Hides the box and the editor's caret (ending any edit). */
    void hideBox();
    void resized() override;

    juce::TextEditor& getEditor() noexcept { return editor; }
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
    const juce::String& getSuffix() const noexcept { return suffix; }
    float getMinValue() const noexcept { return minValue; }
    float getMaxValue() const noexcept { return maxValue; }

private:
    const MsecUnit& unit() const { return options.units.find (suffix); }
    MsecValueSource sourceFor (const MsecUnit& selected) const { return selected.source.value_or (options.source); }

    juce::AudioProcessorValueTreeState& tree;
    ValueBoxField editor;
    juce::RangedAudioParameter* parameter = nullptr;
    float minValue;
    float maxValue;
    MsecTextboxLookAndFeel lookAndFeel;
    juce::String suffix;
    Options options;
    juce::String parameterIdText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MsecTextbox)
};
} // namespace orvane
