#pragma once

#include "framework/core/MessageThreadUpdater.h"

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
    change gesture; text that is not a number, or a display range without width, changes nothing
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

    /** The number typed text stands for: an optional "-", digits with at most one ".", and at
        least one digit; nothing otherwise. */
    static std::optional<float> parseNumber (const juce::String& text);

    /** The display value of a 0 to 1 parameter value, and the parameter value of a display value
        (nothing when the range has no width). */
    float displayValueFor (float normalisedValue) const noexcept;
    std::optional<float> normalisedValueFor (float displayValue) const noexcept;

    juce::TextEditor& getEditor() noexcept { return editor; }
    juce::AudioParameterFloat* getParameter() const noexcept { return parameter; }

    /** Characters the editor accepts, and its length limit. */
    static constexpr const char* allowedCharacters = ".-0123456789";
    static constexpr int maximumLength = 5;

    std::function<juce::String (float)> textFromValue;
    float minValue;
    float maxValue;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& tree;
    juce::String parameterId;
    juce::TextEditor editor;
    juce::AudioParameterFloat* parameter = nullptr;
    OrvaneTextBoxLookAndFeel lookAndFeel;
};
} // namespace orvane
