/*
 * Maps a type number to a picture name and builds a stateless button from it. The type is a plain
 * int, so values outside the enum reach the default case and leave the button without a picture.
 */
#include "framework/ui/filmstrip/TriggerButton.h"

#include "framework/core/ResourceIndex.h"

#include <memory>

namespace orvane
{
juce::String TriggerButton::imageNameFor (int buttonType)
{
    switch (buttonType)
    {
    case save:
        return "save";
    case remove:
        return "delete";
    case previous:
        return "prev";
    case next:
        return "next";
    default:
        return {};
    }
}

TriggerButton::TriggerButton (int buttonType, juce::DrawableButton::ButtonStyle buttonStyle)
    : juce::DrawableButton ("triggerButton", buttonStyle), type (buttonType)
{
    const auto name = imageNameFor (type);
    if (name.isNotEmpty())
    {
        const auto image = std::make_unique<juce::DrawableImage> (getImageNamed (name));
        // One picture serves as normal and down; with no over picture, hovering shows the normal
        // one.
        setImages (image.get(), nullptr, image.get());
    }

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The click comes with the press, so dragging off before release cannot cancel it.
    setTriggeredOnMouseDown (true);
    setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
}

TriggerButton::~TriggerButton() = default;
} // namespace orvane
