#pragma once

#include "framework/core/MessageThreadUpdater.h"
#include "framework/ui/valuebox/ValueBoxInput.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace orvane
{
/** The value boxes' look: the embedded "Baumans-Regular.ttf" as default sans-serif typeface and
    a black field with a white rounded outline, inset 2 px at the left, top and right and 9 px at
    the bottom of the editor. */
class OrvaneTextBoxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OrvaneTextBoxLookAndFeel();

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    /** The field rectangle for an editor of that size. */
    static juce::Rectangle<float> fieldFor (int editorWidth, int editorHeight);
};

/** Shows one float parameter as text and takes a typed number. The parameter's 0 to 1 value maps
    linearly onto the display range [minValue, maxValue]; `textFromValue` (set by the owner before
    the first `refreshText`) formats the display value. Return commits the typed number as one
    change gesture. Typing and pasting go through ValueBoxField: any minus sign becomes "-", and
    an insertion holding another character than the box takes, or passing maximumLength, is
    refused whole. Text that is not a number, or a display range without width, changes nothing
    and brings the shown value back. Parameter changes from any thread refresh the text
    asynchronously on the message thread. */
class OrvaneTextBox : public juce::Component,
                      private juce::AudioProcessorValueTreeState::Listener,
                      private orvane::MessageThreadUpdater
{
public:
    OrvaneTextBox (juce::AudioProcessorValueTreeState& tree, const juce::Identifier& parameterId, float minValue,
                   float maxValue, juce::Colour caretColour);
    /** The same with the id as text; an empty or unknown id gives a box bound to nothing. */
    OrvaneTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minValue,
                   float maxValue, juce::Colour caretColour);
    ~OrvaneTextBox() override;

    /** Shows the parameter's current value through `textFromValue` (message thread). */
    void refreshText();

    /** Applies the editor's text (the Return handler; message thread). */
    void commitText();

    void resized() override;
    void mouseExit (const juce::MouseEvent&) override;

    /** The number typed text stands for (parseTypedNumber: an optional minus, digits with at most
        one ".", at least one digit, an optional exponent), held within +-1e30; nothing otherwise. */
    static std::optional<float> parseNumber (const juce::String& text);

    /** The display value of a 0 to 1 parameter value, and the parameter value of a display value
        (nothing when the range has no width). */
    float displayValueFor (float normalisedValue) const noexcept;
    std::optional<float> normalisedValueFor (float displayValue) const noexcept;

    juce::TextEditor& getEditor() noexcept { return editor; }
    juce::AudioParameterFloat* getParameter() const noexcept { return parameter; }

    /** The editor's length limit; what it takes is ValueBoxInputFilter's rule. */
    static constexpr int maximumLength = 5;

    std::function<juce::String (float)> textFromValue;
    float minValue;
    float maxValue;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& tree;
    juce::String parameterId;
    ValueBoxField editor;
    juce::AudioParameterFloat* parameter = nullptr;
    OrvaneTextBoxLookAndFeel lookAndFeel;
};
} // namespace orvane
