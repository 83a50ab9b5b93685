#pragma once

#include "framework/ui/kit/Knobs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** How one kind of a product's knobs with value box looks, as data: where the knob, its value box
    and the area that takes the mouse lie (in the widget's own pixels), whether the knob is drawn
    from a film strip or as the kit's vector ring, and the text the value box shows. */
struct KnobStyle
{
    juce::Rectangle<int> knobBounds;
    juce::Rectangle<int> textBoxBounds;
    /** The only region that takes the mouse; an empty one stands for the knob bounds. */
    juce::Rectangle<int> hitArea;
    /** The film strip's picture name (frames from the knob film-strip table); empty draws the
        vector ring in `ringColour`. */
    const char* filmStrip = nullptr;
    juce::Colour ringColour{0xFFFFFFFF};
    /** The value box's text for a display value (minimum + (maximum - minimum) x normalised). */
    juce::String (*valueText) (float) = nullptr;
};

/** A rotary knob with value box whose look and layout are a KnobStyle: the kind of knob a product
    names is a style record, not code of its own. Message thread. */
class StyledKnobWithTextBox : public OrvaneRotaryKnobWithTextBox
{
public:
    /** The knob on parameterId, its value box showing minimum to maximum through the style's text. */
    StyledKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                           float maximum, const KnobStyle& style);

    /** Places the knob and the value box and sets the hit area from the style. */
    void resized() override;

    const KnobStyle& getStyle() const noexcept { return style; }

private:
    const KnobStyle style;
};

/** The value text of a knob that names its unit: prefix + the number + " " + unit; decimals above
    0 print that many places, 0 rounds to the nearest integer (ties to even). */
juce::String styledKnobText (float value, int decimals, const juce::String& unit, const juce::String& prefix = {});

/** A styled knob that shows its value in its owner's read-out instead of its own box: while the
    pointer is over it, `activeControl` (a value the owner shares between its knobs) holds the
    knob's parameter id, and every press, drag or wheel move sends the value an update so the
    read-out follows. A double click still opens the value box for typing. Its text is
    styledKnobText with the given decimals and unit. Message thread. */
class OrvaneRotaryKnobWithTextBoxAndTooltip : public StyledKnobWithTextBox
{
public:
    OrvaneRotaryKnobWithTextBoxAndTooltip (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                           const KnobStyle& style, float minValue, float maxValue, int decimals,
                                           const juce::String& unit, juce::Value& activeControl);
    ~OrvaneRotaryKnobWithTextBoxAndTooltip() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** The value text for the parameter's current value. */
    juce::String currentText() const;

    const juce::String controlId;
    juce::Value activeControl;

private:
    void announce();
};
} // namespace orvane
