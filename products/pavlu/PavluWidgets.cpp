#include "PavluWidgets.h"

namespace pavlu
{
namespace
{
orvane::RotaryKnobWithTextBox::Options boxOptions (int knobMode, float minimum, float maximum)
{
    orvane::RotaryKnobWithTextBox::Options options;
    options.knobStyle = knobStyle (knobMode);
    options.minValue = minimum;
    options.maxValue = maximum;
    // The box shows its range's value at the knob's position (0 to 1) in the unit its suffix
    // names ("dB" is the decibel unit), and reads a typed number back in that unit.
    options.box.units = orvane::MsecUnitTable::standard();
    options.box.units.ignoreCase = true;
    options.box.source = orvane::MsecValueSource::rangeOfNormalised;
    return options;
}

/** The small knob's box stays open while the pointer is anywhere over the widget. */
orvane::RotaryKnobWithTextBox::Options smallBoxOptions (float minimum, float maximum)
{
    auto options = boxOptions (0, minimum, maximum);
    options.hideOnlyOutsideWidget = true;
    return options;
}
} // namespace

orvane::RotaryKnob::Style knobStyle (int mode)
{
    static const char* const names[] = {"blackKnob", "White Knob", "silverKnob"};
    return orvane::RotaryKnob::knobForValueBox (names[juce::jlimit (0, 2, mode)]);
}

orvane::ImageToggleButton::Look toggleLook (int mode)
{
    struct Picture
    {
        const char* name;
        int width, height;
        juce::Rectangle<int> lamp; ///< the part that takes the mouse; empty = the whole picture
    };
    static const Picture pictures[] = {
        {"led_button", 137, 137, {}}, {"switch", 137, 137, {}}, {"yellowLed", 265, 230, {70, 60, 125, 110}}};
    const auto& picture = pictures[juce::jlimit (0, 2, mode)];

    orvane::ImageToggleButton::Look look;
    look.offImageName = look.onImageName = picture.name;
    look.offArea = {0, 0, picture.width, picture.height};
    look.onArea = {0, picture.height, picture.width, picture.height};
    look.style = juce::DrawableButton::ImageStretched;
    look.edgeIndent = 0;
    if (!picture.lamp.isEmpty())
        look.hitArea = orvane::HitArea::fixedArea (picture.lamp);
    return look;
}

RotaryKnobWithTextBox::RotaryKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                              float minimum, float maximum, const juce::String& suffix)
    : orvane::RotaryKnobWithTextBox (tree, parameterId, suffix, boxOptions (2, minimum, maximum))
{
    knobX = 0;
    knobY = 0;
    knobSize = 102;
    textBoxBounds = {21, 72, 60, 30};
}

SmallKnobWithTextBox::SmallKnobWithTextBox (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                            float minimum, float maximum, const juce::String& suffix)
    : orvane::RotaryKnobWithTextBox (tree, parameterId, suffix, smallBoxOptions (minimum, maximum))
{
    knobX = 64;
    knobY = 10;
    knobSize = 54;
    textBoxBounds = {8, 24, 60, 30};
}
} // namespace pavlu
