/*
 * Drives a preset list box against a real preset manager, a processor's state and a preset folder
 * on disk. Changes of a parameter or of the name property reach the box through the message queue,
 * so the tests pump messages before they read its text. The click handlers are called directly and
 * their result is read at once. The manager's dirty and loading flags decide whether a change puts
 * the asterisk behind the name.
 */
#include "KitTestSupport.h"

#include "framework/core/AppSettings.h"
#include "framework/core/PresetManager.h"
#include "framework/ui/filmstrip/GlobalPresetBox.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace
{
// Makes the manager keep the preset's title in the state property "Name", the one the fixture sets
// and the tests read back.
PresetManager::Options olderProductPresets()
{
    PresetManager::Options options;
    options.titleProperty = "Name";
    return options;
}

// An unset and an empty DISPLAY both count as no display, so a test that asks this is also skipped
// on a system that has windows but does not set the variable.
bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

// Starts each test on "Default", with two factory presets and no user presets.
struct OlderPresetBox : ::testing::Test
{
    OlderPresetBox() : manager (processor.state, olderProductPresets())
    {
        registerKitResources();
        ApplicationSettings::getInstance()->initialise ("Kit Preset Tests", companyName);
        manager.setFactoryPresetNames ({"Default", "Warm"});
        // The folder outlives a run. Presets left there by an interrupted one would change the
        // item count and the targets of the wrap-around steps, so it is emptied before the box is
        // built.
        manager.getPresetFolder().deleteRecursively();
        manager.getPresetFolder().createDirectory();
        processor.state.state.setProperty ("Name", "Default", nullptr);
        box = std::make_unique<GlobalPresetBox> (processor.state, manager, ids);
        box->setSize (GlobalPresetBox::designWidth, GlobalPresetBox::designHeight);
    }

    ~OlderPresetBox() override
    {
        // The box goes first, and the pumping lets messages still queued run while the manager and
        // the processor exist; both are destroyed after this body.
        box.reset();
        pumpMessages (20);
        manager.getPresetFolder().deleteRecursively();
    }

    juce::String shown() const { return box->presetComboBox.getText(); }

    void saveUserPreset (const juce::String& name)
    {
        auto preset = manager.createPresetTree (name, ids);
        // A failed ASSERT leaves just this helper; the calling test runs on.
        ASSERT_TRUE (manager.savePreset (name, preset));
    }

    // The order of these members matters: the manager is built on the processor's state and the
    // box on both, and destruction runs the other way round. "Missing" names no parameter, for the
    // case of a preset entry without a value.
    const juce::StringArray ids{"Gain", "Mix", "Freq", "Bypass", "Missing"};
    KitProcessor processor;
    PresetManager manager;
    std::unique_ptr<GlobalPresetBox> box;
};
} // namespace

TEST_F (OlderPresetBox, LaysOutItsFourTriggerButtonsBesideTheList)
{
    const std::pair<int, juce::Rectangle<int>> buttons[] = {{TriggerButton::previous, {229, 1, 22, 22}},
                                                            {TriggerButton::next, {257, 1, 22, 22}},
                                                            {TriggerButton::save, {284, 0, 25, 25}},
                                                            {TriggerButton::remove, {312, 0, 23, 23}}};
    for (const auto& [type, bounds] : buttons)
    {
        auto* button = box->getTriggerButton (type);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getType(), type);
        EXPECT_EQ (button->getBounds(), bounds) << type;
        EXPECT_TRUE (button->isVisible());
    }
    // An unknown type gives null, not some other button.
    EXPECT_EQ (box->getTriggerButton (4), nullptr);
    EXPECT_EQ (box->presetComboBox.getBounds(), juce::Rectangle<int> (0, 0, 227, 25));
    EXPECT_EQ (box->presetComboBox.findColour (juce::ComboBox::textColourId), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (box->presetComboBox.getTextWhenNothingSelected(), "Default");
    EXPECT_EQ (box->getTriggerButton (TriggerButton::next)->findColour (juce::TextButton::buttonOnColourId),
               juce::Colour (0xFF696969));
    EXPECT_EQ (box->getTriggerButton (TriggerButton::previous)->findColour (juce::TextButton::buttonColourId),
               juce::Colour (0x00000000));
    EXPECT_TRUE (box->backgroundImage.isValid());

    // The list: heading, the factory names from id 1, a separator, the user names.
    EXPECT_EQ (box->presetComboBox.getNumItems(), 2);
    // Indices start at 0 and ids at 1, so "Warm" has index 1 and id 2. The heading is not counted
    // as an item.
    EXPECT_EQ (box->presetComboBox.getItemText (1), "Warm");
    EXPECT_EQ (box->presetComboBox.getItemId (1), 2);

    saveSnapshot (snapshotOf (*box), "GlobalPresetBox");
}

TEST_F (OlderPresetBox, ShowsTheStatesNameProperty)
{
    EXPECT_EQ (shown(), "Default");

    ASSERT_TRUE (manager.loadPreset ("Warm"));
    EXPECT_EQ (processor.state.state.getProperty ("Name").toString(), "Warm");
    EXPECT_TRUE (pumpUntil ([&] { return shown() == "Warm"; }));
    // Shows that the load reached the parameters and not just the title.
    EXPECT_FLOAT_EQ (processor.getPlain ("Gain"), -6.0f);

    processor.state.state.setProperty ("Name", "Elsewhere", nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return shown() == "Elsewhere"; }));
    // "Elsewhere" is no entry of the list, so rebuilding the list must keep a text that it cannot
    // select.
    box->refreshPresetList();
    EXPECT_EQ (shown(), "Elsewhere");
}

TEST_F (OlderPresetBox, MarksAModifiedPresetOnceAndNotForBypassOrWhileLoading)
{
    processor.setPlain ("Gain", 2.0f);
    processor.setPlain ("Mix", 0.3f); // two changes before the message thread runs
    EXPECT_TRUE (pumpUntil ([&] { return shown() == "Default*"; }));
    // Time for the second queued change to arrive; it must not add another asterisk.
    pumpMessages (30);
    EXPECT_EQ (shown(), "Default*");
    EXPECT_TRUE (manager.dirty.load());

    // Selecting a preset loads it and clears the mark.
    box->presetComboBox.setSelectedId (2, juce::sendNotificationSync);
    pumpMessages (30);
    EXPECT_EQ (shown(), "Warm");
    EXPECT_FALSE (manager.dirty.load());

    processor.setPlain ("Bypass", 1.0f);
    // While this flag is set a parameter change counts as part of a load, so the Gain change below
    // leaves no mark.
    manager.loading = true;
    processor.setPlain ("Gain", 5.0f);
    manager.loading = false;
    // Nothing is expected to happen, so there is no condition to wait for; the test pumps for a
    // while and then looks.
    pumpMessages (60);
    EXPECT_EQ (shown(), "Warm");

    // A reopened box shows the mark of a dirty manager again.
    manager.dirty = true;
    // The new box is built before the assignment destroys the old one, so for a moment both are
    // attached to the same state and manager.
    box = std::make_unique<GlobalPresetBox> (processor.state, manager, ids);
    EXPECT_TRUE (pumpUntil ([&] { return shown() == "Warm*"; }));
}

TEST_F (OlderPresetBox, PreviousAndNextWrapAroundFactoryAndUserPresets)
{
    // Without user presets, previous from the first factory preset goes to the last factory one.
    box->previousPresetClicked();
    EXPECT_EQ (shown(), "Warm");
    box->nextPresetClicked();
    EXPECT_EQ (shown(), "Default");

    saveUserPreset ("Alpha");
    saveUserPreset ("Beta");
    ASSERT_TRUE (manager.loadPreset ("Default"));
    // The presets were saved through the manager and not through the box, so the test rebuilds the
    // list itself.
    box->refreshPresetList();
    pumpMessages (20);
    EXPECT_EQ (shown(), "Default");

    // The list is now Default, Warm, Alpha, Beta. Previous from index 0 wraps to index 3.
    box->previousPresetClicked();
    EXPECT_EQ (shown(), "Beta");
    box->nextPresetClicked();
    EXPECT_EQ (shown(), "Default");

    // A name that is not in the list: next gives the first entry, previous the last.
    box->presetComboBox.setText ("Somewhere*", juce::dontSendNotification);
    // "Default" is still the preset in use, and a step from it would give "Warm". The first entry
    // shows that the step starts from the text in the box.
    box->nextPresetClicked();
    EXPECT_EQ (shown(), "Default");
    box->presetComboBox.setText ("Somewhere", juce::dontSendNotification);
    box->previousPresetClicked();
    EXPECT_EQ (shown(), "Beta");
}

TEST_F (OlderPresetBox, FactoryPresetsSharingATitleAreChosenAndSteppedByPosition)
{
    // The first list holds the keys and the second the titles. With equal titles the text cannot
    // tell the entries apart, so the test reads the key.
    manager.setFactoryPresets ({ "Default", "Warm" }, { "Same", "Same" });
    box->refreshPresetList();
    EXPECT_EQ (box->presetComboBox.getItemText (1), "Same");

    box->presetComboBox.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (manager.currentPresetKey, "Warm") << "the second entry, not the first of that title";
    // From index 1 this must reach index 0. A search by title would find "Same" at index 0 and
    // wrap round to "Warm" again.
    box->previousPresetClicked();
    EXPECT_EQ (manager.currentPresetKey, "Default");
    box->nextPresetClicked();
    EXPECT_EQ (manager.currentPresetKey, "Warm");
}

TEST_F (OlderPresetBox, ASavedPresetListsEveryPresetParameterInOrder)
{
    processor.setPlain ("Gain", -3.0f);
    const auto preset = box->buildPresetState();
    EXPECT_EQ (preset.getType().toString(), "Parameters");
    ASSERT_EQ (preset.getNumChildren(), ids.size());
    for (int i = 0; i < ids.size(); ++i)
    {
        EXPECT_EQ (preset.getChild (i).getType().toString(), "PARAM");
        EXPECT_EQ (preset.getChild (i).getProperty ("id").toString(), ids[i]);
    }
    // The entry holds the plain value, -3, and not its place between 0 and 1.
    EXPECT_FLOAT_EQ (static_cast<float> (preset.getChild (0).getProperty ("value")), -3.0f);
    EXPECT_TRUE (preset.getChild (4).getProperty ("value").isVoid()); // "Missing" is not in the state
}

TEST_F (OlderPresetBox, FactoryPresetsAreNeitherDeletedNorOverwritten)
{
    if (!hasDisplay())
        GTEST_SKIP() << "dialogs are top-level windows and need a display";

    processor.setPlain ("Gain", 2.0f);
    // The preset is modified first, so the refusal must also work while the box shows "Default*"
    // and not the bare factory name.
    ASSERT_TRUE (pumpUntil ([&] { return shown() == "Default*"; }));
    box->deletePresetClicked();
    ASSERT_NE (box->getOpenDialog(), nullptr);
    EXPECT_EQ (box->getOpenDialog()->getName(), PresetDialogTexts::cantDeleteTitle);
    box->getOpenDialog()->triggerButtonClick (PresetDialogTexts::okButton);
    // A triggered click arrives through the message queue, so the dialog reacts during this
    // pumping.
    pumpMessages (50);
    EXPECT_EQ (shown(), "Default*");

    // Saving under a factory name is refused whatever preset is shown.
    box->savePresetClicked();
    auto* saveDialog = dynamic_cast<CreatePresetWindow*> (box->getOpenDialog());
    ASSERT_NE (saveDialog, nullptr);
    EXPECT_EQ (saveDialog->getNameEditor()->getText(), "Default"); // prefilled without the mark
    saveDialog->getNameEditor()->setText ("Warm", false);
    saveDialog->triggerButtonClick (PresetDialogTexts::saveButton);
    // The name is part of the condition because for a while the open dialog can still be the save
    // dialog, or there can be none.
    ASSERT_TRUE (pumpUntil (
        [&] {
            return box->getOpenDialog() != nullptr &&
                   box->getOpenDialog()->getName() == PresetDialogTexts::cantSaveTitle;
        }));
    box->getOpenDialog()->triggerButtonClick (PresetDialogTexts::okButton);
    pumpMessages (50);
    // The refused save wrote no file under the name and left the title and its mark alone.
    EXPECT_EQ (manager.getUserPresetNames().size(), 0);
    EXPECT_EQ (shown(), "Default*");
}
