#include "tests/support/ValueBoxChecks.h"

#include "framework/ui/valuebox/MsecTextbox.h"
#include "framework/ui/valuebox/OrvaneTextBox.h"
#include "tests/support/TestMouse.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace orvane::test
{
namespace
{
void collectValueBoxes (juce::Component& component, std::vector<FoundValueBox>& boxes)
{
    if (auto* msec = dynamic_cast<MsecTextbox*> (&component))
    {
        if (auto* parameter = msec->getParameter())
            boxes.push_back ({parameter->paramID, msec, &msec->getEditor()});
        return;
    }
    if (auto* plain = dynamic_cast<OrvaneTextBox*> (&component))
    {
        if (auto* parameter = plain->getParameter())
            boxes.push_back ({parameter->paramID, plain, &plain->getEditor()});
        return;
    }
    for (auto* child : component.getChildren())
        collectValueBoxes (*child, boxes);
}
} // namespace

std::vector<FoundValueBox> findValueBoxes (juce::Component& root)
{
    std::vector<FoundValueBox> boxes;
    collectValueBoxes (root, boxes);
    return boxes;
}

namespace
{
/** The knob that opens a box: the slider holding it, or the first slider beside it in its holder. */
juce::Slider* knobOf (juce::Component& box)
{
    auto* holder = box.getParentComponent();
    if (auto* slider = dynamic_cast<juce::Slider*> (holder))
        return slider;
    if (holder != nullptr)
        for (auto* child : holder->getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                return slider;
    return nullptr;
}

bool showsWithin (const juce::Component& component, const juce::Component& root)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (!c->isVisible())
            return false;
        if (c == &root)
            return true;
    }
    return false;
}
} // namespace

void openValueBoxAsAUser (juce::Component& editor, const FoundValueBox& box)
{
    auto* knob = knobOf (*box.box);
    ASSERT_NE (knob, nullptr) << box.parameterId << ": the box has a knob";

    // The point of the knob nearest its centre where the knob takes the mouse (a holder may take
    // it in a smaller area than the knob's bounds).
    const auto isKnob = [knob] (const juce::Component* c)
    { return c != nullptr && (c == knob || knob->isParentOf (c) || c->isParentOf (knob)); };
    const auto bounds = editor.getLocalArea (knob, knob->getLocalBounds());
    std::optional<juce::Point<int>> point;
    auto nearest = std::numeric_limits<float>::max();
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 16; ++j)
        {
            const juce::Point<int> candidate (bounds.getX() + bounds.getWidth() * i / 16,
                                              bounds.getY() + bounds.getHeight() * j / 16);
            const auto distance = candidate.toFloat().getDistanceFrom (bounds.getCentre().toFloat());
            if (distance < nearest && editor.getLocalBounds().contains (candidate)
                && isKnob (editor.getComponentAt (candidate)))
            {
                point = candidate;
                nearest = distance;
            }
        }
    ASSERT_TRUE (point.has_value()) << box.parameterId << ": the pointer can reach the knob";

    // The events JUCE sends the component under the pointer for a double click.
    auto* target = editor.getComponentAt (*point);
    const auto at = target->getLocalPoint (&editor, *point).toFloat();
    const auto button = juce::ModifierKeys::leftButtonModifier;
    target->mouseEnter (mouseEventAt (*target, at, {}, 0));
    target->mouseDown (mouseEventAt (*target, at, button, 1));
    target->mouseUp (mouseEventAt (*target, at, {}, 1));
    target->mouseDown (mouseEventAt (*target, at, button, 2));
    target->mouseUp (mouseEventAt (*target, at, {}, 2));
    target->mouseDoubleClick (mouseEventAt (*target, at, {}, 2));
    pumpMessages (20);
}

void typeIntoValueBox (juce::Component& editor, const FoundValueBox& box, const juce::String& text)
{
    auto& field = *box.editor;
    EXPECT_TRUE (showsWithin (field, editor)) << box.parameterId << ": the opened box shows";
    EXPECT_FALSE (field.isReadOnly()) << box.parameterId << ": the opened box takes typing";

    field.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    for (auto character : text)
        field.keyPressed (juce::KeyPress (static_cast<int> (character), {}, character));
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (20);
}
} // namespace orvane::test
