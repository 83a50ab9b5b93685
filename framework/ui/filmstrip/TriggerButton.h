#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** A momentary picture button of the preset boxes; it fires on mouse down and carries no state.
    The owner sets onClick. Message thread. */
class TriggerButton : public juce::DrawableButton
{
public:
    enum Type
    {
        save = 0,
        remove = 1,
        previous = 2,
        next = 3
    };

    /** The picture by type: 0 "save", 1 "delete", 2 "prev", 3 "next" (resource name + ".png");
        any other type shows no picture but still clicks. */
    explicit TriggerButton (
        int type, juce::DrawableButton::ButtonStyle buttonStyle = juce::DrawableButton::ImageOnButtonBackground);
    ~TriggerButton() override;

    /** The picture name of a type, or an empty string for an unknown type. */
    static juce::String imageNameFor (int type);

    int getType() const noexcept { return type; }

private:
    int type;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriggerButton)
};
} // namespace orvane
