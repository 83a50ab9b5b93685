#pragma once

#include "framework/ui/kit/ImageButtons.h"

namespace orvane::classics
{
/** The amplifiers' lamp toggle on a bool parameter, cut from the picture "red_led_realistic"
    (324 x 648): the off image is the upper square, the on image the lower one. Only the click
    area of its bounds takes the mouse: by default the square (93, 93, 54, 54); a smaller lamp
    (Norvel FX's) gives its own. It carries the parameter's id as component ID.
    Message thread. */
class RedLedMoreRealistic final : public OrvaneImageToggleButton
{
public:
    RedLedMoreRealistic (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                         juce::Rectangle<int> clickAreaInBounds = clickArea());

    void resized() override;

    static juce::Rectangle<int> offImageArea() { return {0, 0, 324, 324}; }
    static juce::Rectangle<int> onImageArea() { return {0, 324, 324, 324}; }
    static juce::Rectangle<int> clickArea() { return {93, 93, 54, 54}; }

    const juce::Rectangle<int> clickRectangle;
};
} // namespace orvane::classics
