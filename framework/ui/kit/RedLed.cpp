/*
 * Cuts the LED's off and on images out of one picture at construction, and recomputes the square
 * that takes the mouse whenever the size changes.
 */
#include "framework/ui/kit/RedLed.h"

#include "framework/core/ResourceIndex.h"

namespace orvane::classics
{
RedLed::RedLed (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& parameterId, bool identify)
    : OrvaneImageToggleButton (parameterTree, parameterId)
{
    if (identify)
        if (auto* parameter = parameterTree.getParameter (parameterId))
            setComponentID (parameter->getParameterID());

    const auto picture = getImageNamed ("led_button");
    normalImage = picture.isValid() ? picture.getClippedImage (offImageArea()) : juce::Image();
    onImage = picture.isValid() ? picture.getClippedImage (onImageArea()) : juce::Image();
    installImages (true);
}

// Only the width counts: 50 gives a = 10 and b = 33, so the square spans 10 to 43 on both axes.
juce::Rectangle<int> RedLed::clickAreaFor (int width)
{
    const auto a = juce::roundToInt (0.2 * width);
    const auto b = juce::roundToInt (0.66 * width);
    return {a, a, b, b};
}

void RedLed::resized()
{
    juce::DrawableButton::resized();
    hitArea = clickAreaFor (getWidth());
}
} // namespace orvane::classics
