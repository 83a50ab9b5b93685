#pragma once

#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/filmstrip/RotaryKnob.h"
#include "framework/ui/valuebox/RotaryKnobWithTextBox.h"

namespace pavlu
{
/** The knob pictures of the panel, by the mode number the product's widgets use: 0 "blackKnob",
    1 "White Knob", 2 "silverKnob" (square frames, no value popup). */
orvane::RotaryKnob::Style knobStyle (int mode);

/** The switch pictures by mode: 0 "led_button", 1 "switch", 2 "yellowLed", each a two-frame
    strip with the off picture above the on picture. The switches take the mouse over their whole
    bounds; the bypass lamp, whose 265 x 230 bounds reach over the small knobs' row, only over the
    lamp (70, 60, 125, 110). */
orvane::ImageToggleButton::Look toggleLook (int mode);

/** The large knob with a value box (Sustain, Output): the 102-pixel silver knob filling the
    widget, the value box over its lower middle. */
class RotaryKnobWithTextBox final : public orvane::RotaryKnobWithTextBox
{
public:
    RotaryKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                           float maximum, const juce::String& suffix);
};

/** The compact knob of the bottom row (Tone, Blend, Width) in its 131 x 75 widget: the 54-pixel
    black knob at (64, 10), its value box at (8, 24, 60, 30), shown while the knob is pressed and
    opened for typing by a double click, hidden when the pointer leaves the widget (moving from the
    knob onto the box keeps it open). */
class SmallKnobWithTextBox final : public orvane::RotaryKnobWithTextBox
{
public:
    SmallKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                          float maximum, const juce::String& suffix);
};
} // namespace pavlu
