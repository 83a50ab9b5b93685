/*
 * Fills the black body, then strokes the white outline over its edge. The bubble is non-opaque
 * because the rounded corners leave pixels unpainted.
 */
#include "framework/ui/filmstrip/PopupBubble.h"

namespace orvane::PopupBubble
{
void draw (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Rectangle<float>& body)
{
    bubble.setOpaque (false);
    g.setColour (juce::Colour (0xFF000000));
    g.fillRoundedRectangle (body, bodyCornerSize);
    g.setColour (juce::Colour (0xFFFFFFFF));
    g.drawRoundedRectangle (body, outlineCornerSize, outlineThickness);
}
} // namespace orvane::PopupBubble
