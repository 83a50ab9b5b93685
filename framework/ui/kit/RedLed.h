#pragma once

#include "framework/ui/kit/ImageButtons.h"

namespace orvane::classics
{
/** A red LED toggle on a bool parameter, cut from the picture "led_button": off image
    (0, 285, 256, 236), on image (0, 0, 256, 236). Only the square (a, a, b, b) with
    a = round (0.2 x width) and b = round (0.66 x width) takes the mouse, whatever the height.
    Message thread. */
class RedLed : public OrvaneImageToggleButton
{
public:
    /** identify: give the LED the parameter's id as component ID, so that an editor can tell the
        host which parameter lies under the mouse. */
    RedLed (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, bool identify = true);

    void resized() override;

    static juce::Rectangle<int> offImageArea() { return {0, 285, 256, 236}; }
    static juce::Rectangle<int> onImageArea() { return {0, 0, 256, 236}; }
    /** The square that takes the mouse in an LED of that width. */
    static juce::Rectangle<int> clickAreaFor (int width);
};
} // namespace orvane::classics
