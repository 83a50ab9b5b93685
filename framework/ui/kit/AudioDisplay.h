#pragma once

#include "framework/core/ScopeFeed.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** Two scope outlines painted over each other: the first feed's layer, then the second's. The
    owner's timer calls refresh; the component never reads a feed while painting. Message thread. */
class OrvaneAudioDisplay : public juce::Component
{
public:
    /** Either feed may be null (its layer stays empty); both must outlive the display. */
    OrvaneAudioDisplay (ScopeFeed* firstFeed, ScopeFeed* secondFeed);

    /** Renders both feeds into their layers and repaints. */
    void refresh();

    void paint (juce::Graphics&) override;
    /** Recreates both layers, cleared, at the component's size. */
    void resized() override;

    ScopeFeed* first;
    ScopeFeed* second;
    juce::Image firstLayer, secondLayer;
};
} // namespace orvane
