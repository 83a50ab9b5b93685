/*
 * Cuts both button images from one picture at construction and keeps the hit area equal to the
 * current bounds, so the button takes no mouse press until its first resize.
 */
#include "framework/ui/kit/EnabledButton.h"

#include "framework/core/ResourceIndex.h"

namespace orvane
{
EnabledButton::EnabledButton (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& parameterId)
    : OrvaneImageToggleButton (parameterTree, parameterId)
{
    // An unknown id leaves the component ID unset, and the toggle stays unbound.
    if (auto* parameter = parameterTree.getParameter (parameterId))
        setComponentID (parameter->getParameterID());

    const auto picture = getImageNamed ("EnabledButton");
    normalImage = picture.isValid() ? picture.getClippedImage (offImageArea()) : juce::Image();
    onImage = picture.isValid() ? picture.getClippedImage (onImageArea()) : juce::Image();
    installImages (true);
}

void EnabledButton::resized()
{
    juce::DrawableButton::resized();
    hitArea = getLocalBounds();
}
} // namespace orvane
