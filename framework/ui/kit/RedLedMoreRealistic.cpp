#include "framework/ui/kit/RedLedMoreRealistic.h"

#include "framework/core/ResourceIndex.h"

namespace orvane::classics
{
RedLedMoreRealistic::RedLedMoreRealistic (juce::AudioProcessorValueTreeState& parameterTree,
                                          const juce::String& parameterId)
    : OrvaneImageToggleButton (parameterTree, parameterId)
{
    if (auto* parameter = parameterTree.getParameter (parameterId))
        setComponentID (parameter->getParameterID());

    const auto picture = getImageNamed ("red_led_realistic");
    normalImage = picture.isValid() ? picture.getClippedImage (offImageArea()) : juce::Image();
    onImage = picture.isValid() ? picture.getClippedImage (onImageArea()) : juce::Image();
    installImages (true);
    hitArea = clickArea();
}

void RedLedMoreRealistic::resized()
{
    juce::DrawableButton::resized();
    hitArea = clickArea();
}
} // namespace orvane::classics
