/*
 * Opens the Dunsk editor on a live plugin instance and checks its layout, its value boxes, its
 * preset mark and its meters. Controls are looked up in mainPanel by the names printed on the
 * panel, while parameters are set and read through the instance by their ids. Changes travel from
 * parameter to editor through the message loop, so a test that sets a parameter with the editor
 * open pumps messages until the effect shows. The tests that open an editor themselves hand it
 * back with closeEditor while its instance still exists.
 */
#include "products/dunsk/DunskEditor.h"
#include "products/dunsk/DunskParameters.h"

#include "DunskPanelTable.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/TestMouse.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<dunsk::DunskDelayAudioProcessor>;
using Editor = dunsk::DunskDelayAudioProcessorEditor;
constexpr orvane::EditorSize design{500, 625};

orvane::RotaryKnobWithTextBox& box (Editor& editor, const char* name)
{
    // The name must belong to a rotary knob with a text box, since the cast gives null for any
    // other kind of control.
    return *dynamic_cast<orvane::RotaryKnobWithTextBox*> (editor.mainPanel.control (name));
}
} // namespace

TEST (DunskEditor, OpensAtTheDesignSizeWithEveryControlInPlace)
{
    Instance instance;
    auto editor = openEditor<Editor> (instance);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ ((orvane::EditorSize{editor->getWidth(), editor->getHeight()}), design);
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFF9B1674));

    auto& panel = editor->mainPanel;
    const struct
    {
        const char* name;
        juce::Rectangle<int> bounds;
    } rows[] = {{"BYPASS", {70, 89, 47, 47}},        {"SYNC", {378, 89, 47, 47}},
                {"RANDOM ON", {229, 442, 47, 47}},   {"DRIVE", {70, 145, 210, 210}},
                {"REPEATS", {292, 145, 150, 150}},   {"WIDTH", {223, 196, 101, 71}},
                {"TIME", {156, 220, 194, 194}},      {"SYNC TIME", {156, 220, 191, 191}},
                {"HIGH PASS", {69, 419, 153, 153}},  {"LOW PASS", {288, 419, 153, 153}},
                {"RANDOM SPEED", {178, 421, 147, 95}}, {"BLEND", {7, 576, 46, 46}},
                {"OUTPUT", {445, 576, 46, 46}},      {"IN", {13, 182, 44, 273}},
                {"OUT", {449, 182, 44, 273}},        {"PRESETS", {85, 52, 337, 25}}};
    // TIME and SYNC TIME share the corner (156, 220) because only one of them is visible at a
    // time, so moving one means moving the other.
    for (const auto& row : rows)
    {
        ASSERT_NE (panel.control (row.name), nullptr) << row.name;
        EXPECT_EQ (panel.control (row.name)->getBounds(), row.bounds) << row.name;
    }
    EXPECT_EQ (box (*editor, "DRIVE").getKnob().getBounds(), juce::Rectangle<int> (0, 0, 150, 150)) << "mode 3";
    EXPECT_EQ (box (*editor, "TIME").getTextBox().getBounds(), juce::Rectangle<int> (67, 149, 62, 30)) << "mode 2";

    auto snapshot = writeEditorSnapshot (*editor, "Dunsk.png");
    EXPECT_EQ (snapshot.getWidth(), 500);
    expectPanelShowsItsNames (*editor, panel.background, DunskBinaryData::panelTable, juce::Colour (0xFF9B1674));
    closeEditor (instance, editor);
}

TEST (DunskEditor, SyncSwapsTheTimeControlsAndTheRandomSwitchTakesOnlyItsLamp)
{
    Instance instance;
    instance.set ("Sync", 1.0f);
    auto editor = openEditor<Editor> (instance);
    ASSERT_NE (editor, nullptr);
    auto& panel = editor->mainPanel;
    EXPECT_TRUE (panel.control ("SYNC TIME")->isVisible()) << "opened with Sync on: the synced layout";
    EXPECT_FALSE (panel.control ("TIME")->isVisible());
    EXPECT_FALSE (panel.control ("RANDOM SPEED")->isVisible());

    instance.set ("Sync", 0.0f);
    // The editor learns of the parameter change through the message loop, so the visibility is
    // polled instead of read straight after the set.
    pumpUntil ([&] { return panel.control ("TIME")->isVisible(); });
    EXPECT_FALSE (panel.control ("SYNC TIME")->isVisible());
    EXPECT_TRUE (panel.control ("RANDOM SPEED")->isVisible());

    // The switch covers (229, 442) to (276, 489), wholly inside the RANDOM SPEED knob's area. Its
    // hitTest takes local coordinates: (5, 5) is the empty corner, and the same point on the
    // panel, (234, 447), has to find the knob.
    auto* random = panel.control ("RANDOM ON");
    EXPECT_FALSE (random->hitTest (5, 5)) << "outside the lamp the click reaches the knob below";
    EXPECT_TRUE (random->hitTest (20, 10));
    EXPECT_EQ (panel.getComponentAt (229 + 5, 442 + 5)->findParentComponentOfClass<orvane::RotaryKnobWithTextBox>(),
               panel.control ("RANDOM SPEED"));
    closeEditor (instance, editor);
}

TEST (DunskEditor, ValueBoxesShowAndTakeDunsksUnits)
{
    Instance instance;
    auto editor = openEditor<Editor> (instance);
    ASSERT_NE (editor, nullptr);

    const struct
    {
        const char* name;
        float plain;
        const char* text;
    } shown[] = {{"REPEATS", -3.0f, "50 %"},       {"REPEATS", 0.0f, "100 %"},     {"REPEATS", -48.0f, "0 %"},
                 {"RANDOM SPEED", 1050.0f, "1050 ms"}, {"RANDOM SPEED", 100.0f, "2000 ms"}, {"LOW PASS", 999.96f, "1000 Hz"},
                 {"LOW PASS", 1000.0f, "1.0 KHz"},  {"DRIVE", 0.63f, "63 %"},       {"TIME", 150.0f, "150 ms"}};
    // RANDOM SPEED runs backwards, showing 2100 minus the plain value: 100 reads 2000 ms. LOW PASS
    // picks its unit from the unrounded value, so 999.96 still reads 1000 Hz while 1000 reads 1.0
    // KHz.
    for (const auto& row : shown)
        EXPECT_EQ (box (*editor, row.name).getTextBox().textFor (row.plain), row.text) << row.name << " " << row.plain;

    // Repeats runs from -48 to 0 dB with a skew, so 25 % is the plain value at position 0.25,
    // about -5.8 dB. Typing 300 for the random speed gives 2100 - 300 = 1800, and 9999 ms stops at
    // the range's end, 3500.
    const struct
    {
        const char* name;
        const char* id;
        const char* typed;
        float plain;
    } typed[] = {{"REPEATS", "Repeats", "25", -48.0f + 48.0f * std::pow (0.25f, 1.0f / 10.740053f)},
                 {"RANDOM SPEED", "RandomSpeed", "300", 1800.0f},
                 {"DRIVE", "Drive", "40", 0.4f},
                 {"WIDTH", "PingPongWidth", "70", 0.7f},
                 {"TIME", "Time", "9999", 3500.0f},
                 {"HIGH PASS", "HighPassFreq", "250", 250.0f}};
    for (const auto& row : typed)
    {
        auto& textBox = box (*editor, row.name).getTextBox();
        auto* textEditor = &textBox.getEditor();
        // The text is set without a change message, so nothing reaches the parameter until
        // commitText().
        textEditor->setText (row.typed, false);
        textBox.commitText();
        auto& parameter = instance.parameter (row.id);
        // The tolerance of 0.06 leaves room for rounding to the 0.1 steps of Time and Repeats,
        // which can move a value by 0.05.
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValue()), row.plain, 0.06f) << row.name;
    }

    auto* timeEditor = &box (*editor, "TIME").getTextBox().getEditor();
    timeEditor->setText ("", false);
    timeEditor->insertTextAtCaret ("12a3456");
    EXPECT_EQ (timeEditor->getText(), "") << "a text with a letter or past five characters is refused whole";
    timeEditor->insertTextAtCaret ("12345");
    EXPECT_EQ (timeEditor->getText(), "12345");
    closeEditor (instance, editor);
}

TEST (DunskEditor, PresetChangesMarkThePresetAndTheMetersFollowTheLevels)
{
    Instance instance;
    auto editor = openEditor<Editor> (instance);
    ASSERT_NE (editor, nullptr);
    instance.set ("Time", 0.7f);
    EXPECT_TRUE (pumpUntil ([&] { return instance.plugin().presetManager->dirty.load(); })) << "Time is a preset parameter";
    {
        // A second instance is needed because the first is already dirty from the Time change and
        // could not show what Bypass does.
        Instance bypassed;
        auto bypassedEditor = openEditor<Editor> (bypassed);
        ASSERT_NE (bypassedEditor, nullptr);
        bypassed.set ("Bypass", 1.0f);
        EXPECT_TRUE (pumpUntil ([&] { return bypassed.plugin().presetManager->dirty.load(); }))
            << "Bypass is a preset parameter too";
        closeEditor (bypassed, bypassedEditor);
    }

    auto& meter = editor->mainPanel.inputMeter;
    // The levels are linear: 1.0 is 0 dB and 0.1 is 20 * log10 (0.1) = -20 dB. displayedDb carries
    // the sign, hence the negation in the checks below.
    instance.plugin().inputMeter.left = 1.0f;
    instance.plugin().inputMeter.right = 0.1f;
    juce::Image image (juce::Image::ARGB, 44, 273, true);
    for (int paint = 0; paint < 8; ++paint)
    {
        juce::Graphics g (image);
        meter.paint (g);
    }
    EXPECT_FLOAT_EQ (-meter.getLastView()[0].displayedDb, 0.0f) << "full at 0 dB";
    EXPECT_FLOAT_EQ (-meter.getLastView()[1].displayedDb, 20.0f) << "20 dB below full scale";
    closeEditor (instance, editor);
}

TEST (DunskEditor, LimitsAndStoredSizesFollowTheSharedChecks)
{
    expectEditorLimitsComeFromTheDesignSize<Editor, Instance> (design);
    expectBadStoredSizesKeepTheEditorUsable<Editor, Instance> (design);
}
