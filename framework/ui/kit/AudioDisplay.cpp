/*
 * Copies each feed's drawing into an image on refresh and leaves paint only to stack the images,
 * the second over the first.
 */
#include "framework/ui/kit/AudioDisplay.h"

namespace orvane
{
OrvaneAudioDisplay::OrvaneAudioDisplay (ScopeFeed* firstFeed, ScopeFeed* secondFeed) : first (firstFeed), second (secondFeed)
{
    setInterceptsMouseClicks (false, false);
}

void OrvaneAudioDisplay::refresh()
{
    if (first != nullptr)
        first->render (firstLayer);
    if (second != nullptr)
        second->render (secondLayer);
    repaint();
}

void OrvaneAudioDisplay::paint (juce::Graphics& g)
{
    if (firstLayer.isValid())
        g.drawImageAt (firstLayer, 0, 0);
    if (secondLayer.isValid())
        g.drawImageAt (secondLayer, 0, 0);
}

void OrvaneAudioDisplay::resized()
{
    auto make = [this]
    {
        // An empty size gives a null image, which paint skips. Otherwise the layer starts
        // transparent, so the first outline can show through the second.
        return getWidth() > 0 && getHeight() > 0
                   ? juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true, juce::SoftwareImageType())
                   : juce::Image();
    };
    firstLayer = make();
    secondLayer = make();
}
} // namespace orvane
