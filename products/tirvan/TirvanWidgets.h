#pragma once

#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/filmstrip/RotaryKnob.h"
#include "framework/ui/valuebox/RotaryKnobWithTextBox.h"
#include "framework/ui/valuebox/SimpleHorizontalSlider.h"

namespace tirvan
{
/** The drive slider: a horizontal slider that draws nothing but "thumb.png" at half its size
    (each side truncated), its left edge at the whole part of the thumb position's distance from
    the track's left edge and its top at 0, and shows the parameter's value text in the kit's
    bubble (black, white outline). Message thread. */
class HorizontalSlider final : public orvane::SimpleHorizontalSlider
{
public:
    static constexpr const char* thumbName = "thumb";

    HorizontalSlider (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
};

/** The product's film-strip knob "knob LEFT.png": 121 frames of the picture's height / 121 rows
    (433 x 442 pixels, not square), frame min(trunc(120 p), 119) + 1 for position p. */
orvane::RotaryKnob::Style filmStripKnobStyle();

/** The arc knob: a ring in the thumb colour from the start angle to the value, with the value
    bubble on drag and hover. */
orvane::RotaryKnob::Style arcKnobStyle();

/** The on/off lamp: "Off.png" and "On.png" fitted into the bounds (3 pixels in), taking the
    mouse only in the lamp area (a 48 x 48 lamp in (12, 4, 24, 24)). */
orvane::ImageToggleButton::Look lampLook();

/** A film-strip knob with a value box over the shown range: below 17 the value with one decimal
    and " dB", from 17 on whole " Hz"; a typed number t sets (t - minimum) / (maximum - minimum).
    The box shows once a drag covers 2 pixels. */
class KnobWithValueBox final : public orvane::RotaryKnobWithTextBox
{
public:
    KnobWithValueBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float minimum,
                      float maximum);

    /** The box at (4, 50, 72, 30) of a knob less than 81 high, else at (36, 75, 55, 30); the knob
        fills the widget's width. */
    void resized() override;
};
} // namespace tirvan
