/*
 * Builds synthetic mouse events for handing straight to a component's handlers. The shorter
 * overload passes its position on as the mouse-down point, so its event has no drag distance.
 */
#include "tests/support/TestMouse.h"

namespace orvane::test
{
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                               int clicks, juce::Component* originator)
{
    return mouseEventAt (component, position, modifiers, clicks, originator, position);
}

juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                               int clicks, juce::Component* originator, juce::Point<float> downPosition)
{
    const auto now = juce::Time::getCurrentTime();
    // Event time and mouse-down time are the same, so the press has lasted no time, and the final
    // false says that the mouse was not dragged, even when downPosition differs from position.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component,
                             originator != nullptr ? originator : &component, now, downPosition, now, clicks, false);
}
} // namespace orvane::test
