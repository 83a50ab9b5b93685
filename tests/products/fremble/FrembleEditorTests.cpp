/*
 * Opens the Fremble editor on a live instance and checks its size, control positions, mouse
 * handling, preset contents and drawing. The tests that open it themselves share one order: create
 * the Instance, set any values to be shown, open the editor, work on its mainPanel, then close it
 * while the instance still exists. Clicks take effect through the message loop, so messages are
 * pumped before the result is read.
 */
#include "FrembleEditor.h"
#include "FrembleLayout.h"
#include "FremblePanelTable.h"
#include "FrembleParameters.h"
#include "FrembleTestSupport.h"

#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestMouse.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using fremble::test::Instance;

namespace
{
using Editor = fremble::FrembleReverbAudioProcessorEditor;
} // namespace

TEST (FrembleEditor, OpensAtItsDesignSizeScalesAsAWholeAndRecordsItsSize)
{
    Instance fremble;
    auto editor = openEditor<Editor> (fremble);
    ASSERT_NE (editor, nullptr);
    // The limits follow from the design size: twice 500 by 625 is 1000 by 1250, the size the
    // resize check below goes to.
    expectOpensAtTheDesignSizeWithHalfToTwiceLimits (*editor, {500, 625});
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFFF378C8));

    expectResizeScalesThePanelAndRecordsTheSize (fremble, *editor, {500, 625}, {1000, 1250});
    closeEditor (fremble, editor);
}

TEST (FrembleEditor, ThePanelPlacesItsControlsAndTurnsTheGainSlidersUpright)
{
    Instance fremble;
    auto editor = openEditor<Editor> (fremble);
    auto& panel = editor->mainPanel;
    EXPECT_EQ (panel.reverbAmountKnob->getBounds(), juce::Rectangle<int> (174, 195, 152, 192));
    // Text box bounds are relative to their knob, while the knob's own bounds are relative to the
    // panel.
    EXPECT_EQ (panel.reverbAmountKnob->textBoxBounds, juce::Rectangle<int> (50, 166, 52, 31));
    EXPECT_EQ (panel.loFiAmountKnob->textBoxBounds, juce::Rectangle<int> (48, 0, 52, 31));
    EXPECT_EQ (panel.reverbAmountKnob->getKnob().getBounds(), juce::Rectangle<int> (0, 0, 153, 153));
    EXPECT_EQ (panel.compressorAmountKnob->getBounds(), juce::Rectangle<int> (299, 377, 152, 152));
    EXPECT_EQ (panel.blendKnob->getBounds(), juce::Rectangle<int> (102, 567, 51, 51));
    EXPECT_EQ (panel.plateButton->getBounds(), juce::Rectangle<int> (243, 187, 49, 49));
    EXPECT_EQ (panel.reverbOnButton->getBounds(), juce::Rectangle<int> (176, 321, 65, 65));
    EXPECT_EQ (panel.inputMeter.getBounds(), juce::Rectangle<int> (14, 181, 36, 270));
    EXPECT_EQ (panel.presetBox.getBounds(), juce::Rectangle<int> (84, 53, 337, 25));
    EXPECT_EQ (panel.presetBox.presetComboBox.getBounds(), juce::Rectangle<int> (22, 0, 205, 25));

    // Upright: laid out at (-337, 74, 138, 52), shown at (79, 228, 52, 138), the minimum at the bottom.
    auto& slider = *panel.inGainSlider;
    // getBounds gives the place before the slider's transform and getBoundsInParent the place
    // after it. The quarter turn swaps 138 by 52 into 52 by 138.
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (-337, 74, 138, 52));
    // Shown within a pixel (the quarter turn is computed in single precision).
    const auto near = [] (juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        // Compares all four edges instead of position and size, so an error in either is caught.
        return std::abs (a.getX() - b.getX()) <= 1 && std::abs (a.getY() - b.getY()) <= 1 &&
               std::abs (a.getRight() - b.getRight()) <= 1 && std::abs (a.getBottom() - b.getBottom()) <= 1;
    };
    EXPECT_TRUE (near (slider.getBoundsInParent(), {79, 228, 52, 138})) << slider.getBoundsInParent().toString();
    EXPECT_TRUE (near (panel.outGainSlider->getBoundsInParent(), {377, 228, 52, 138}));
    // Both points lie on the slider's centre line, 26 being half of its height of 52. Its left
    // end, local x 0, must land near y 366 in the panel, and its right end, local x 138, near y
    // 228.
    const auto bottom = panel.getLocalPoint (&slider, juce::Point<int> (0, 26));
    const auto top = panel.getLocalPoint (&slider, juce::Point<int> (138, 26));
    EXPECT_GT (bottom.y, top.y) << "the slider's minimum end is at the bottom";

    // Dragging upwards raises "InGain".
    const auto before = fremble.value ("InGain");
    // Mouse positions are in the slider's own coordinates, before the turn. Moving 30 to the right
    // there, from the centre at (69, 26), is a move upwards on screen.
    const juce::Point<float> start (69.0f, 26.0f);
    slider.mouseDown (mouseEventAt (slider, start, juce::ModifierKeys::leftButtonModifier, 1));
    slider.mouseDrag (mouseEventAt (slider, start + juce::Point<float> (30.0f, 0.0f), juce::ModifierKeys::leftButtonModifier, 1));
    slider.mouseUp (mouseEventAt (slider, start + juce::Point<float> (30.0f, 0.0f), {}, 1));
    EXPECT_GT (fremble.value ("InGain"), before);
    closeEditor (fremble, editor);
}

TEST (FrembleEditor, SpringAndPlateAreARadioPairAndTheTypeFollows)
{
    Instance fremble;
    auto editor = openEditor<Editor> (fremble);
    auto& panel = editor->mainPanel;
    EXPECT_EQ (panel.springButton->getRadioGroupId(), 12);
    EXPECT_EQ (panel.plateButton->getRadioGroupId(), 12);
    ASSERT_TRUE (fremble.isOn ("Spring"));

    // triggerClick only posts the click, so the parameter changes once messages have been handled.
    // The checks that follow also cover a wait that ran out.
    panel.plateButton->triggerClick();
    pumpUntil ([&] { return fremble.isOn ("Plate"); });
    EXPECT_TRUE (fremble.isOn ("Plate"));
    EXPECT_FALSE (fremble.isOn ("Spring"));
    EXPECT_EQ (fremble.value ("RevType"), 1.0f);

    panel.plateButton->triggerClick();
    // A fixed wait, because nothing is expected to change and there is no condition to wait for.
    pumpMessages (100);
    EXPECT_TRUE (fremble.isOn ("Plate")) << "clicking the one that is on leaves it on";
    EXPECT_TRUE (panel.plateButton->getToggleState());
    closeEditor (fremble, editor);
}

TEST (FrembleEditor, TheValueBoxesShowPercentAndASavedPresetListsItsParametersInOrder)
{
    Instance fremble;
    fremble.set ("ReverbAmount", 0.42f);
    auto editor = openEditor<Editor> (fremble);
    auto& panel = editor->mainPanel;
    pumpMessages (50);
    EXPECT_TRUE (panel.reverbAmountKnob->getTextBox().textFor (0.42f).startsWith ("42"));

    const auto preset = panel.presetBox.buildPresetState();
    // Asserted so that the loop below compares fourteen real entries.
    ASSERT_EQ (preset.getNumChildren(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ (preset.getChild (i).getProperty ("id").toString(), fremble::presetParameterIds()[i]);
    // The loop only compares with presetParameterIds(). These two names pin positions 4 and 6 by
    // themselves, so moving either in that table is noticed too.
    EXPECT_EQ (preset.getChild (4).getProperty ("id").toString(), "Plate");
    EXPECT_EQ (preset.getChild (6).getProperty ("id").toString(), "RevType");
    closeEditor (fremble, editor);
}

TEST (FrembleEditor, TheSnapshotShowsEveryNameTheKnobsPositionsAndAWindowOpens)
{
    Instance fremble;
    fremble.set ("LoFiAmount", 0.25f);
    auto editor = openEditor<Editor> (fremble);
    auto& panel = editor->mainPanel;
    // Called directly so that the panel is brought up to date before the snapshot, without waiting
    // for the timer.
    panel.timerCallback();
    const auto snapshot = writeEditorSnapshotOfSize (*editor, "FrembleEditor.png", {500, 625});
    EXPECT_TRUE (snapshot.getPixelAt (250, 600).isOpaque());
    expectPanelShowsItsNames (*editor, panel.background, FrembleBinaryData::panelTable,
                              juce::Colour (Editor::accentColour));

    // The lo-fi knob at 0.25 shows frame 30 of its 121, its marker at the knob's centre.
    const auto& strip = panel.loFiAmountKnob->getKnob().getKnobLookAndFeel().knobImage;
    // 121 frames have 120 steps between them, and 0.25 * 120 = 30. The point looked at is (129,
    // 453): the knob's corner plus 76 each way.
    expectFrameMarkerAt (snapshot, 53 + 76, 377 + 76, strip.frameIndexFor (0.25));

    expectOpensInAWindow (*editor);
    closeEditor (fremble, editor);
}

TEST (FrembleEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    const orvane::EditorSize design{500, 625};
    // These helpers take the editor and instance types and the design size, so this test opens and
    // closes nothing itself.
    expectEditorLimitsComeFromTheDesignSize<Editor, Instance> (design);
    expectBadStoredSizesKeepTheEditorUsable<Editor, Instance> (design);
}
