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

protected:
    /** Takes the subclass's control: drawn in that slider style, named by the parameter id (as
        the widget is), its enter and drag events kept to itself, and shown. */
    void adoptControl (std::unique_ptr<OrvaneBaseKnobForText> control, juce::Slider::SliderStyle style,
                       const juce::String& parameterId);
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
