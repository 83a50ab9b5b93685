/*
 * Opens the real editor on a live processor and checks sizes, control placement, the needle, the
 * fader and the drawn pictures. A typical test opens an editor, reaches into its panel by control
 * name, and closes the editor while the processor still exists. Expected control bounds come from
 * the panel's own layout table, so moving a row there moves the expectation with it. Work done on
 * timer ticks shows only after messages are pumped, while a snapshot paints at once.
 */
#include "ZintorEditor.h"
#include "ZintorPanelTable.h"
#include "ZintorWidgets.h"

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
using Instance = ProductInstance<zintor::AudioPluginAudioProcessor>;
using Editor = zintor::AudioPluginAudioProcessorEditor;
} // namespace

TEST (ZintorEditor, OpensAtItsStoredSizeScalesAsAWholeAndRecordsItsSize)
{
    Instance zintor;
    auto editor = openEditor<Editor> (zintor);
    ASSERT_NE (editor, nullptr);
    expectOpensAtTheDesignSizeWithHalfToTwiceLimits (*editor, {500, 625});
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFFAD6400));

    // 1000 by 1250 is twice the design size, the upper limit, and keeps the 4 to 5 shape, so the
    // panel scales by 2 in both directions.
    expectResizeScalesThePanelAndRecordsTheSize (zintor, *editor, {500, 625}, {1000, 1250});
    closeEditor (zintor, editor);

    // The new editor object knows nothing of the first, so a width of 1000 can come only from the
    // size kept outside the editor.
    auto reopened = openEditor<Editor> (zintor);
    EXPECT_EQ (reopened->getWidth(), 1000) << "the size outlives the editor";
    closeEditor (zintor, reopened);
}

TEST (ZintorEditor, ThePanelPlacesEveryControlOfItsTableAndBindsItToItsParameter)
{
    Instance zintor;
    auto editor = openEditor<Editor> (zintor);
    auto& panel = editor->mainPanel;
    for (const auto& row : zintor::layout::panelControls)
    {
        auto* control = panel.controlNamed (row.name);
        ASSERT_NE (control, nullptr) << row.name;
        const auto* place = zintor::MainPanel::layout().find (row.name);
        ASSERT_NE (place, nullptr) << row.name << " has a row in the panel table";
        EXPECT_EQ (control->getBounds(), place->bounds) << row.name;
        EXPECT_TRUE (control->isVisible()) << row.name;
    }

    // A mode selector click sets its choice; its bands follow the table's shifts.
    auto* compType = dynamic_cast<orvane::ModeSelector*> (panel.controlNamed ("COMP TYPE"));
    ASSERT_NE (compType, nullptr);
    ASSERT_EQ (compType->clickRegions.size(), 4u) << "three positions and the empty remainder";
    // Positions count from 0, so 2 is the third one and must switch on the third compressor type.
    compType->selectPosition (2);
    EXPECT_TRUE (zintor.isOn ("Comp76"));
    // The picture stacks three positions, so without shifts the second and third bands would start
    // at one and two thirds of its height. Dividing by 3.0f keeps the fraction when the height is
    // not a multiple of 3.
    const auto bandHeight = compType->modeImage.getHeight() / 3.0f;
    EXPECT_NEAR (compType->sourceRects[1].getY(), bandHeight - 2.0f, 1.0f) << "row 2 moved up by 2";
    EXPECT_NEAR (compType->sourceRects[2].getY(), 2.0f * bandHeight - 4.0f, 1.0f) << "row 3 moved up by 4";

    auto* fader = dynamic_cast<zintor::VerticalSliderWithTextBox*> (panel.controlNamed ("OUTPUT"));
    ASSERT_NE (fader, nullptr);
    EXPECT_EQ (fader->textBox.getBounds(), juce::Rectangle<int> (24, 110, 51, 30));
    EXPECT_FALSE (fader->textBox.isVisible());
    closeEditor (zintor, editor);
}

TEST (ZintorEditor, TheNeedleTableGivesItsAnglesAtItsPointsAndBetweenAndTheFaderHidesItsBoxOnExit)
{
    struct Point
    {
        float level, angle;
    };
    // The scale is flat past its ends: -30 and -20 both give -3.80, and 3 and 10 both give -2.43.
    // Between them the angle rises with the level.
    for (const auto& p : {Point{-30.0f, -3.80f}, Point{-20.0f, -3.80f}, Point{-15.0f, -3.68f}, Point{-7.0f, -3.43f},
                          Point{0.0f, -2.86f}, Point{0.5f, -2.81f}, Point{3.0f, -2.43f}, Point{10.0f, -2.43f}})
        EXPECT_NEAR (zintor::needleAngleFor (p.level), p.angle, 1.0e-5f) << p.level;
    // NaN fails every ordered comparison, so its outcome is fixed separately: the needle rests at
    // the low end, as for -20.
    EXPECT_NEAR (zintor::needleAngleFor (std::numeric_limits<float>::quiet_NaN()), -3.80f, 1.0e-6f);

    Instance zintor;
    zintor::VerticalSliderWithTextBox fader (*zintor.plugin().state, "Output", -12.0f, 12.0f, "dB");
    fader.setBounds (0, 0, 100, 250);
    auto& lookAndFeel = fader.lookAndFeel;
    EXPECT_EQ (lookAndFeel.thumbBounds (0, 0, 40.0f), juce::Rectangle<int> (0, 40, 98, 59));
    EXPECT_EQ (lookAndFeel.getSliderLayout (fader).sliderBounds, juce::Rectangle<int> (0, 0, 100, 180));

    const auto before = zintor.value ("Output");
    fader.mouseDown (mouseEventAt (fader, {50.0f, 100.0f}, juce::ModifierKeys::leftButtonModifier, 1));
    const juce::Point<float> press{50.0f, 100.0f};
    // The press point is passed as the drag's origin, so the distance is 1 pixel here, from 100 to
    // 101, and 20 pixels in the later drag to 80.
    fader.mouseDrag (mouseEventAt (fader, {50.0f, 101.0f}, juce::ModifierKeys::leftButtonModifier, 1, nullptr, press));
    EXPECT_FALSE (fader.textBox.isVisible()) << "a one-pixel drag does nothing";
    EXPECT_EQ (zintor.value ("Output"), before);
    fader.mouseDrag (mouseEventAt (fader, {50.0f, 80.0f}, juce::ModifierKeys::leftButtonModifier, 1, nullptr, press));
    EXPECT_TRUE (fader.textBox.isVisible());
    EXPECT_FALSE (fader.textBox.isEnabled());
    fader.mouseExit (mouseEventAt (fader, {150.0f, 80.0f}, juce::ModifierKeys(), 1));
    EXPECT_FALSE (fader.textBox.isVisible());
}

TEST (ZintorEditor, AMonoInputShowsTheMonoPanelAndHidesTheWidthKnob)
{
    Instance zintor;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (zintor.processor.setBusesLayout (mono));
    zintor.prepare();

    auto editor = openEditor<Editor> (zintor);
    auto& panel = editor->mainPanel;
    auto* width = panel.controlNamed ("WIDTH");
    ASSERT_NE (width, nullptr);
    // The knob is hidden from a tick, which needs messages to be dispatched, so a direct check
    // after opening could come too early.
    EXPECT_TRUE (pumpUntil ([width] { return !width->isVisible(); })) << "hidden at the first tick";
    EXPECT_TRUE (panel.controlNamed ("BLEND")->isVisible());
    closeEditor (zintor, editor);
}

TEST (ZintorEditor, TheSnapshotShowsThePanelTheReadoutsAndTheNeedleAndAWindowOpens)
{
    Instance zintor;
    auto editor = openEditor<Editor> (zintor);
    auto& panel = editor->mainPanel;

    zintor.plugin().outputMeter.level = 1.0f;
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 500);
    EXPECT_TRUE (snapshot.getPixelAt (250, 20).isOpaque()) << "the background picture";
    writeTestSnapshot (snapshot, "zintor-snapshots", "panel");

    // The readouts show the level 3 dB up: 1.0 reads 3.0 dB, 0.001 reads -57.0 dB.
    EXPECT_EQ (orvane::levelReadoutText (1.0f, panel.readoutOffsetDb), "3.0 dB");
    // The offset is added after the conversion: 20 log10 of 0.001 is -60 dB, plus 3 gives -57.
    // Level 0 has no finite decibel value and gives no text.
    EXPECT_EQ (orvane::levelReadoutText (0.001f, panel.readoutOffsetDb), "-57.0 dB");
    EXPECT_EQ (orvane::levelReadoutText (0.0f, panel.readoutOffsetDb), "");
    expectReadoutsInTheirTopBand (panel, zintor.plugin().inputMeter.level, zintor.plugin().outputMeter.level);

    // Gain-reduction mode: a deepening reduction jumps, a positive value stops at the 0 mark.
    zintor.set ("VUType", 1.0f);
    zintor.plugin().gainReductionDb = 2.0f;
    // Each snapshot paints the panel, and painting moves the needle, so several are taken to let
    // it settle. The reading of +2 is held to 0, whose angle is -2.86.
    for (int i = 0; i < 6; ++i)
        (void) panel.createComponentSnapshot (panel.getLocalBounds());
    EXPECT_NEAR (panel.needleAngle, -2.86f, 1.0e-5f);
    // One snapshot is enough here because a deeper reduction is not smoothed: the needle reads -10
    // after a single paint.
    zintor.plugin().gainReductionDb = -10.0f;
    (void) panel.createComponentSnapshot (panel.getLocalBounds());
    EXPECT_NEAR (panel.needleValue, -10.0f, 1.0e-5f);
    EXPECT_NEAR (panel.needleAngle, -3.56f, 1.0e-5f);

    expectOpensInAWindow (*editor);
    closeEditor (zintor, editor);
}

TEST (ZintorEditor, TheBackgroundNamesEveryControlAndTheKnobsAndLampsShowTheirFrames)
{
    Instance zintor;
    zintor.set ("Gate", 1.0f);
    zintor.set ("Comp", 0.0f);
    zintor.set ("Bypass", 0.0f);
    zintor.set ("EQOn", 1.0f);
    auto editor = openEditor<Editor> (zintor);
    pumpMessages (10);
    auto& panel = editor->mainPanel;
    const auto snapshot = writeEditorSnapshot (*editor, "ZintorEditor.png");
    expectPanelShowsItsNames (*editor, panel.backgroundStereo, ZintorBinaryData::panelTable, juce::Colour (Editor::accentColour));

    const auto centre = [] (const char* key) { return zintor::MainPanel::layout().find (key)->face.getCentre(); };
    // The knob pictures hold 121 frames numbered from 0, so full travel shows frame 120 and zero
    // shows frame 0. A lamp that is on shows frame 1.
    expectFrameMarkerAt (snapshot, centre ("GATE").x, centre ("GATE").y, 120);
    expectFrameMarkerAt (snapshot, centre ("COMP").x, centre ("COMP").y, 0);
    expectFrameMarkerAt (snapshot, centre ("BYPASS").x, centre ("BYPASS").y, 0);
    expectFrameMarkerAt (snapshot, centre ("EQ").x, centre ("EQ").y, 1);
    closeEditor (zintor, editor);
}

TEST (ZintorEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    expectEditorSizesFollowTheDesignSize<Editor, Instance> (designSizeOf<Instance>());
}
