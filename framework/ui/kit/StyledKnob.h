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
} // namespace orvane
