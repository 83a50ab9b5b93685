/*
 * Cuts a lamp's two states out of one picture at construction and keeps the mouse to a fixed
 * rectangle given by the caller.
 */
#include "framework/ui/kit/RedLedMoreRealistic.h"

#include "framework/core/ResourceIndex.h"

namespace orvane::classics
{
RedLedMoreRealistic::RedLedMoreRealistic (juce::AudioProcessorValueTreeState& parameterTree,
                                          const juce::String& parameterId, juce::Rectangle<int> clickAreaInBounds)
    : OrvaneImageToggleButton (parameterTree, parameterId), clickRectangle (clickAreaInBounds)
{
    if (auto* parameter = parameterTree.getParameter (parameterId))
        setComponentID (parameter->getParameterID());

    const auto picture = getImageNamed ("red_led_realistic");
    normalImage = picture.isValid() ? picture.getClippedImage (offImageArea()) : juce::Image();
    onImage = picture.isValid() ? picture.getClippedImage (onImageArea()) : juce::Image();
    installImages (true);
    // Set here too, so that the area holds before the first resized(). It is in the lamp's own
    // pixels and does not scale with the bounds.
    hitArea = clickRectangle;
}

void RedLedMoreRealistic::resized()
{
    juce::DrawableButton::resized();
    hitArea = clickRectangle;
}
} // namespace orvane::classics
