/*
 * Configures the framework's sliders, knobs and lamps for this panel. The free functions return
 * filled-in style structs, and the two classes pass theirs to the base constructor; only the
 * value-box knob adds layout of its own.
 */
#include "TirvanWidgets.h"

namespace tirvan
{
HorizontalSlider::HorizontalSlider (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
    : SimpleHorizontalSlider (tree, parameterId, Thumb{thumbName, 0.5f, 0})
{
}

orvane::RotaryKnob::Style filmStripKnobStyle()
{
    // Starts from the framework's value-box style and then replaces the values that describe the
    // film strip, so the order matters.
    auto style = orvane::RotaryKnob::knobForValueBox ("knob LEFT");
    style.frameCount = 121;
    style.firstFrame = 1;
    style.squareSource = false;
    return style;
}

orvane::RotaryKnob::Style arcKnobStyle()
{
    return orvane::RotaryKnob::styleForMode (0);
}

orvane::ImageToggleButton::Look lampLook()
{
    orvane::ImageToggleButton::Look look;
    look.offImageName = "Off";
    look.onImageName = "On";
    look.style = juce::DrawableButton::ImageFitted;
    look.edgeIndent = 3;
    look.hitArea = orvane::HitArea::lampArea();
    return look;
}

namespace
{
orvane::RotaryKnobWithTextBox::Options valueBoxOptions (float minimum, float maximum)
{
    orvane::RotaryKnobWithTextBox::Options options;
    options.knobStyle = filmStripKnobStyle();
    options.minValue = minimum;
    options.maxValue = maximum;
    options.box.units = orvane::MsecUnitTable::levelOrFrequency (17.0f);
    options.box.source = orvane::MsecValueSource::rangeOfNormalised;
    // Five characters are enough for 22000, the longest frequency limit in the panel table.
    options.box.maximumCharacters = 5;
    options.showAfterDragPixels = 2;
    return options;
}
} // namespace

KnobWithValueBox::KnobWithValueBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                    float minimum, float maximum)
    : RotaryKnobWithTextBox (tree, parameterId, "", valueBoxOptions (minimum, maximum))
{
}

void KnobWithValueBox::resized()
{
    knobX = 0;
    knobY = 0;
    // The knob is a square over the full width, whatever the height; the rest of the height is for
    // the box.
    knobSize = getWidth();
    // In an 80 x 80 control the first box is centred (4 + 72 + 4) and ends at the bottom edge (50
    // + 30). From a height of 81 the second lies lower, down to 105.
    textBoxBounds = getHeight() < 81 ? juce::Rectangle<int> (4, 50, 72, 30) : juce::Rectangle<int> (36, 75, 55, 30);
    // Called last, so that the base class lays out with the fields set above.
    RotaryKnobWithTextBox::resized();
}
} // namespace tirvan
