#pragma once

#include "framework/ui/kit/KnobLookAndFeels.h"
#include "framework/ui/valuebox/OrvaneTextBox.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane
{
/** A slider bound to a parameter (its drags, wheel moves and resets reach the host as change
    gestures), without a text box, with a vector and a film-strip look-and-feel for its owner to
    install. An empty or unknown parameter id gives an unbound knob. Message thread. */
class OrvaneBaseKnob : public juce::Slider
{
public:
    OrvaneBaseKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    ~OrvaneBaseKnob() override;

    bool isBound() const noexcept { return attachment != nullptr; }

private:
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

public:
    PlainKnobLookAndFeel plainLookAndFeel;
    OrvaneKnobLookAndFeel knobLookAndFeel;
};

/** The knob inside a knob with value box: it passes its mouse events on to the holder (enter and
    drag only when `forwardEnterAndDrag` is set), ends a Ctrl press at once, and leaves a plain
    double click to the holder (value entry) while one with Shift, Ctrl or Alt resets the value. */
class OrvaneBaseKnobForText : public OrvaneBaseKnob
{
public:
    using OrvaneBaseKnob::OrvaneBaseKnob;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    bool forwardEnterAndDrag = false;
};

/** The rotary knob of a knob with value box. */
class OrvaneRotaryKnob : public OrvaneBaseKnobForText
{
public:
    using OrvaneBaseKnobForText::OrvaneBaseKnobForText;
};

/** The vertical slider of a slider with value box. */
class OrvaneVerticalSlider : public OrvaneBaseKnobForText
{
public:
    using OrvaneBaseKnobForText::OrvaneBaseKnobForText;
};

/** A knob with a value box that appears while the knob is used: hidden, shown and disabled after
    a press, open for typing after a double click, hidden again when the pointer leaves. Only
    `hitArea` takes the mouse; subclasses place the knob and the box and set it in `resized`. */
class OrvaneKnobWithTextBox : public juce::Component
{
protected:
    /** The control, created by the subclass; destroyed after the value box. */
    std::unique_ptr<OrvaneBaseKnobForText> knob;

public:
    OrvaneKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minValue,
                           float maxValue);
    ~OrvaneKnobWithTextBox() override;

    bool hitTest (int x, int y) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    OrvaneBaseKnobForText* getKnob() const noexcept { return knob.get(); }

    /** Caret colour of the value box. */
    static constexpr juce::uint32 caretColour = 0xFFFFFF96;

    OrvaneTextBox textBox;
    juce::Rectangle<int> hitArea;
};

/** A rotary knob with value box, drawn from a film strip once `setKnobImage` chose one. */
class OrvaneRotaryKnobWithTextBox : public OrvaneKnobWithTextBox
{
public:
    OrvaneRotaryKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                 float minValue, float maxValue);

    /** Draws the knob with the named film strip (its frame count from the knob film-strip table,
        or from the picture's square frames for a strip the table lacks). */
    void setKnobImage (const juce::String& name);
};

/** A vertical slider with value box; product subclasses install their own slider look. */
class OrvaneVerticalSliderWithTextBox : public OrvaneKnobWithTextBox
{
public:
    OrvaneVerticalSliderWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                     float minValue, float maxValue);
};

/** How a film-strip knob with value text looks and reads: its strip, where the knob, the value
    box and the hit rectangle lie in the component, and its text (prefix, number with `decimals`
    places, or rounded to an integer with 0, then " " and the unit). */
struct KnobStyle
{
    const char* filmStrip;
    juce::Rectangle<int> knobBounds, textBounds, hitArea;
};

/** The value text of a styled knob: prefix + the number + " " + unit; decimals above 0 print that
    many places, 0 rounds to the nearest integer (ties to even). */
juce::String styledKnobText (float value, int decimals, const juce::String& unit, const juce::String& prefix = {});

/** A film-strip knob that shows its value in its owner's read-out instead of its own box: while
    the pointer is over it, `activeControl` (a value the owner shares between its knobs) holds
    the knob's parameter id, and every press, drag or wheel move sends the value an update so the
    read-out follows. A double click still opens the value box for typing. Message thread. */
class OrvaneRotaryKnobWithTextBoxAndTooltip : public OrvaneRotaryKnobWithTextBox
{
public:
    OrvaneRotaryKnobWithTextBoxAndTooltip (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                           const KnobStyle& style, float minValue, float maxValue, int decimals,
                                           const juce::String& unit, juce::Value& activeControl);
    ~OrvaneRotaryKnobWithTextBoxAndTooltip() override;

    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** The value text for the parameter's current value. */
    juce::String currentText() const;

    const KnobStyle style;
    const juce::String controlId;
    juce::Value activeControl;

private:
    void announce();
};

namespace classics::Plain
{
/** A small knob with its value box below it: knob (10, 0, 34, 34), box (2, 32, 50, 30); the knob
    takes the mouse. */
class PercentageOnBottom : public OrvaneRotaryKnobWithTextBox
{
public:
    using OrvaneRotaryKnobWithTextBox::OrvaneRotaryKnobWithTextBox;
    void resized() override;
};
} // namespace classics::Plain
} // namespace orvane
