#include "tests/support/ValueBoxChecks.h"

#include "framework/ui/valuebox/MsecTextbox.h"
#include "framework/ui/valuebox/OrvaneTextBox.h"

namespace orvane::test
{
namespace
{
void collectValueBoxes (juce::Component& component, std::vector<FoundValueBox>& boxes)
{
    if (auto* msec = dynamic_cast<MsecTextbox*> (&component))
    {
        if (auto* parameter = msec->getParameter())
            boxes.push_back ({parameter->paramID, &msec->getEditor()});
        return;
    }
    if (auto* plain = dynamic_cast<OrvaneTextBox*> (&component))
    {
        if (auto* parameter = plain->getParameter())
            boxes.push_back ({parameter->paramID, &plain->getEditor()});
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

void typeIntoValueBox (juce::TextEditor& editor, const juce::String& text)
{
    editor.setReadOnly (false);
    editor.selectAll();
    editor.insertTextAtCaret (text);
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (20);
}
} // namespace orvane::test
