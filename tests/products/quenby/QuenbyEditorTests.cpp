/*
 * Drives the real editor and its widgets without a mouse or an audio stream, and checks geometry,
 * parameter values and painted pixels. Most tests build an instance, open an editor on it, change
 * parameters through the instance or by presses on components, and close the editor before the
 * instance goes. Parameter writes take effect at once, while the visible reaction arrives through
 * the message queue, so a test that checks visibility or text after a change pumps messages first.
 * Expected positions are in the panel's design coordinates of 884 x 1127, which the editor scales
 * to its own width.
 */
#include "QuenbyEditor.h"
#include "QuenbyPanelTable.h"
#include "QuenbyLayout.h"
#include "QuenbyParameters.h"
#include "QuenbyWidgets.h"

#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestMouse.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<quenby::AudioPluginAudioProcessor>;
using Editor = quenby::AudioPluginAudioProcessorEditor;

// Sends only a mouse-down, at a position in the component's own coordinates, so a control passes
// only if it acts on the press itself rather than on the release.
void press (juce::Component& component, juce::Point<int> position)
{
    component.mouseDown (mouseEventAt (component, position.toFloat(), juce::ModifierKeys::leftButtonModifier, 1));
}

/** Counts the change gestures a parameter reports. */
struct GestureCounter final : public juce::AudioProcessorParameter::Listener
{
    // JUCE reports a gesture's start and its end separately, so one complete drag would add 2 to
    // gestures, and a plain value change adds to changes alone.
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override { ++gestures; }
    int changes = 0, gestures = 0;
};
} // namespace

TEST (QuenbyEditor, OpensAtHalfTheDesignSizeScalesByWidthAndHonoursARestoredSize)
{
    Instance quenby;
    auto editor = openEditor<Editor> (quenby);
    ASSERT_NE (editor, nullptr);
    // Half of 884 x 1127 is 442 x 563.5, and the half pixel is dropped from the height.
    expectOpensAtTheDesignSizeWithHalfToTwiceLimits (*editor, {442, 563});
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFFFAFAFA));
    EXPECT_FLOAT_EQ (editor->mainPanel.getTransform().mat00, 0.5f);
    EXPECT_EQ (editor->mainPanel.getBounds(), juce::Rectangle<int> (0, 0, 884, 1127));

    editor->setSize (663, 844);
    // The scale follows the width alone: 663 / 884 is exactly 0.75, whereas 844 / 1127 would give
    // about 0.749.
    EXPECT_FLOAT_EQ (editor->mainPanel.getTransform().mat00, 0.75f);
    // A resize must reach both the stored state and the processor's own record, since the first is
    // saved with the session and the second is asked for below.
    EXPECT_EQ (static_cast<int> (quenby.plugin().state->state.getProperty ("Width")), 663);
    EXPECT_EQ (quenby.processor.getEditorSize(), (orvane::EditorSize{663, 844}));
    closeEditor (quenby, editor);

    // A state restored with 884 x 1126 opens there, with the limits of the design size.
    juce::MemoryBlock blob;
    // This is twice the opening size of 442 x 563, hence 1126 rather than the panel's 1127. It has
    // to be set before the state is written, or the blob would carry the earlier size.
    quenby.processor.setEditorSize (884, 1126);
    quenby.processor.getStateInformation (blob);
    Instance restored;
    restored.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    auto reopened = openEditor<Editor> (restored);
    EXPECT_EQ (reopened->getWidth(), 884);
    EXPECT_EQ (reopened->getHeight(), 1126);
    // 442 / 2 and 442 * 2. Limits taken from the restored width of 884 would be 442 and 1768, and
    // would grow again with every reopening.
    EXPECT_EQ (reopened->getConstrainer()->getMinimumWidth(), 221);
    EXPECT_EQ (reopened->getConstrainer()->getMaximumWidth(), 884);
    closeEditor (restored, reopened);
}

TEST (QuenbyEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    expectEditorSizesFollowTheDesignSize<Editor, Instance> (designSizeOf<Instance>());
}

TEST (QuenbyEditor, ThePanelPlacesEveryControlFromItsTableAndNamesTheirParameters)
{
    Instance quenby;
    auto editor = openEditor<Editor> (quenby);
    auto& panel = editor->mainPanel;

    // The names are keys into the layout table, so a control renamed in only one of the two places
    // fails at the lookup below.
    const std::pair<const char*, juce::Component*> controls[] = {
        {"PRESETS", panel.presetBox.get()},          {"OVERSAMPLING", panel.oversamplingSwitch.get()},
        {"BLEND", panel.blendKnob.get()},            {"MARK", panel.markSelector.get()},
        {"MODE", panel.modeSelector.get()},          {"SPEED", panel.speedSelector.get()},
        {"FAST / SLOW", panel.mk1SpeedSwitch.get()}, {"TONE", panel.toneKnob.get()},
        {"INPUT", panel.inputKnob.get()},            {"OUTPUT", panel.outputKnob.get()},
        {"PRE / POST", panel.prePostSwitch.get()},   {"IN", panel.inputFilmStripMeter.get()},
        {"OUT", panel.outputFilmStripMeter.get()},   {"BYPASS LAMP", panel.bypassLed.get()},
        {"BYPASS", panel.bypassSwitch.get()},
    };
    for (const auto& [name, component] : controls)
    {
        const auto* row = quenby::layout::findControl (name);
        // An assertion, not an expectation, because the row is dereferenced a few lines further
        // on.
        ASSERT_NE (row, nullptr) << name;
        EXPECT_EQ (component->getBounds(), quenby::MainPanel::layout().bounds (name)) << name;
        // Rows with an empty parameter ID belong to controls that stand for no parameter, and
        // their component ID is not checked.
        if (row->parameterId[0] != 0)
        {
            EXPECT_EQ (component->getComponentID(), row->parameterId) << name;
        }
    }
    EXPECT_EQ (panel.ledBounds, juce::Rectangle<int> (353, 584, 80, 80));
    // Guards the table's length: a row added or removed fails here, even if the loop above never
    // names it.
    EXPECT_EQ (std::size (quenby::layout::panelControls), 16u);
    EXPECT_EQ (quenby::MainPanel::layout().bounds ("PRESETS"), juce::Rectangle<int> (48, 62, 560, 45));

    // The three-way selectors' middle frame is 17 pixels higher and their regions 10; the Mark
    // selector's second frame 13 pixels lower.
    const auto third = static_cast<float> (panel.modeSelector->modeImage.getHeight()) / 3.0f;
    // The source rectangle starts 17 pixels earlier in the image than an even split into three
    // would put it.
    EXPECT_NEAR (panel.modeSelector->sourceRects[1].getY(), third - 17.0f, 0.01f);
    EXPECT_EQ (panel.speedSelector->clickRegions[0].getY(), -10);
    // The third region starts after the first two, at 30 + 31 = 61, and the shift of 10 brings it
    // to 51.
    EXPECT_EQ (panel.modeSelector->clickRegions[2].getY(), 51) << "regions of 30, 31 and 31 pixels, 10 up";
    const auto half = static_cast<float> (panel.markSelector->modeImage.getHeight()) / 2.0f;
    EXPECT_NEAR (panel.markSelector->sourceRects[1].getY(), half + 13.0f, 0.01f);

    // Finds the position by ID, so the checks below hold whatever order the processor adds its
    // parameters in.
    const auto indexOf = [&quenby] (const char* id)
    {
        const auto& parameters = quenby.processor.getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            if (dynamic_cast<juce::RangedAudioParameter*> (parameters[i])->paramID == id)
                return i;
        return -1;
    };
    // A knob with a text box is a composite, and the lookup is made with the inner knob, not with
    // the widget around it.
    EXPECT_EQ (editor->getControlParameterIndex (*panel.inputKnob->getKnob()), indexOf ("Input"));
    EXPECT_EQ (editor->getControlParameterIndex (*panel.modeSelector), indexOf ("Mode"));
    // Two controls share "Speed": the switch reports its index although it is not bound to the
    // parameter.
    EXPECT_EQ (editor->getControlParameterIndex (*panel.mk1SpeedSwitch), indexOf ("Speed"));
    EXPECT_EQ (editor->getControlParameterIndex (*panel.bypassSwitch), indexOf ("Bypass"));
    // A component without a parameter gives -1, here the panel itself.
    EXPECT_EQ (editor->getControlParameterIndex (panel), -1);
    closeEditor (quenby, editor);
}

TEST (QuenbyEditor, MarkOneSwapsTheBackgroundTheSpeedControlAndHidesTheLamp)
{
    Instance quenby;
    auto editor = openEditor<Editor> (quenby);
    auto& panel = editor->mainPanel;
    EXPECT_TRUE (panel.speedSelector->isVisible());
    EXPECT_FALSE (panel.mk1SpeedSwitch->isVisible());
    EXPECT_TRUE (panel.isMk2());

    press (*panel.markSelector, {80, 20}); // the upper half: "MK 1"
    // Checked before any messages are pumped: the press writes the parameter directly, and only
    // the panel's reaction has to wait.
    EXPECT_EQ (quenby.parameter ("MarkType").getValue(), 0.0f);
    pumpMessages (30);
    EXPECT_FALSE (panel.speedSelector->isVisible());
    EXPECT_TRUE (panel.mk1SpeedSwitch->isVisible());
    EXPECT_FALSE (panel.isMk2());

    // The panel draws "background_mk1" and no lamp: a snapshot differs from the "MK 2" one at the lamp.
    const auto lamp = panel.ledBounds.getCentre();
    // Taken from the panel at scale 1, not from the half-size editor, so that the lamp's centre
    // (393, 624) is the same pixel in the snapshot and in the background image.
    const auto mk1Picture = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (mk1Picture.getPixelAt (lamp.x, lamp.y), panel.backgroundMk1Image.getPixelAt (lamp.x, lamp.y));

    quenby.set ("MarkType", 1.0f);
    pumpMessages (30);
    EXPECT_TRUE (panel.speedSelector->isVisible());
    EXPECT_FALSE (panel.mk1SpeedSwitch->isVisible());
    const auto mk2Picture = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    // The same pixel now has to differ from the background, which shows that the lamp is drawn
    // again after the switch back.
    EXPECT_NE (mk2Picture.getPixelAt (lamp.x, lamp.y), panel.backgroundImage.getPixelAt (lamp.x, lamp.y))
        << "the lamp covers the background";
    closeEditor (quenby, editor);
}

TEST (QuenbyEditor, TheMarkOneSwitchOffersFastAndSlowWithoutAChangeGesture)
{
    Instance quenby;
    // Set before the editor opens, so the panel has to take up "MK 1" from the state and not from
    // a change it hears about.
    quenby.set ("MarkType", 0.0f);
    quenby.set ("Speed", 0.5f); // "Medium", as a preset may set it
    auto editor = openEditor<Editor> (quenby);
    auto& panel = editor->mainPanel;
    pumpMessages (30);
    EXPECT_TRUE (panel.mk1SpeedSwitch->getToggleState()) << "Medium shows as on";
    EXPECT_FALSE (panel.mk1SpeedSwitch->isBound());

    GestureCounter counter;
    auto& speed = quenby.parameter ("Speed");
    // Added after the setup above, so the counts cover only what the controls do.
    speed.addListener (&counter);
    // JUCE posts a triggered click as a message, so nothing happens until the pump. The switch
    // starts on at 0.5, hence the first click turns it off and writes 0, and the second writes 1;
    // clicking never returns to 0.5.
    panel.mk1SpeedSwitch->triggerClick();
    pumpMessages (30);
    EXPECT_EQ (speed.getValue(), 0.0f) << "off: Fast";
    panel.mk1SpeedSwitch->triggerClick();
    pumpMessages (30);
    EXPECT_EQ (speed.getValue(), 1.0f) << "on: Slow";
    EXPECT_TRUE (panel.mk1SpeedSwitch->getToggleState());

    // The selectors set their choice directly too.
    quenby.set ("MarkType", 1.0f);
    pumpMessages (30);
    // The regions start at -10, 20 and 51, so a press at y = 40 lands in the second one.
    press (*panel.speedSelector, {60, 40}); // the middle region, 10 pixels up: "Medium"
    EXPECT_FLOAT_EQ (speed.getValue(), 0.5f);
    EXPECT_EQ (counter.gestures, 0);
    // The three values written were 0, 1 and 0.5, each different from the one before. The count is
    // a lower bound, so extra notifications do not fail the test.
    EXPECT_GE (counter.changes, 3);
    // The counter is destroyed before the instance, so it must be off the parameter's list by
    // then, or a late change would call a dead listener.
    speed.removeListener (&counter);
    closeEditor (quenby, editor);
}

TEST (QuenbyEditor, TheModeLampShowsGreenUnlitOrRedAndBrightensAboveMinus18Db)
{
    using quenby::MainPanel;
    // The index is twice the mode's choice, plus one when the level is above -18 dB. Choice 2 at
    // -6 dB gives 2 * 2 + 1 = 5. The comparison is strict, so -18.0 itself adds nothing.
    EXPECT_EQ (MainPanel::ledIndexFor (0, -30.0f), 0);
    EXPECT_EQ (MainPanel::ledIndexFor (0, -17.9f), 1);
    EXPECT_EQ (MainPanel::ledIndexFor (0, -18.0f), 0) << "exactly -18 dB stays dim";
    EXPECT_EQ (MainPanel::ledIndexFor (1, -100.0f), 2);
    EXPECT_EQ (MainPanel::ledIndexFor (1, 0.0f), 3);
    EXPECT_EQ (MainPanel::ledIndexFor (2, -40.0f), 4);
    EXPECT_EQ (MainPanel::ledIndexFor (2, -6.0f), 5);

    Instance quenby;
    auto editor = openEditor<Editor> (quenby);
    auto& panel = editor->mainPanel;
    // Choice 1 still has two indices, 2 and 3, but their pictures match at the centre, so a change
    // of level cannot be seen there.
    EXPECT_EQ (panel.ledImages[2].getPixelAt (40, 40), panel.ledImages[3].getPixelAt (40, 40)) << "both unlit";
    quenby.plugin().outputMeter.level = 0.5f;
    quenby.set ("Mode", 1.0f);
    // Called directly rather than waiting for the timer, which makes the result independent of
    // timing.
    panel.timerCallback();
    EXPECT_EQ (panel.ledIndex, 5);
    // The level is left as it was, so only the choice changes: 2 * 1 + 1 = 3.
    quenby.set ("Mode", 0.5f);
    panel.timerCallback();
    EXPECT_EQ (panel.ledIndex, 3) << "BYP shows the unlit lamp whatever the level";
    closeEditor (quenby, editor);
}

TEST (QuenbyWidgets, TheFilmStripMeterChoosesItsFrameFromTheLevelTable)
{
    using Meter = OrvaneGUI::FilmStripMeter;
    // The rows sit on and just beside the thresholds. A threshold belongs to the frame above it:
    // 0.0 gives 7 and -0.1 gives 6. No row expects frame 8, as 3.0 gives 9 and 2.9 already gives
    // 7.
    const std::pair<float, int> rows[] = {
        {3.0f, 9},    {12.0f, 9},  {2.9f, 7},    {0.0f, 7},     {-0.1f, 6},   {-3.0f, 6},   {-3.1f, 5},
        {-6.0f, 5},   {-9.5f, 4},  {-9.6f, 3},   {-12.0f, 3},   {-18.0f, 3},  {-20.0f, 2},  {-27.0f, 2},
        {-30.0f, 1},  {-36.0f, 1}, {-36.1f, 0},  {-100.0f, 0},  {-std::numeric_limits<float>::infinity(), 0},
    };
    for (const auto& [level, frame] : rows)
        EXPECT_EQ (Meter::frameForLevel (level), frame) << level << " dB";

    Instance quenby; // registers the images
    Meter meter;
    meter.setFilmStripImage ("filmstripmeter");
    EXPECT_EQ (meter.frameWidth, 800);
    EXPECT_EQ (meter.frameHeight * 10, meter.filmStrip.getHeight());
    // The offsets have one entry more than the ten frames, marking the end of the last, so a
    // frame's extent can be read from two neighbouring entries.
    EXPECT_EQ (meter.frameOffsets[10], 10 * meter.frameHeight);
    meter.setSize (351, 400);

    meter.setLevel (-20.0f);
    // Taking a snapshot paints the meter without a window, so the frame is read after a real
    // paint.
    auto picture = meter.createComponentSnapshot (meter.getLocalBounds());
    EXPECT_EQ (meter.getShownFrame(), 2);
    // Every ordered comparison with NaN is false, so a bare threshold search would run through to
    // one end of the table. Frame 2 has to survive instead.
    meter.setLevel (std::numeric_limits<float>::quiet_NaN());
    picture = meter.createComponentSnapshot (meter.getLocalBounds());
    EXPECT_EQ (meter.getShownFrame(), 2) << "not a number keeps the frame on show";
    // The frame on show carries its index at its needle's pivot, low in the middle of the dial
    // (68, 37, 130, 90) of the meter.
    expectFrameMarkerAt (meter.createComponentSnapshot (meter.getLocalBounds()), 133, 116, 2);
}

TEST (QuenbyWidgets, KnobTextsHitAreasAndThePresetBoxLayout)
{
    Instance quenby;
    auto& state = *quenby.plugin().state;
    // The two numbers are the decibels at normalised 0 and 1, which turn the 0.65 below into -24 +
    // 0.65 * 36 = -0.6 dB.
    QUENBY::LEVELDB input (state, "Input", -24.0f, 12.0f);
    QUENBY::LEVELDB tone (state, "Tone", -12.0f, 12.0f);
    QUENBY::PlainPercentage blend (state, "Blend", 0.0f, 100.0f, juce::Colours::white);

    // One parameter value in the normalised range 0 to 1 and the text its widget must then show.
    // The widget pointer does not own; it refers to the locals above.
    struct Case
    {
        const char* id;
        float value;
        orvane::OrvaneKnobWithTextBox* widget;
        const char* text;
    };
    // The texts pin the sign and the rounding: a positive level carries a plus, zero carries none,
    // and 99.96 is rounded up to "100 %".
    const Case cases[] = {{"Input", 0.65f, &input, "-0.6 dB"}, {"Input", 1.0f, &input, "+12.0 dB"},
                          {"Tone", 0.5f, &tone, "0.0 dB"}, {"Blend", 0.9996f, &blend, "100 %"},
                          {"Blend", 0.5f, &blend, "50 %"}};
    for (const auto& c : cases)
    {
        quenby.set (c.id, c.value);
        pumpMessages (20);
        EXPECT_EQ (c.widget->textBox.getEditor().getText(), c.text) << c.id << " at " << c.value;
    }
    input.setBounds (0, 0, 203, 214);
    // The knob is wider than its widget, reaching from x = -28 to 238 against a width of 203, so
    // the bounds alone cannot say where the mouse should take hold; the hit test does.
    EXPECT_EQ (input.getKnob()->getBounds(), juce::Rectangle<int> (-28, 11, 266, 266));
    EXPECT_FALSE (input.hitTest (10, 10));
    EXPECT_TRUE (input.hitTest (100, 100));
    blend.setBounds (0, 0, 118, 120);
    EXPECT_EQ (blend.hitArea, juce::Rectangle<int> (6, 16, 66, 66));
    EXPECT_EQ (blend.getKnob()->plainLookAndFeel.arcColour, juce::Colours::white);

    quenby::PrePost prePost (state, "PrePostType");
    EXPECT_TRUE (prePost.isBound());
    // The switch answers from x = 31 onwards, and both sides of that edge are tested.
    EXPECT_TRUE (prePost.hitTest (31, 0));
    EXPECT_FALSE (prePost.hitTest (30, 0));
    quenby::MK1 mk1 (state, "Speed");
    EXPECT_FALSE (mk1.isBound());
    // Although unbound, the switch keeps the parameter's ID as its component ID.
    EXPECT_EQ (mk1.getComponentID(), "Speed");

    quenby::QuenbyPresetBox box (state, *quenby.plugin().presetManager, quenby::presetParameterIds());
    // The children are placed when the box gets its size, so this comes before any of their bounds
    // are read.
    box.setBounds (0, 0, 560, 45);
    EXPECT_EQ (box.presetComboBox.getBounds(), juce::Rectangle<int> (0, 0, 406, 45));
    EXPECT_EQ (box.previousButton->getBounds(), juce::Rectangle<int> (417, -5, 28, 28));
    EXPECT_EQ (box.nextButton->getBounds(), juce::Rectangle<int> (417, 20, 28, 28)) << "next below previous";
    EXPECT_EQ (box.saveButton->getBounds(), juce::Rectangle<int> (459, 0, 47, 50));
    EXPECT_EQ (box.deleteButton->getBounds(), juce::Rectangle<int> (510, 0, 47, 50));
    EXPECT_FALSE (box.presetComboBox.getWantsKeyboardFocus());
    EXPECT_EQ (&box.presetComboBox.getLookAndFeel(), &box.quenbyLookAndFeel);
    EXPECT_EQ (box.getShownNameWithoutMark(), "Default");
}

TEST (QuenbyEditor, TheSnapshotRendersAndAWindowOpens)
{
    Instance quenby;
    quenby.prepare();
    auto editor = openEditor<Editor> (quenby);
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 442);
    // The middle of the top edge at a width of 442; an unpainted snapshot would be transparent
    // there.
    EXPECT_TRUE (snapshot.getPixelAt (221, 5).isOpaque());
    writeTestSnapshot (snapshot, "quenby-snapshots", "editor-mk2");
    quenby.set ("MarkType", 0.0f);
    pumpMessages (30);
    writeTestSnapshot (editor->createComponentSnapshot (editor->getLocalBounds()), "quenby-snapshots", "editor-mk1");

    // At the design size every name shows, on both panels; the knobs show their frames.
    editor->setSize (884, 1127);
    pumpMessages (30);
    auto& panel = editor->mainPanel;
    writeEditorSnapshot (*editor, "QuenbyEditorMk1.png");
    // The names in braces are the entries that this panel does not show: "MK 1" has neither the
    // three-way speed selector nor the lamp, and "MK 2" below lacks only the two-way switch.
    expectPanelShowsItsNames (*editor, panel.backgroundMk1Image, QuenbyBinaryData::panelTable, juce::Colour (Editor::accentColour),
                              {"SPEED", "SPEED FAST", "SPEED MEDIUM", "SPEED SLOW", "MODE LAMP"});
    quenby.set ("MarkType", 1.0f);
    quenby.set ("Tone", 0.25f);
    pumpMessages (30);
    // Both changes above must have been pumped through before this picture, as it serves for the
    // names and for the knob's frame.
    const auto named = writeEditorSnapshot (*editor, "QuenbyEditor.png");
    expectPanelShowsItsNames (*editor, panel.backgroundImage, QuenbyBinaryData::panelTable, juce::Colour (Editor::accentColour),
                              {"FAST / SLOW"});
    const auto tone = quenby::MainPanel::layout().find ("TONE")->face.getCentre();
    // At the design size the panel's scale is 1, so the face's centre from the layout can be used
    // as a pixel position in the editor's picture.
    expectFrameMarkerAt (named, tone.x, tone.y, 30);
    expectOpensInAWindow (*editor);
    closeEditor (quenby, editor);
}
