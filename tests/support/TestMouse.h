#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::test
{
/** A mouse event from the main mouse source at a point of a component, as the component would
    receive it, timed now: default pressure, orientation, rotation and tilt. The originator is
    the component unless given; the mouse-down point is the position unless given. */
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                               int clicks, juce::Component* originator = nullptr);
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                               int clicks, juce::Component* originator, juce::Point<float> downPosition);
} // namespace orvane::test
