#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** The value bubble of the film-strip kit's knobs and sliders: a black rounded body (corner size
    8) with a white outline (corner size 7, line thickness 1.25) and no arrow. The look-and-feels
    call it from drawBubble; the popup's text is drawn by the slider's popup itself. */
namespace PopupBubble
{
inline constexpr float bodyCornerSize = 8.0f;
inline constexpr float outlineCornerSize = 7.0f;
inline constexpr float outlineThickness = 1.25f;

/** Makes the bubble non-opaque and draws the body; the tip position is not used. Message thread. */
void draw (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Rectangle<float>& body);
} // namespace PopupBubble
} // namespace orvane
