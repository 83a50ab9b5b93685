/*
 * Checks the preset box against a real parameter state and preset manager: the order of its list,
 * the name it shows, the asterisk for unsaved changes, stepping with wrap-around and the layouts.
 * The shown name follows the state's "Preset" property, and the asterisk goes together with the
 * manager's dirty flag. Parameter changes reach the name through the message loop, so tests pump
 * before reading it, whereas a choice made in the box itself shows at once. Several cases depend
 * on a change still waiting in that loop when a preset is loaded.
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
// GoogleTest builds a new fixture for each test, so presets and parameter changes do not carry
// over. The boxes are locals of the test bodies and are destroyed before the state and manager
// they were given.
struct PresetBoxTest : ::testing::Test
{
    PresetFixture fixture;
};

// Joins id and text as "1=Default", so that one string comparison covers the ids, the names and
// their order.
juce::StringArray itemTexts (const juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (juce::String (box.getItemId (i)) + "=" + box.getItemText (i));
    return texts;
}
} // namespace

TEST_F (PresetBoxTest, ListsFactoryThenSortedUserPresetsAndShowsTheStatesPreset)
{
    // Written in reverse order on purpose: Alpha can come before Zed in the list only if the user
    // presets are sorted.
    fixture.writeUserPreset ("Zed", 0.1f);
    fixture.writeUserPreset ("Alpha", 0.2f);
    ModernPresetBox box (fixture.state, fixture.manager, presetParameterIds());

    EXPECT_EQ (itemTexts (box.presetComboBox).joinIntoString (","), "1=Default,2=Warm,3=Alpha,4=Zed");
    EXPECT_EQ (box.getShownName(), "Default");

    // A preset file added outside the box appears only once the list is rebuilt.
    fixture.writeUserPreset ("Middle", 0.3f);
    EXPECT_EQ (box.presetComboBox.getNumItems(), 4);
    box.refreshPresetList();
    // Ids are given out again by position, so Zed moves from 4 to 5 once Middle is in front of it.
    // An id must not be kept across a rebuild.
    EXPECT_EQ (itemTexts (box.presetComboBox).joinIntoString (","), "1=Default,2=Warm,3=Alpha,4=Middle,5=Zed");
}

TEST_F (PresetBoxTest, AWatchedParameterChangeMarksTheNameOnceAndSetsTheDirtyFlag)
{
    ModernPresetBox box (fixture.state, fixture.manager, presetParameterIds());

    // Two changes are queued before the loop runs, yet the name may gain only one asterisk.
    fixture.setParameter ("Drive", 0.6f);
    fixture.setParameter ("Tone", 0.9f);
    pumpUntil ([&] { return box.getShownName() == "Default*"; }, 500);

    EXPECT_EQ (box.getShownName(), "Default*");
    EXPECT_TRUE (fixture.manager.dirty.load());

    fixture.setParameter ("Drive", 0.7f);
    // Nothing is expected to change here, so there is no condition to wait for; the loop is pumped
    // for a fixed time to let a second asterisk appear if one were added.
    pumpMessages (30);
    EXPECT_EQ (box.getShownName(), "Default*");
}

TEST_F (PresetBoxTest, BypassReadoutsUnwatchedIdsAndPresetLoadsNeverSetTheMark)
{
    PresetBox::Options options;
    // Only Oversampling is excluded by option. Bypass and GrValue are not listed, so the box has
    // to leave them out by itself.
    options.unwatchedParameterIds = {"Oversampling"};
    ModernPresetBox box (fixture.state, fixture.manager, presetParameterIds(), options);

    fixture.setParameter ("Bypass", 1.0f);
    fixture.setParameter ("GrValue", 0.3f);
    fixture.setParameter ("Oversampling", 1.0f);
    ASSERT_TRUE (fixture.manager.loadPreset ("Warm"));
    pumpMessages (50);

    EXPECT_EQ (box.getShownName(), "Warm");
    EXPECT_FALSE (fixture.manager.dirty.load());

    // Choosing a preset in the list loads it without a mark, even with a change still pending.
    fixture.setParameter ("Drive", 0.1f);
    // Synchronous notification loads the preset inside this call. The Drive change above is still
    // undelivered at that point and arrives after the load, when it must no longer count.
    box.presetComboBox.setSelectedId (1, juce::sendNotificationSync);
    pumpMessages (50);
    EXPECT_EQ (box.getShownName(), "Default");
    // 0.25 is Default's own Drive value, so the load has replaced the pending 0.1 and was not
    // overwritten by it.
    EXPECT_FLOAT_EQ (fixture.state.getRawParameterValue ("Drive")->load(), 0.25f);
    EXPECT_FALSE (fixture.manager.dirty.load());

    // A change made just before a load from outside the box (the host's program change), and
    // delivered after it, leaves the loaded preset unmarked; a change after the load marks it.
    fixture.setParameter ("Drive", 0.4f);
    ASSERT_TRUE (fixture.manager.loadPreset ("Warm"));
    pumpMessages (50);
    EXPECT_EQ (box.getShownName(), "Warm");
    EXPECT_FALSE (fixture.manager.dirty.load());
    // The counterpart to the case above: the load has been fully delivered by now, so this change
    // belongs to the user and has to bring the mark back.
    fixture.setParameter ("Tone", 0.4f);
    pumpUntil ([&] { return box.getShownName() == "Warm*"; }, 500);
    EXPECT_EQ (box.getShownName(), "Warm*");
    EXPECT_TRUE (fixture.manager.dirty.load());
}

TEST_F (PresetBoxTest, ABoxMadeWhileTheManagerIsDirtyShowsTheMarkAtOnce)
{
    // Set before the box exists, and no parameter is touched, so the asterisk can come only from
    // the manager's flag.
    fixture.manager.dirty.store (true);
    ModernPresetBox box (fixture.state, fixture.manager, presetParameterIds());
    pumpUntil ([&] { return box.getShownName() == "Default*"; }, 500);
    EXPECT_EQ (box.getShownName(), "Default*");

    // Clearing takes effect within the call, on the name as well as on the flag; nothing is pumped
    // before the checks.
    box.clearPresetDirtyMark();
    EXPECT_EQ (box.getShownName(), "Default");
    EXPECT_FALSE (fixture.manager.dirty.load());
}

TEST (PresetBoxNames, PreviousAndNextWrapAndTreatUnknownNamesAsOutsideTheList)
{
    const juce::StringArray names{"Default", "Warm", "Alpha", "Zed"};
    struct Case
    {
        const char* shown;
        int previous, next;
    };
    // An unknown name acts like a position before the first entry: next gives 0 and previous wraps
    // to the last, 3. "default" is unknown too, because names are compared with their case.
    const Case cases[] = {
        {"Default", 3, 1}, {"Warm", 0, 2}, {"Zed", 2, 0}, {"", 3, 0}, {"Nowhere", 3, 0}, {"default", 3, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (PresetBox::previousIndex (names, c.shown), c.previous) << c.shown;
        EXPECT_EQ (PresetBox::nextIndex (names, c.shown), c.next) << c.shown;
    }
    // An empty list has no neighbour to offer, and -1 says so; a caller has to check for it before
    // using the result as an index.
    EXPECT_EQ (PresetBox::previousIndex ({}, "Default"), -1);
    EXPECT_EQ (PresetBox::nextIndex ({}, "Default"), -1);

    EXPECT_EQ (PresetBox::withoutMark ("Warm*"), "Warm");
    // The text is cut at the first asterisk, not the last, so whatever follows it is lost as well.
    EXPECT_EQ (PresetBox::withoutMark ("A*B*"), "A");
    EXPECT_EQ (PresetBox::withoutMark ("Plain"), "Plain");
}

TEST_F (PresetBoxTest, PreviousAndNextLoadTheNeighbouringPresetWithWrapAround)
{
    fixture.writeUserPreset ("Mine", 0.9f);
    ModernPresetBox box (fixture.state, fixture.manager, presetParameterIds());

    // The list is Default, Warm, Mine, so stepping back from index 0 wraps to index 2.
    box.previousPresetClicked(); // from the first preset to the last
    EXPECT_EQ (box.getShownName(), "Mine");
    EXPECT_FLOAT_EQ (fixture.state.getRawParameterValue ("Drive")->load(), 0.9f);

    box.nextPresetClicked(); // from the last back to the first
    EXPECT_EQ (box.getShownName(), "Default");

    fixture.setParameter ("Drive", 0.5f);
    pumpUntil ([&] { return box.getShownName() == "Default*"; }, 500);
    // The asterisk has to be removed before the lookup. "Default*" itself is not in the list and
    // would step to index 0, loading Default again instead of Warm.
    box.nextPresetClicked(); // a marked name steps from its unmarked place
    EXPECT_EQ (box.getShownName(), "Warm");
    EXPECT_FLOAT_EQ (fixture.state.getRawParameterValue ("Drive")->load(), 0.8f);
    EXPECT_FALSE (fixture.manager.dirty.load());
}

TEST_F (PresetBoxTest, ThePresetStateHoldsEveryPresetParameterInOrder)
{
    ModernPresetBox box (fixture.state, fixture.manager, presetParameterIds());
    // No pumping follows: the preset is built from the current parameter values, not from what the
    // box has been told so far.
    fixture.setParameter ("Drive", 0.75f);

    const auto preset = box.buildPresetState();
    ASSERT_EQ (preset.getType().toString(), "Parameters");
    ASSERT_EQ (preset.getNumChildren(), 6);

    const auto ids = presetParameterIds();
    for (int i = 0; i < preset.getNumChildren(); ++i)
    {
        EXPECT_EQ (preset.getChild (i).getType().toString(), "PARAM");
        // One child is made for each id, in the order of the id list. Tests and readers can
        // therefore match children by index, and Drive is child 1.
        EXPECT_EQ (preset.getChild (i)["id"].toString(), ids[i]);
    }
    EXPECT_FLOAT_EQ (static_cast<float> (preset.getChild (1)["value"]), 0.75f);
    // An id without a parameter still gets its child, with no value, so the positions of the
    // others do not shift.
    EXPECT_TRUE (preset.getChild (5)["value"].isVoid()); // "Missing" names no parameter
}

TEST_F (PresetBoxTest, TheThreeLayoutsPlaceTheListAndButtons)
{
    PresetBox plain (fixture.state, fixture.manager, presetParameterIds());
    plain.setSize (300, 24);
    EXPECT_EQ (plain.presetComboBox.getBounds(), juce::Rectangle<int> (19, 0, 156, 24));
    // The plain box makes no arrow buttons, so code that works on any PresetBox has to expect null
    // here.
    EXPECT_EQ (plain.nextButton, nullptr);

    ModernPresetBox modern (fixture.state, fixture.manager, presetParameterIds());
    modern.setSize (320, 28);
    EXPECT_EQ (modern.previousButton->getBounds(), juce::Rectangle<int> (0, 0, 28, 28));
    EXPECT_EQ (modern.presetComboBox.getBounds(), juce::Rectangle<int> (28, 0, 198, 28));
    EXPECT_EQ (modern.nextButton->getBounds(), juce::Rectangle<int> (232, 0, 28, 28));
    EXPECT_EQ (modern.saveButton->getBounds(), juce::Rectangle<int> (264, 0, 28, 28));
    EXPECT_EQ (modern.deleteButton->getBounds(), juce::Rectangle<int> (291, 0, 28, 28));
    EXPECT_EQ (modern.presetComboBox.findColour (juce::ComboBox::textColourId), juce::Colour (0xFFFFFFFF));
    EXPECT_FALSE (modern.presetComboBox.getWantsKeyboardFocus());

    ModernPedalPresetBox pedal (fixture.state, fixture.manager, presetParameterIds());
    pedal.setSize (261, 26);
    EXPECT_EQ (pedal.presetComboBox.getBounds(), juce::Rectangle<int> (0, 0, 186, 26));
    // The two arrows share one column, each taking half of the 26 pixel height, while save and
    // delete use the full height and end exactly at the width, 237 + 24 = 261.
    EXPECT_EQ (pedal.previousButton->getBounds(), juce::Rectangle<int> (187, 0, 25, 13));
    EXPECT_EQ (pedal.nextButton->getBounds(), juce::Rectangle<int> (187, 13, 25, 13));
    EXPECT_EQ (pedal.saveButton->getBounds(), juce::Rectangle<int> (213, 0, 24, 26));
    EXPECT_EQ (pedal.deleteButton->getBounds(), juce::Rectangle<int> (237, 0, 24, 26));

    // The buttons are children in the order next, previous, save, delete, after the list.
    EXPECT_EQ (modern.getIndexOfChildComponent (modern.nextButton.get()), 1);
    EXPECT_EQ (modern.getIndexOfChildComponent (modern.deleteButton.get()), 4);
}

TEST_F (PresetBoxTest, TheNameFollowsTheStatesPresetProperty)
{
    ModernPresetBox box (fixture.state, fixture.manager, presetParameterIds());
    // The name is in no preset list, and it is shown all the same: the property alone decides the
    // text.
    fixture.state.state.setProperty ("Preset", "Elsewhere", nullptr);
    pumpUntil ([&] { return box.getShownName() == "Elsewhere"; }, 500);
    EXPECT_EQ (box.getShownName(), "Elsewhere");
}
