/*
 * Opens the real Drovil editor on a processor and checks its size, placement, levers, read-out,
 * meter and drawing. Values go in through the parameters or through mouse events made by hand, and
 * the results are read from the panel's own components. The panel follows its parameters through
 * deferred updates and animations, so a test first delivers the pending update, then finishes the
 * animations, and only then reads positions or visibility. Editors are closed through closeEditor
 * before the instance goes away.
 */
#include "DrovilEditor.h"
#include "DrovilLayout.h"
#include "DrovilPanelTable.h"

#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestMouse.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<drovil::AudioPluginAudioProcessor>;
using Editor = drovil::AudioPluginAudioProcessorEditor;

void finishAnimations()
{
    // Passing true puts each animated component at its final position at once, so bounds can be
    // checked without waiting for real time to pass.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
}
} // namespace

TEST (DrovilEditor, OpensAt1200By570AndScalesByWidthWithinHalfAndTwice)
{
    Instance drovil;
    auto editor = openEditor<Editor> (drovil);
    ASSERT_NE (editor, nullptr);
    expectOpensAtTheDesignSizeWithHalfToTwiceLimits (*editor, {1200, 570});

    // Half the design width must give a scale of 600 / 1200 = 0.5. The panel keeps its own width
    // of 1200 because only its transform changes, so the layout table holds at every size.
    editor->setSize (600, 285);
    EXPECT_FLOAT_EQ (editor->mainPanel.getTransform().mat00, 0.5f);
    EXPECT_EQ (editor->mainPanel.getWidth(), 1200);
    EXPECT_EQ (static_cast<int> (drovil.plugin().state->state.getProperty ("Width")), 600);
    EXPECT_EQ (static_cast<int> (drovil.plugin().state->state.getProperty ("Height")), 285);
    EXPECT_EQ (drovil.processor.getEditorSize(), (orvane::EditorSize{600, 285}));
    closeEditor (drovil, editor);

    // The second editor is built on the same processor after the first is closed, so its size can
    // only come from what the processor stored.
    auto reopened = openEditor<Editor> (drovil);
    EXPECT_EQ (reopened->getWidth(), 600) << "reopens at the stored size";
    closeEditor (drovil, reopened);
}

TEST (DrovilEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    expectEditorSizesFollowTheDesignSize<Editor, Instance> (designSizeOf<Instance>());
}

TEST (DrovilEditor, ThePanelPlacesItsControlsFromTheLayoutTable)
{
    Instance drovil;
    auto editor = openEditor<Editor> (drovil);
    auto& panel = editor->mainPanel;
    finishAnimations();

    // Fatal on a wrong count, since the loop below checks only the knobs that exist and would pass
    // on an empty panel.
    ASSERT_EQ (panel.knobs.size(), 9u);
    for (const auto& knob : panel.knobs)
        EXPECT_EQ (knob->getBounds(), drovil::layout::boundsOf (knob->controlId.toRawUTF8())) << knob->controlId;
    EXPECT_EQ (panel.bypassSwitch->getBounds(), (juce::Rectangle<int>{88, 38, 76, 50}));
    EXPECT_EQ (panel.presetBox->getBounds(), (juce::Rectangle<int>{182, 44, 620, 38}));
    EXPECT_EQ (panel.display.getBounds(), (juce::Rectangle<int>{447, 169, 261, 68}));
    EXPECT_EQ (panel.grMeter->getBounds(), (juce::Rectangle<int>{713, 169, 42, 120}));
    EXPECT_EQ (panel.presetBox->saveButton->getBounds(), (juce::Rectangle<int>{543, 0, 37, 37}));
    EXPECT_EQ (panel.presetBox->nextButton->getBounds(), (juce::Rectangle<int>{505, 18, 37, 18}));
    // The host may ask about the outer control or the knob inside it, and both must lead to the
    // same parameter. The preset box belongs to no parameter and gives -1.
    EXPECT_EQ (editor->getControlParameterIndex (*panel.knobFor ("Thresh")), 17);
    EXPECT_EQ (editor->getControlParameterIndex (*panel.knobFor ("Thresh")->getKnob()), 17);
    EXPECT_EQ (editor->getControlParameterIndex (*panel.presetBox), -1);

    // Default: compressor on (lever lifted), style Gravity with its lamp lit, saturation and
    // mid/side lamps dark.
    EXPECT_EQ (panel.compressorLever.on->getY(), 426);
    EXPECT_TRUE (panel.compressorLever.on->isVisible());
    EXPECT_FALSE (panel.compressorLever.off->isVisible());
    EXPECT_EQ (panel.styleLever.on->getPosition(), (juce::Point<int>{706, 327}));
    EXPECT_TRUE (panel.styleLever.on->isVisible());
    EXPECT_TRUE (panel.saturationLamps.off->isVisible());
    EXPECT_FALSE (panel.saturationLamps.on->isVisible());
    EXPECT_EQ (panel.midSideLamps.off->getY(), 371);

    // Only the lamp's small hit rectangle takes clicks.
    EXPECT_FALSE (panel.midSideLamps.on->hitTest (5, 5));
    // A click at (55, 40) hits while one at (5, 5) passes through, so the image's larger bounds do
    // not take clicks meant for its neighbours.
    EXPECT_TRUE (panel.midSideLamps.on->hitTest (55, 40));
    closeEditor (drovil, editor);
}

TEST (DrovilEditor, LeversLampsAndTheStyleLeverFollowTheirParameters)
{
    Instance drovil;
    auto editor = openEditor<Editor> (drovil);
    auto& panel = editor->mainPanel;

    // Each switch is moved away from the position it has on opening, so a control that does not
    // follow its parameter keeps its old picture and fails.
    drovil.set ("CompOn", 0.0f);
    drovil.set ("SaturationOn", 1.0f);
    drovil.set ("DrovilType", 0.0f);
    drovil.set ("AnimalOn", 1.0f);
    // Delivers the pending update now instead of through the message loop. It has to come before
    // the animations are finished, because the update is what starts them.
    panel.handleUpdateNowIfNeeded();
    finishAnimations();

    // At rest the lever sits 12 pixels lower than when lifted (438 against 426).
    EXPECT_EQ (panel.compressorLever.off->getY(), 438) << "back down at rest";
    EXPECT_TRUE (panel.compressorLever.off->isVisible());
    EXPECT_FALSE (panel.compressorLever.on->isVisible());
    EXPECT_EQ (panel.wildLever.on->getY(), 164);
    EXPECT_TRUE (panel.saturationLamps.on->isVisible());
    EXPECT_FALSE (panel.saturationLamps.off->isVisible());
    EXPECT_EQ (panel.styleLever.on->getPosition(), (juce::Point<int>{707, 339})) << "style Glue";
    EXPECT_EQ (panel.styleLever.off->getPosition(), (juce::Point<int>{706, 338}));
    // The style lamp goes dark through its alpha, not its visibility, so the lit and dark images
    // trade opacity while the lever keeps its place.
    EXPECT_FLOAT_EQ (panel.styleLever.on->getAlpha(), 0.0f) << "the compressor is off: the lamp is dark";
    EXPECT_FLOAT_EQ (panel.styleLever.off->getAlpha(), 1.0f);
    closeEditor (drovil, editor);
}

TEST (DrovilEditor, TheReadOutNamesTheKnobUnderThePointer)
{
    Instance drovil;
    auto editor = openEditor<Editor> (drovil);
    auto& panel = editor->mainPanel;

    struct Row
    {
        const char* id;
        float value;
        const char* text;
    };
    // clang-format off
    const Row rows[]{
        { "Input", 0.5f, "INPUT: 0.0 dB" },        { "Output", 1.0f, "OUTPUT: 0.0 dB" },
        { "Attack", 0.5f, "ATTACK: 210 ms" },      { "Ratio", 0.5f, "RATIO: 4.6 " },
        { "Release", 1.0f, "RELEASE: 183 ms" },    { "Thresh", 0.0f, "THRESH: -23.0 dB" },
        { "SCF", 1.0f, "SCF: 150 Hz" },            { "TapeTube", 0.3f, "TAPE: 70 <> TUBE: 30 " },
        { "MSMatrix", 0.53f, "MID: 47  <> SIDE: 53  " },
    };
    // clang-format on
    for (const auto& row : rows)
    {
        drovil.set (row.id, row.value);
        auto* knob = panel.knobFor (row.id);
        ASSERT_NE (knob, nullptr) << row.id;
        // The handler is called directly, so the test does not depend on where the real pointer
        // is.
        knob->mouseEnter (mouseEventAt (*knob, {40.0f, 40.0f}, {}, 0));
        EXPECT_EQ (panel.activeControl.toString(), row.id);
        // The read-out changes through the message loop, so messages are pumped until the text
        // matches or the limit is reached; the expectation after it then reports the text that was
        // really there.
        pumpUntil ([&] { return panel.readoutText == row.text; }, 500);
        EXPECT_EQ (panel.readoutText, juce::String (row.text));
        EXPECT_FALSE (knob->textBox.isVisible()) << "the value shows in the read-out";
    }
    // Leaving the last control must empty the read-out, or a stale value would stay on the
    // display.
    panel.knobFor ("Input")->mouseExit (mouseEventAt (*panel.knobFor ("Input"), {0.0f, 0.0f}, {}, 0));
    pumpUntil ([&] { return panel.readoutText.isEmpty(); }, 500);
    EXPECT_EQ (panel.readoutText, "");

    // Dragging updates the read-out as the value moves.
    auto* attack = panel.knobFor ("Attack");
    attack->mouseEnter (mouseEventAt (*attack, {40.0f, 40.0f}, {}, 0));
    // The value changes before the drag event arrives, as the drag is what makes the panel read
    // the new value.
    drovil.set ("Attack", 1.0f);
    attack->mouseDrag (mouseEventAt (*attack, {40.0f, 30.0f}, juce::ModifierKeys::leftButtonModifier, 1));
    pumpUntil ([&] { return panel.readoutText == "ATTACK: 395 ms"; }, 500);
    EXPECT_EQ (panel.readoutText, "ATTACK: 395 ms");
    closeEditor (drovil, editor);
}

TEST (DrovilEditor, AMonoInputShowsTheMonoPanelWithoutTheMidSideControls)
{
    Instance drovil;
    auto editor = openEditor<Editor> (drovil);
    auto& panel = editor->mainPanel;
    // Three steps in a fixed order: the timer callback notices the state of the input, the pending
    // update applies it to the panel, and the animations are then brought to their end.
    panel.timerCallback();
    panel.handleUpdateNowIfNeeded();
    finishAnimations();
    EXPECT_TRUE (panel.knobFor ("MSMatrix")->isVisible());
    EXPECT_TRUE (panel.background.getPixelAt (0, 0) == panel.stereoBackground.getPixelAt (0, 0));

    // The flag is set directly, so no mono audio has to be run; the panel picks it up in its timer
    // callback.
    drovil.plugin().monoInput.store (true);
    panel.timerCallback();
    panel.handleUpdateNowIfNeeded();
    finishAnimations();
    EXPECT_FALSE (panel.knobFor ("MSMatrix")->isVisible());
    // Both images of the lamp must go, since hiding just the lit one would leave the dark one on
    // the mono panel.
    EXPECT_FALSE (panel.midSideLamps.on->isVisible());
    EXPECT_FALSE (panel.midSideLamps.off->isVisible());
    EXPECT_TRUE (panel.background.getPixelAt (600, 300) == panel.monoBackground.getPixelAt (600, 300));

    // Going back to stereo must bring the controls back. Mid/side is still off, so it is the dark
    // lamp that reappears.
    drovil.plugin().monoInput.store (false);
    panel.timerCallback();
    panel.handleUpdateNowIfNeeded();
    finishAnimations();
    EXPECT_TRUE (panel.knobFor ("MSMatrix")->isVisible());
    EXPECT_TRUE (panel.midSideLamps.off->isVisible());
    closeEditor (drovil, editor);
}

TEST (DrovilEditor, TheGainReductionMeterTogglesItsScaleAndNamesItsChannels)
{
    Instance drovil;
    auto editor = openEditor<Editor> (drovil);
    auto& meter = *editor->mainPanel.grMeter;
    // The meter opens on its 6 dB scale, which belongs to VuScale being on.
    EXPECT_FLOAT_EQ (meter.meter.stripRangeDb, 6.0f);
    EXPECT_FALSE (meter.showsMidSide());

    meter.mouseDown (mouseEventAt (meter, {20.0f, 50.0f}, juce::ModifierKeys::leftButtonModifier, 1));
    EXPECT_FALSE (drovil.isOn ("VuScale"));
    // The click changes the parameter at once, but the strip takes its 20 dB range with the
    // pending update.
    meter.handleUpdateNowIfNeeded();
    EXPECT_FLOAT_EQ (meter.meter.stripRangeDb, 20.0f);
    drovil.set ("MidSideOn", 1.0f);
    // No update is delivered between the change and this check, so the answer has to come from the
    // parameter's present value.
    EXPECT_TRUE (meter.showsMidSide());
    closeEditor (drovil, editor);
}

TEST (DrovilEditor, TheSnapshotShowsThePanelTheScopesAndAWindowOpens)
{
    Instance drovil;
    drovil.prepare();
    // 307,200 samples of a loud tone, run before the editor opens, so the scopes already have a
    // history to draw.
    auto buffer = signals::make (2, 600 * 512);
    signals::sine (buffer, 200.0, Instance::rate, 0.9f);
    drovil.run (buffer);

    auto editor = openEditor<Editor> (drovil);
    // Called by hand so that the display draws the collected levels without waiting for the timer.
    editor->mainPanel.timerCallback();
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 1200);
    EXPECT_EQ (snapshot.getHeight(), 570);
    EXPECT_TRUE (snapshot.getPixelAt (600, 10).isOpaque());
    writeTestSnapshot (snapshot, "drovil-snapshots", "panel");

    // The grey output band crosses the middle of the display; the white trace hangs from its top.
    const auto& layer = editor->mainPanel.display.firstLayer;
    // An alpha above 128 means more than half opaque, which tells a drawn trace from the clear
    // layer around it without fixing its colour.
    EXPECT_GT (layer.getPixelAt (130, 34).getAlpha(), 128);
    EXPECT_GT (editor->mainPanel.display.secondLayer.getPixelAt (130, 0).getAlpha(), 128);
    // Gain reduction is counted as negative dB, so a value below zero shows that the compressor
    // really worked on the tone.
    EXPECT_LT (drovil.plugin().grLeftDb.load(), 0.0f);

    expectOpensInAWindow (*editor);
    closeEditor (drovil, editor);
}

TEST (DrovilEditor, TheBackgroundNamesEveryControlAndTheKnobsLampsAndSlidersShowTheirFrames)
{
    Instance drovil;
    // The values are set before the editor opens, at the ends of their ranges, so the first and
    // last pictures of the controls are what the snapshot shows.
    drovil.set ("Input", 0.0f);
    drovil.set ("Thresh", 1.0f);
    drovil.set ("SaturationOn", 0.0f);
    drovil.set ("TapeTube", 1.0f);
    auto editor = openEditor<Editor> (drovil);
    // The snapshot is taken after messages have been handled and the animations finished, as a
    // control caught on its way would show the wrong frame or place.
    pumpMessages (10);
    finishAnimations();
    auto& panel = editor->mainPanel;
    const auto snapshot = writeEditorSnapshot (*editor, "DrovilEditor.png");
    expectPanelShowsItsNames (*editor, panel.background, DrovilBinaryData::panelTable, juce::Colour (Editor::accentColour));

    // The panel table uses the printed names, such as THRESHOLD, and not the parameter ids. The
    // key must be in the table, as the result is used without a check.
    const auto centre = [] (const char* key) { return drovil::layout::panelTable().find (key)->face.getCentre(); };
    expectFrameMarkerAt (snapshot, centre ("INPUT").x, centre ("INPUT").y, 0);
    // Thresh at 1.0 selects frame 126, while Input at 0.0 selects frame 0, which pins both ends of
    // the knob strip.
    expectFrameMarkerAt (snapshot, centre ("THRESHOLD").x, centre ("THRESHOLD").y, 126);
    closeEditor (drovil, editor);
}
