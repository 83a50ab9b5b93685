/*
 * Cuts both lever images from one picture and holds the mouse area at a fixed rectangle that does
 * not scale with the button.
 */
#include "framework/ui/kit/LeverSwitch.h"

#include "framework/core/ResourceIndex.h"

namespace orvane
{
LeverSwitch::LeverSwitch (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& parameterId)
    : OrvaneImageToggleButton (parameterTree, parameterId)
{
    if (auto* parameter = parameterTree.getParameter (parameterId))
        setComponentID (parameter->getParameterID());

    const auto picture = getImageNamed ("switch");
    normalImage = picture.isValid() ? picture.getClippedImage (offImageArea()) : juce::Image();
    onImage = picture.isValid() ? picture.getClippedImage (onImageArea()) : juce::Image();
    installImages (true);
    // Set here as well, so clicks work before any resize: x 13 to 37, y 50 to 84.
    hitArea = clickArea();
}

void LeverSwitch::resized()
{
    juce::DrawableButton::resized();
    hitArea = clickArea();
}
} // namespace orvane
