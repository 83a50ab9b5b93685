/*
 * Plays through the save, overwrite, delete and failure dialogs of the preset box as a user would,
 * then checks the files, the shown name and the dirty flag. Clicking save or delete only opens a
 * dialog; the work goes on when it is answered, possibly with a second dialog. The helpers
 * therefore find a dialog by its title, press a button by its text and pump messages until the
 * window has gone. The fixture needs a display and skips its tests without one.
 */
#include "framework/ui/presetbar/PresetBox.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::uitest;
using orvane::test::pumpMessages;
using orvane::test::pumpUntil;

namespace
{
namespace T = PresetDialogTexts;

// Searches JUCE's list of top-level windows, matching both the class and the exact title. It
// returns null if none is open, and the pointer is valid only while that dialog stays open.
PresetDialog* findDialog (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* dialog = dynamic_cast<PresetDialog*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (dialog->getName() == title)
                return dialog;
    return nullptr;
}

/** Waits for the dialog of that title to open. */
PresetDialog* waitFor (const juce::String& title)
{
    // The result of the wait can be ignored: after a timeout the second search simply returns
    // null, and the callers check for that.
    pumpUntil ([&] { return findDialog (title) != nullptr; }, 2000);
    return findDialog (title);
}

/** Presses a button of the open dialog and waits until the dialog has gone. */
void answer (const juce::String& title, const juce::String& button)
{
    auto* dialog = waitFor (title);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // and may report further failures.
    ASSERT_NE (dialog, nullptr) << "no dialog \"" << title << "\"";
    dialog->triggerButtonClick (button);
    // The dialog may be deleted once its button has been handled, so its end is found by searching
    // for the title again and not through the old pointer.
    ASSERT_TRUE (pumpUntil ([&] { return findDialog (title) == nullptr; }, 2000)) << title;
    pumpMessages (20);
}

// Replaces the whole text, including the prefilled name, without sending a change message. The
// save dialog has to be open or about to open.
void typeName (const juce::String& name)
{
    auto* dialog = dynamic_cast<CreatePresetWindow*> (waitFor (T::saveTitle));
    ASSERT_NE (dialog, nullptr);
    dialog->getNameEditor()->setText (name, false);
}

// Gives "Save=1" for a button that closes the dialog with result 1: JUCE's AlertWindow stores a
// button's return value as its command id.
juce::StringArray buttonTexts (juce::Component& window)
{
    juce::StringArray texts;
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText() + "=" + juce::String (button->getCommandID()));
    return texts;
}

struct PresetDialogTest : ::testing::Test
{
    void SetUp() override
    {
        // A skip in SetUp() bypasses the test body, but TearDown() still runs, with no box made.
        // Resetting the null pointer there is harmless.
        if (!hasDisplay())
            GTEST_SKIP() << "dialogs are top-level windows and need a display";
        box = std::make_unique<ModernPresetBox> (fixture.state, fixture.manager, presetParameterIds());
    }

    void TearDown() override
    {
        // The box goes first and the loop is pumped afterwards, so messages left over from it are
        // handled while the state and manager still exist.
        box.reset();
        pumpMessages (20);
    }

    void markModified()
    {
        fixture.setParameter ("Drive", 0.6f);
        // Tests rely on the mark being visible when this returns, because the save and delete
        // steps start from the shown name. The Drive value of 0.6 is the one later looked for in
        // the saved file.
        ASSERT_TRUE (pumpUntil ([&] { return box->getShownName().endsWith ("*"); }, 1000));
    }

    /** The Drive value a user preset file holds, rounded to 3 decimals; -1 without file. */
    double savedDrive (const juce::String& name)
    {
        auto xml = juce::parseXML (fixture.manager.getUserPresetFile (name));
        if (xml == nullptr)
            return -1.0;
        // Rounding removes the float error, so tests can compare with EXPECT_EQ: 0.6f read back as
        // 0.60000002 becomes 600 / 1000 = 0.6. A file without a Drive entry gives -1, like a
        // missing file.
        for (auto* child : xml->getChildIterator())
            if (child->getStringAttribute ("id") == "Drive")
                return std::round (child->getDoubleAttribute ("value") * 1000.0) / 1000.0;
        return -1.0;
    }

    // Has to stay above the box: members are destroyed in reverse order, and the box works on this
    // state and manager.
    PresetFixture fixture;
    std::unique_ptr<ModernPresetBox> box;
};
} // namespace

TEST_F (PresetDialogTest, SavingUnderANewNameWritesAtOnceAndClearsTheMark)
{
    markModified();
    box->savePresetClicked();

    auto* dialog = dynamic_cast<CreatePresetWindow*> (waitFor (T::saveTitle));
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getNameEditor()->getText(), "Default"); // prefilled without the mark
    typeName ("Mine");
    answer (T::saveTitle, T::saveButton);

    EXPECT_EQ (savedDrive ("Mine"), 0.6);
    EXPECT_EQ (box->getShownName(), "Mine");
    // Two factory presets come first, so the new one is the third item, at index 2. The list was
    // rebuilt by the save itself.
    EXPECT_TRUE (box->presetComboBox.getNumItems() == 3 && box->presetComboBox.getItemText (2) == "Mine");
    EXPECT_FALSE (fixture.manager.dirty.load());
}

TEST_F (PresetDialogTest, OverwritingAUserPresetAsksFirst)
{
    // The file starts with Drive at 0.1 and the later change sets 0.6, so the stored value tells
    // whether the file was overwritten.
    fixture.writeUserPreset ("Mine", 0.1f);
    box->refreshPresetList();
    ASSERT_TRUE (fixture.manager.loadPreset ("Mine"));
    pumpUntil ([&] { return box->getShownName() == "Mine"; }, 500);
    markModified();

    box->savePresetClicked();
    answer (T::saveTitle, T::saveButton); // prefilled "Mine"
    // The question opens only after the save dialog has been answered. Cancelling it has to leave
    // both the file and the asterisk as they were.
    answer (T::overwriteTitle, T::cancelButton);
    EXPECT_EQ (savedDrive ("Mine"), 0.1);
    EXPECT_EQ (box->getShownName(), "Mine*");

    box->savePresetClicked();
    answer (T::saveTitle, T::saveButton);
    answer (T::overwriteTitle, T::saveButton);
    EXPECT_EQ (savedDrive ("Mine"), 0.6);
    EXPECT_EQ (box->getShownName(), "Mine");
    EXPECT_FALSE (fixture.manager.dirty.load());
}

TEST_F (PresetDialogTest, AFactoryNameIsRefusedWhileOneDifferingInCaseIsSaved)
{
    markModified();
    box->savePresetClicked();
    typeName ("Warm");
    // A factory name is turned down after the save button, with a notice in place of the overwrite
    // question.
    answer (T::saveTitle, T::saveButton);
    answer (T::cantSaveTitle, T::okButton);

    EXPECT_FALSE (fixture.manager.getUserPresetFile ("Warm").existsAsFile());
    EXPECT_EQ (box->getShownName(), "Default*");
    EXPECT_TRUE (fixture.manager.dirty.load());

    box->savePresetClicked();
    typeName ("warm");
    answer (T::saveTitle, T::saveButton);
    // The name differs from the factory preset in case and no user preset has it, so it is written
    // without a question.
    EXPECT_EQ (findDialog (T::overwriteTitle), nullptr);
    EXPECT_EQ (savedDrive ("warm"), 0.6);
}

TEST_F (PresetDialogTest, CancelEscapeAndAFailedSaveChangeNothingAndKeepTheMark)
{
    markModified();

    box->savePresetClicked();
    typeName ("Something");
    answer (T::saveTitle, T::cancelButton);

    box->savePresetClicked();
    auto* dialog = waitFor (T::saveTitle);
    ASSERT_NE (dialog, nullptr);
    // Called through the base class, where keyPressed is public; the virtual call still reaches
    // the dialog's own handling.
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return findDialog (T::saveTitle) == nullptr; }, 2000));

    // Neither the cancel button nor Escape may write a file, so the user presets are still empty
    // after both.
    EXPECT_TRUE (fixture.manager.getUserPresetNames().isEmpty());

    // An empty name is refused by the preset store: the failure is shown and the mark stays.
    box->savePresetClicked();
    typeName ("");
    answer (T::saveTitle, T::saveButton);
    // Unlike a cancelled save, a refused one opens another dialog, which has to be closed before
    // the next check.
    auto* failure = waitFor (T::saveFailedTitle);
    ASSERT_NE (failure, nullptr);
    static_cast<juce::Component*> (failure)->keyPressed (
        juce::KeyPress (juce::KeyPress::returnKey)); // Return presses the only button
    ASSERT_TRUE (pumpUntil ([&] { return findDialog (T::saveFailedTitle) == nullptr; }, 2000));

    EXPECT_TRUE (fixture.manager.getUserPresetNames().isEmpty());
    EXPECT_EQ (box->getShownName(), "Default*");
    EXPECT_TRUE (fixture.manager.dirty.load());
}

TEST_F (PresetDialogTest, DeletingAsksRefusesFactoryPresetsAndReportsAMissingFile)
{
    markModified();
    // The shown name is "Default*" at this point, and it still has to be recognised as a factory
    // preset, so the mark cannot be part of the comparison.
    box->deletePresetClicked();
    answer (T::cantDeleteTitle, T::okButton);
    EXPECT_EQ (box->getShownName(), "Default*");

    fixture.writeUserPreset ("Mine", 0.1f);
    box->refreshPresetList();
    ASSERT_TRUE (fixture.manager.loadPreset ("Mine"));
    pumpUntil ([&] { return box->getShownName() == "Mine"; }, 500);

    box->deletePresetClicked();
    answer (T::deleteTitle, T::cancelButton);
    EXPECT_TRUE (fixture.manager.getUserPresetFile ("Mine").existsAsFile());

    box->deletePresetClicked();
    answer (T::deleteTitle, T::deleteButton);
    EXPECT_FALSE (fixture.manager.getUserPresetFile ("Mine").existsAsFile());
    // After a delete no other preset is chosen: the name is empty and only the two factory entries
    // remain.
    EXPECT_EQ (box->getShownName(), "");
    EXPECT_EQ (box->presetComboBox.getNumItems(), 2);

    // A name without a file: nothing is deleted, the failure is shown, the name and mark stay.
    fixture.state.state.setProperty ("Preset", "Ghost", nullptr);
    box->refreshPresetList();
    markModified();
    box->deletePresetClicked();
    answer (T::deleteTitle, T::deleteButton);
    answer (T::deleteFailedTitle, T::okButton);
    EXPECT_EQ (box->getShownName(), "Ghost*");
    EXPECT_TRUE (fixture.manager.dirty.load());
}

TEST_F (PresetDialogTest, AnAnswerAfterTheBoxIsGoneDoesNothing)
{
    markModified();
    box->savePresetClicked();
    typeName ("Late");
    // Makes sure the dialog is really open and known to the box; otherwise the test would prove
    // nothing about closing the box under it.
    ASSERT_NE (box->getOpenDialog(), nullptr);

    box.reset(); // the editor closes with the dialog open
    pumpMessages (50);
    // The dialog goes with the box and counts as unanswered, so the typed name must not turn into
    // a file.
    EXPECT_EQ (findDialog (T::saveTitle), nullptr);
    EXPECT_FALSE (fixture.manager.getUserPresetFile ("Late").existsAsFile());
}

TEST_F (PresetDialogTest, TheDialogsShowTheirTextsButtonsAndSize)
{
    struct Case
    {
        // A function for each dialog, so that it is built inside the loop and only one of them
        // exists at a time.
        std::function<std::unique_ptr<PresetDialog>()> make;
        const char* title;
        const char* message;
        const char* buttons;
    };
    const Case cases[] = {
        {[] { return std::make_unique<CreatePresetWindow>(); }, T::saveTitle, T::saveMessage, "Save=1,Cancel=0"},
        {[] { return std::make_unique<CreateAlertWindow>(); }, T::overwriteTitle, "Overwrite", "Save=1,Cancel=0"},
        {[] { return std::make_unique<CreateDeleteAlertWindow>(); }, T::deleteTitle, "Delete", "Delete=1,Cancel=0"},
        {[] { return std::make_unique<CantSaveAlertWindow>(); }, T::cantSaveTitle, "", "OK=1"},
        {[] { return std::make_unique<CantDeleteAlertWindow>(); }, T::cantDeleteTitle, "", "OK=1"},
    };

    for (const auto& c : cases)
    {
        auto dialog = c.make();
        EXPECT_EQ (dialog->getName(), c.title);
        // Only the text after the first ". " is compared, so the title in front does not matter. A
        // description without that separator gives an empty text, which matches the cases that
        // expect no message.
        EXPECT_EQ (dialog->getDescription().fromFirstOccurrenceOf (". ", false, false).trim(), c.message);
        EXPECT_EQ (buttonTexts (*dialog).joinIntoString (","), c.buttons) << c.title;
        EXPECT_EQ (dialog->getWidth(), 350);
        EXPECT_EQ (dialog->getHeight(), 210);
        EXPECT_EQ (dialog->findColour (juce::AlertWindow::textColourId), juce::Colour (0xFF9682E6));
        // Only letters of the title are kept, so spaces and punctuation cannot end up in the
        // snapshot's name.
        saveSnapshot (*dialog, "dialog-" + juce::String (c.title).retainCharacters (
                                               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    }

    CreatePresetWindow prompt;
    auto* editor = prompt.getNameEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (45, 95, 250, 30));
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colour (0xFFFFFFFF));
    // A prompt made on its own starts empty; the prefilled name seen in the save test is supplied
    // by the preset box.
    EXPECT_EQ (editor->getText(), "");
}
