/*
 * Builds image buttons in layers: a base that puts two images into drawables and hands them to the
 * JUCE button, a toggle that binds to a parameter and limits its mouse area, and a holder that
 * cuts both images from one strip. The images must be in place before installImages runs, since
 * the button copies the drawables as they are at that moment. A holder's toggle has no images
 * until setupButtonImages is called; SpriteSwitch does that in its own constructor.
 */
#include "framework/ui/kit/ImageButtons.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/CtrlClickFlag.h"

namespace orvane
{
OrvaneBaseButton::OrvaneBaseButton() : juce::DrawableButton ("BaseButton", juce::DrawableButton::ImageFitted)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
}

void OrvaneBaseButton::applyImages()
{
    normalDrawable.setImage (normalImage);
    normalDrawable.setSize (normalImage.getWidth(), normalImage.getHeight());
    onDrawable.setImage (onImage);
    onDrawable.setSize (onImage.getWidth(), onImage.getHeight());
}

void OrvaneBaseButton::installImages (bool twoState)
{
    applyImages();
    setImages (&normalDrawable, nullptr, nullptr, nullptr, twoState ? &onDrawable : nullptr);
}

void OrvaneBaseButton::mouseDown (const juce::MouseEvent& event)
{
    // A recorded Ctrl press never reaches DrawableButton, so it neither presses nor toggles the
    // button.
    if (CtrlClickFlag::recordPress (event))
        return;

    juce::DrawableButton::mouseDown (event);
}

OrvaneTriggerButton::OrvaneTriggerButton()
{
    setTriggeredOnMouseDown (true);
}

OrvanePresetButton::OrvanePresetButton (Kind kind)
{
    normalImage = getImageNamed (imageNameFor (kind));
    installImages (false);
}

juce::String OrvanePresetButton::imageNameFor (Kind kind)
{
    switch (kind)
    {
    case Kind::save:
        return "save";
    case Kind::remove:
        return "delete";
    case Kind::previous:
        return "prev";
    case Kind::next:
        return "next";
    }
    // Reached only by a value outside the four kinds, such as one cast from 4.
    return {};
}

OrvaneImageToggleButton::OrvaneImageToggleButton (juce::AudioProcessorValueTreeState& treeToUse,
                                                  const juce::String& parameterId)
    : tree (treeToUse)
{
    if (parameterId.isNotEmpty())
    {
        if (auto* parameter = tree.getParameter (parameterId))
        {
            // The tree's undo manager may be null; changes then go to the parameter without undo.
            attachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, *this, tree.undoManager);
            attachment->sendInitialUpdate();
        }
    }

    setClickingTogglesState (true);
}

OrvaneImageToggleButton::~OrvaneImageToggleButton()
{
    // The attachment listens to this button, so it must go while the button still exists.
    attachment.reset();
}

bool OrvaneImageToggleButton::hitTest (int x, int y)
{
    // Right and bottom edges are excluded: (8, 2, 62, 44) takes x 8 to 69 and y 2 to 45. An empty
    // rectangle takes nothing.
    return hitArea.contains (x, y);
}

BuilderPluginCommonButton::BuilderPluginCommonButton (juce::AudioProcessorValueTreeState& tree,
                                                      const juce::String& parameterId)
    : toggle (std::make_unique<OrvaneImageToggleButton> (tree, parameterId))
{
    toggle->setComponentID (parameterId);
    addAndMakeVisible (*toggle);
    toggle->setWantsKeyboardFocus (false);
}

BuilderPluginCommonButton::~BuilderPluginCommonButton()
{
    toggle.reset();
}

void BuilderPluginCommonButton::resized()
{
    // The toggle sits at (0, 0), so holder and toggle coordinates agree and SpriteSwitch can use
    // one rectangle for both hit tests.
    toggle->setBounds (0, 0, getWidth(), getHeight());
}

void BuilderPluginCommonButton::setupFromStrip (const juce::String& stripName, juce::Rectangle<int> offFrame,
                                                juce::Rectangle<int> onFrame, juce::Rectangle<int> hitArea)
{
    // An invalid strip gives two null images, yet the hit area is still set, so the switch remains
    // clickable.
    const auto strip = getImageNamed (stripName);
    toggle->normalImage = strip.isValid() ? strip.getClippedImage (offFrame) : juce::Image();
    toggle->onImage = strip.isValid() ? strip.getClippedImage (onFrame) : juce::Image();
    toggle->installImages (true);
    toggle->hitArea = hitArea;
}

SpriteSwitch::SpriteSwitch (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                            const SpriteCut& spriteCut)
    : BuilderPluginCommonButton (tree, parameterId), cut (spriteCut)
{
    // Inside this constructor the virtual call stops at SpriteSwitch: a subclass override would
    // not run. `cut` is already filled in.
    setupButtonImages();
}

void SpriteSwitch::setupButtonImages()
{
    setupFromStrip (cut.imageName, cut.offPicture, cut.onPicture, cut.hitArea);
}

bool SpriteSwitch::hitTest (int x, int y)
{
    return cut.hitArea.contains (x, y);
}

namespace modern
{
void OnOffButton::setupButtonImages()
{
    setupFromStrip ("MainOnOff", offFrame(), onFrame(), hitArea());
}

void OversamplingButton::setupButtonImages()
{
    // The on frame covers rows 0 to 113 and the off frame rows 116 to 229; rows 114 and 115 belong
    // to neither.
    setupFromStrip ("Oversampling", offFrame(), onFrame(), hitArea());
}
} // namespace modern
} // namespace orvane
