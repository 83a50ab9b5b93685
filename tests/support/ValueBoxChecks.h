#pragma once

#include "tests/support/MessagePump.h"
#include "tests/support/ProductChecks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <vector>

namespace orvane::test
{
/** A value box of an editor: the id of the parameter it shows and its text field. */
struct FoundValueBox
{
    juce::String parameterId;
    juce::TextEditor* editor;
};

/** Every value box (the kits' MsecTextbox and OrvaneTextBox) in the component's tree, in child order. */
std::vector<FoundValueBox> findValueBoxes (juce::Component& root);

/** The text a value box shows for a parameter at a normalised value. */
struct ValueBoxText
{
    const char* id;
    float value;
    const char* text;
};

/** A number typed into a value box and committed with Return, and the normalised value it sets. */
struct ValueBoxTyping
{
    const char* id;
    const char* typed;
    float value;
};

/** Types the text into the field as a user does (the field focused, its text replaced) and
    presses Return, with the message loop run. */
void typeIntoValueBox (juce::TextEditor& editor, const juce::String& text);

/** Expects every value box of the product's editor to be named in `texts` at least three times,
    to show each text once its parameter holds that value (set as automation does), and each
    typed number to set its parameter to that value (within 1e-4). */
template <typename Editor, typename Instance>
void expectValueBoxesShowAndTakeTheirValues (std::initializer_list<ValueBoxText> texts,
                                              std::initializer_list<ValueBoxTyping> typing)
{
    Instance instance;
    auto editor = openEditor<Editor> (instance);
    ASSERT_NE (editor, nullptr);
    const auto boxes = findValueBoxes (*editor);
    ASSERT_FALSE (boxes.empty()) << "the editor shows value boxes";

    const auto boxOf = [&boxes] (const juce::String& id) -> juce::TextEditor*
    {
        for (const auto& box : boxes)
            if (box.parameterId == id)
                return box.editor;
        return nullptr;
    };

    for (const auto& box : boxes)
    {
        int rows = 0;
        for (const auto& row : texts)
            rows += box.parameterId == row.id ? 1 : 0;
        EXPECT_GE (rows, 3) << box.parameterId << ": every value box is checked at three values";
    }

    for (const auto& row : texts)
    {
        auto* field = boxOf (row.id);
        ASSERT_NE (field, nullptr) << row.id << " has a value box";
        instance.set (row.id, row.value);
        pumpMessages (20);
        EXPECT_EQ (field->getText(), row.text) << row.id << " at " << row.value;
    }

    for (const auto& row : typing)
    {
        auto* field = boxOf (row.id);
        ASSERT_NE (field, nullptr) << row.id << " has a value box";
        instance.set (row.id, row.value < 0.5f ? 1.0f : 0.0f);
        pumpMessages (20);
        typeIntoValueBox (*field, row.typed);
        EXPECT_NEAR (instance.value (row.id), row.value, 1.0e-4f) << row.id << ": typed " << row.typed;
    }
    closeEditor (instance, editor);
}
} // namespace orvane::test
