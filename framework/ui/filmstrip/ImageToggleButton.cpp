/*
 * Builds a two-state lamp button from one or two pictures and ties its toggle state to a
 * parameter. The constructor cuts both pictures, hands them to the drawable button and attaches
 * only after click toggling is switched on. Each resize computes the rectangle that hitTest reads,
 * so the button takes no mouse before its first resize.
 */
#include "framework/ui/filmstrip/ImageToggleButton.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/CtrlClickFlag.h"

namespace orvane
{
juce::Image ImageToggleButton::cutImage (const juce::String& name, juce::Rectangle<int> area)
{
    auto image = getImageNamed (name);
    if (!image.isValid() || area.isEmpty())
        return image;

    const auto clipped = area.getIntersection (image.getBounds());
    // The result shares the source's pixels. A 100 x 40 picture with the area {80, 0, 40, 40}
    // gives its last 20 columns; an area wholly outside gives a null image.
    return clipped.isEmpty() ? juce::Image() : image.getClippedImage (clipped);
}

ImageToggleButton::ImageToggleButton (juce::AudioProcessorValueTreeState& treeToUse, const juce::String& parameterId)
    : ImageToggleButton (treeToUse, parameterId, Look{})
{
}

ImageToggleButton::ImageToggleButton (juce::AudioProcessorValueTreeState& treeToUse, const juce::String& parameterId,
                                      Look lookToUse)
    : juce::DrawableButton ("imageToggleButton", lookToUse.style), tree (treeToUse), look (std::move (lookToUse))
{
    const auto off = std::make_unique<juce::DrawableImage> (cutImage (look.offImageName, look.offArea));
    const auto on = std::make_unique<juce::DrawableImage> (cutImage (look.onImageName, look.onArea));
    // setImages keeps its own copies, so both drawables may be freed when the constructor ends.
    setImages (off.get(), nullptr, nullptr, nullptr, on.get(), nullptr, nullptr, nullptr);

    setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    setEdgeIndent (look.edgeIndent);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setClickingTogglesState (true);

    if (parameterId.isNotEmpty())
    {
        bound = tree.getParameter (parameterId) != nullptr;
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, parameterId, *this);
    }
}

ImageToggleButton::~ImageToggleButton() = default;

bool ImageToggleButton::hitTest (int x, int y)
{
    return hitRectangle.contains (x, y);
}

void ImageToggleButton::resized()
{
    juce::DrawableButton::resized();
    hitRectangle = look.hitArea.resolve (getWidth(), getHeight());
}

void ImageToggleButton::mouseDown (const juce::MouseEvent& event)
{
    // The flag is tested first, so presses are recorded only for looks that ask for it.
    if (look.ignoresCtrlPress && CtrlClickFlag::recordPress (event))
        return;

    juce::DrawableButton::mouseDown (event);
}
} // namespace orvane
