#pragma once

#include "tests/support/MessagePump.h"
#include "tests/support/ProductChecks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace orvane::test
{
/** A value box of an editor: the id of the parameter it shows, the box and its text field. */
struct FoundValueBox
{
    juce::String parameterId;
    juce::Component* box;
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

/** Opens the box for typing as a user does: the pointer enters the box's knob (the slider that
    holds the box, or the slider beside it in the box's holder) at the point nearest its centre
    where the knob takes the mouse and double-clicks there, each event (as JUCE orders them) sent
    to the component the pointer is over at that point of the editor, with the message loop run.
    Fails when the pointer can reach no part of the knob. */
void openValueBoxAsAUser (juce::Component& editor, const FoundValueBox& box);

/** Types the text into the box as a user does, in a window of the test display that holds the
    editor: opens the box with `open`, expects its field to be showing within the editor (it and
    every holder up to the editor visible), to take typing (not read-only, enabled) and to hold
    the keyboard focus, then selects the text, types each character and presses Return as key
    presses of the window, which go to whatever holds the focus, with the message loop run. The
    window is gone again on return. Returns whether the text was typed into the focused field. */
bool typeIntoValueBox (juce::Component& editor, const FoundValueBox& box, const juce::String& text,
                       const std::function<void()>& open);

/** How a text reaches a value box's field. */
enum class ValueBoxEntry
{
    keys, ///< key by key, through the field's own key handling
    paste ///< at once, through the field's insertion (what a paste goes through)
};

/** Enters the text into a value box's field as a user does once the box is open: selects all its
    text (command-A), then types the text or pastes it. Message thread. */
void enterIntoValueBox (juce::TextEditor& field, const juce::String& text, ValueBoxEntry how);

/** Presses Return in the field (which commits a value box's text) and runs the message loop
    until the field has handled it. Message thread. */
void pressReturnInValueBox (juce::TextEditor& field);

/** A text entered into a value box and what its field holds then: every minus sign as "-", an
    insertion the box doesn't take (a character other than the box's, a text past its length)
    refused whole, so that the field holds the text as it was (null). */
struct ValueBoxEntryCase
{
    const char* text; ///< UTF-8
    const char* heldAfterKeys;
    const char* heldAfterPaste;
};

/** The entries every value box is driven with: "−6" (U+2212), "–6" (an en dash), "-6", "6",
    "1e1", "abc" and "123456". */
const std::vector<ValueBoxEntryCase>& valueBoxEntryCases();

/** Expects each entry of valueBoxEntryCases, typed key by key and pasted into each box's field
    with the parameter at a value apart from where the entry lands, to leave the field holding the
    text the case gives and, with Return, the parameter at the value the box gives the number that
    text says (clamped to the range as the box clamps it; within 1e-4), or at the value it held
    when the text says no number. */
void expectValueBoxesTakeTheirEntriesAsTheySayThem (const std::vector<FoundValueBox>& boxes);

/** Expects every value box of the product's editor to be named in `texts` at least three times,
    to show each text once its parameter holds that value (set as automation does), and each
    typed number, typed into the box as a user reaches it (openValueBoxAsAUser, or `open` for a
    product whose boxes a user reaches otherwise) and meets it in a window (typeIntoValueBox), to
    set its parameter to that value (within 1e-4); and every box to take what a user types or
    pastes as it says it (expectValueBoxesTakeTheirEntriesAsTheySayThem). */
template <typename Editor, typename Instance>
void expectValueBoxesShowAndTakeTheirValues (
    std::initializer_list<ValueBoxText> texts, std::initializer_list<ValueBoxTyping> typing,
    const std::function<void (Editor&, const FoundValueBox&)>& open = {})
{
    Instance instance;
    auto editor = openEditor<Editor> (instance);
    ASSERT_NE (editor, nullptr);
    editor->setVisible (true); // as the host shows it
    const auto boxes = findValueBoxes (*editor);
    ASSERT_FALSE (boxes.empty()) << "the editor shows value boxes";

    const auto foundBoxOf = [&boxes] (const juce::String& id) -> const FoundValueBox*
    {
        for (const auto& box : boxes)
            if (box.parameterId == id)
                return &box;
        return nullptr;
    };
    const auto boxOf = [&foundBoxOf] (const juce::String& id) -> juce::TextEditor*
    {
        const auto* found = foundBoxOf (id);
        return found != nullptr ? found->editor : nullptr;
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
        const auto* box = foundBoxOf (row.id);
        ASSERT_NE (box, nullptr) << row.id << " has a value box";
        instance.set (row.id, row.value < 0.5f ? 1.0f : 0.0f);
        pumpMessages (20);
        const auto opening = [&]
        {
            if (open)
                open (*editor, *box);
            else
                openValueBoxAsAUser (*editor, *box);
        };
        if (typeIntoValueBox (*editor, *box, row.typed, opening))
        {
            EXPECT_NEAR (instance.value (row.id), row.value, 1.0e-4f) << row.id << ": typed " << row.typed;
        }
    }

    expectValueBoxesTakeTheirEntriesAsTheySayThem (boxes);
    closeEditor (instance, editor);
}

/** For a product whose editor has no value box (its values show in other ways): expects the
    editor to hold none, so that a box added later comes with its check. */
template <typename Editor, typename Instance> void expectNoValueBox()
{
    Instance instance;
    auto editor = openEditor<Editor> (instance);
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (findValueBoxes (*editor).empty()) << "the editor has no value box";
    closeEditor (instance, editor);
}
} // namespace orvane::test
