/*
 * Opens the real editor on a processor instance and checks its geometry, its parameter bindings,
 * the texts it shows and the pixels it paints. Parameter changes and clicks reach the controls
 * through the message queue, so the tests pump messages between a change and the reading of its
 * effect. Positions from the layout table are in design units and match snapshot pixels only while
 * the editor is 500 x 625. An editor that a test opens is closed before its instance goes out of
 * scope.
 */
#include "TirvanEditor.h"
#include "TirvanPanelTable.h"
#include "TirvanWidgets.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestMouse.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<tirvan::AudioPluginAudioProcessor>;
using Editor = tirvan::AudioPluginAudioProcessorEditor;
const orvane::EditorSize design{500, 625};
// The design size times 1.3: 625 x 1.3 is 812.5, cut to 812.
const orvane::EditorSize opening{650, 812};

// Gives both buses the same set and prepares again, since the processor has to be set up for the
// new channel count. A failed assertion in here leaves this helper only, and the calling test goes
// on.
void setLayout (Instance& instance, const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    ASSERT_TRUE (instance.processor.setBusesLayout (layout));
    instance.prepare();
}
} // namespace

TEST (TirvanEditor, OpensAt650By812ScalesThePanelByWidthAndRecordsEverySize)
{
    Instance tirvan;
    auto editor = openEditor<Editor> (tirvan);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 650);
    EXPECT_EQ (editor->getHeight(), 812);
    EXPECT_EQ (static_cast<int> (tirvan.plugin().state->state.getProperty ("Width")), 650)
        << "the constructor's own size is recorded too";
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are half and twice the design size, with 312.5 cut to 312.
    EXPECT_EQ (constrainer->getMinimumWidth(), 250);
    EXPECT_EQ (constrainer->getMinimumHeight(), 312);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1000);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1250);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 0.8);
    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFFDE3030));

    // The scale is the width divided by 500, so 650 gives 1.3. The panel keeps its design bounds
    // and only its transform changes, which lets the controls keep their places at every size.
    for (const auto& [width, scale] : {std::pair{250, 0.5f}, {1000, 2.0f}, {650, 1.3f}})
    {
        editor->setSize (width, juce::roundToInt (width / 0.8));
        EXPECT_EQ (editor->mainPanel.getBounds(), juce::Rectangle<int> (0, 0, 500, 625));
        EXPECT_FLOAT_EQ (editor->mainPanel.getTransform().mat00, scale) << width;
        EXPECT_FLOAT_EQ (editor->mainPanel.getTransform().mat11, scale) << width;
        // Each size is recorded twice, in the processor and as a property of the state tree.
        EXPECT_EQ (tirvan.processor.getEditorSize().width, width);
        EXPECT_EQ (static_cast<int> (tirvan.plugin().state->state.getProperty ("Width")), width);
    }
    closeEditor (tirvan, editor);
}

TEST (TirvanEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    expectEditorLimitsComeFromTheDesignSize<Editor, Instance> (design, opening);
    expectBadStoredSizesKeepTheEditorUsable<Editor, Instance> (design, opening);
}

TEST (TirvanEditor, ThePanelPlacesEveryControlOfItsTableBoundToItsParameter)
{
    Instance tirvan;
    auto editor = openEditor<Editor> (tirvan);
    auto& panel = editor->mainPanel;
    for (const auto& row : tirvan::layout::panelControls)
    {
        auto* control = panel.controlNamed (row.name);
        ASSERT_NE (control, nullptr) << row.name;
        EXPECT_EQ (control->getBounds(), tirvan::MainPanel::layout().bounds (row.name)) << row.name;
        EXPECT_TRUE (control->isVisible()) << row.name;
    }
    // The loop above compares the panel with its own table, so an error in the table would pass.
    // These fixed rectangles tie a few entries to real numbers.
    EXPECT_EQ (panel.controlNamed ("LOW GAIN")->getBounds(), juce::Rectangle<int> (70, 202, 120, 120));
    EXPECT_EQ (panel.controlNamed ("HIGH DRIVE")->getBounds(), juce::Rectangle<int> (319, 431, 94, 28));
    EXPECT_EQ (panel.controlNamed ("PRESETS")->getBounds(), juce::Rectangle<int> (84, 53, 337, 25));
    EXPECT_EQ (panel.inputReadoutArea, juce::Rectangle<int> (3, 460, 62, 50));
    EXPECT_EQ (panel.outputReadoutArea, juce::Rectangle<int> (436, 460, 62, 80));

    // Later controls lie on top: the band lamps over the gain knobs.
    EXPECT_GT (panel.getIndexOfChildComponent (panel.lowButton.get()),
               panel.getIndexOfChildComponent (panel.lowGainKnob.get()));
    EXPECT_GT (panel.getIndexOfChildComponent (panel.outGainKnob.get()),
               panel.getIndexOfChildComponent (panel.midSideKnob.get()));

    // The lamps take the mouse in their lamp area only: (12, 4, 24, 24) of a 48 x 48 lamp.
    EXPECT_EQ (panel.bypassButton->getHitArea(), juce::Rectangle<int> (12, 4, 24, 24));
    EXPECT_EQ (panel.lowDriveOnButton->getHitArea(), juce::Rectangle<int> (10, 4, 20, 20));
    // The point (2, 40) is inside the 48 x 48 lamp, but left of and below the lamp area, which
    // ends before 36 across and 28 down.
    EXPECT_FALSE (panel.bypassButton->hitTest (2, 40));
    EXPECT_FALSE (tirvan.isOn ("Bypass"));
    // triggerClick only posts the click, so the parameter changes once messages are pumped.
    panel.bypassButton->triggerClick();
    pumpMessages (5);
    EXPECT_TRUE (tirvan.isOn ("Bypass"));

    // The value boxes show the product's ranges, not the parameters' 0 to 1.
    tirvan.set ("lowGain", 0.75f);
    tirvan.set ("midFreq", 0.5f);
    tirvan.set ("highFreq", 1.0f);
    tirvan.set ("lowFreq", 0.0f);
    // The boxes take up the new values on the message thread, and without this they would still
    // show the old texts.
    pumpMessages (10);
    EXPECT_EQ (panel.lowGainKnob->getTextBox().getEditor().getText(), "6.0 dB");
    EXPECT_EQ (panel.midFreqKnob->getTextBox().getEditor().getText(), "3590 Hz");
    EXPECT_EQ (panel.highFreqKnob->getTextBox().getEditor().getText(), "22000 Hz");
    EXPECT_EQ (panel.lowFreqKnob->getTextBox().getEditor().getText(), "18 Hz");
    tirvan.set ("midGain", 0.0f);
    pumpMessages (10);
    EXPECT_EQ (panel.midGainKnob->getTextBox().getEditor().getText(), "-10.0 dB");
    // A typed frequency sets its place in the shown range.
    panel.highFreqKnob->getTextBox().getEditor().setText ("13000");
    // Setting the text alone changes nothing yet; committing it converts the number. 13000 has to
    // land halfway in the range shown, whose top is 22000.
    panel.highFreqKnob->getTextBox().commitText();
    EXPECT_NEAR (tirvan.value ("highFreq"), 0.5f, 1.0e-6f);
    closeEditor (tirvan, editor);
}

TEST (TirvanEditor, KnobsWithValueBoxesHaveNoPopupTheSlidersAndArcKnobsShowTheirTexts)
{
    Instance tirvan;
    auto editor = openEditor<Editor> (tirvan);
    auto& panel = editor->mainPanel;
    for (auto* knob : panel.valueBoxKnobs())
        EXPECT_EQ (knob->getKnob().getCurrentPopupDisplay(), nullptr);

    EXPECT_EQ (tirvan::MainPanel::midSideText (0.5), "M: 50% <> S: 50%");
    EXPECT_EQ (tirvan::MainPanel::midSideText (0.0), "M: 100% <> S: 0%");
    EXPECT_EQ (tirvan::MainPanel::midSideText (1.0), "M: 0% <> S: 100%");
    // The side share is cut to whole percent, 99.9 to 99, and mid takes the rest, so the two add
    // up to 100.
    EXPECT_EQ (tirvan::MainPanel::midSideText (0.999), "M: 1% <> S: 99%");
    EXPECT_EQ (panel.midSideKnob->getTextFromValue (0.25), "M: 75% <> S: 25%");
    EXPECT_EQ (panel.outGainKnob->getTextFromValue (-6.0), "-6.0 dB");
    EXPECT_EQ (panel.midDriveSlider->getTextFromValue (0.42), "42%");

    // Box placement: a knob less than 81 high puts it at (4, 50, 72, 30), a larger one at (36, 75, 55, 30).
    EXPECT_EQ (panel.lowFreqKnob->getTextBox().getBounds(), juce::Rectangle<int> (4, 50, 72, 30));
    EXPECT_EQ (panel.lowGainKnob->getTextBox().getBounds(), juce::Rectangle<int> (36, 75, 55, 30));

    // A double click opens a box; entering the panel's own surface hides every box.
    auto& knob = panel.midGainKnob->getKnob();
    // The event is passed straight to the knob, so the test needs no real pointer or window.
    knob.mouseDoubleClick (mouseEventAt (knob, {60.0f, 60.0f}, juce::ModifierKeys(), 2));
    EXPECT_TRUE (panel.midGainKnob->getTextBox().isVisible());
    panel.mouseEnter (mouseEventAt (panel, {5.0f, 5.0f}, juce::ModifierKeys(), 0));
    for (auto* each : panel.valueBoxKnobs())
        EXPECT_FALSE (each->getTextBox().isVisible());
    closeEditor (tirvan, editor);
}

TEST (TirvanEditor, AMonoInputShowsTheMonoArtAndHidesTheMidSideKnobWithinATick)
{
    Instance tirvan;
    // Set before the editor opens, so the first display is already for mono.
    setLayout (tirvan, juce::AudioChannelSet::mono());
    auto editor = openEditor<Editor> (tirvan);
    auto& panel = editor->mainPanel;
    // The panel notices the channel count on a timer tick, so the test waits for the change
    // instead of expecting it at once.
    EXPECT_TRUE (pumpUntil ([&panel] { return !panel.midSideKnob->isVisible(); }));
    EXPECT_TRUE (panel.placed.showsMono());
    EXPECT_TRUE (panel.outGainKnob->isVisible());
    // At the design size the scale is 1, so the label area below can be used directly as pixel
    // coordinates in both snapshots.
    editor->setSize (500, 625);
    const auto mono = editor->createComponentSnapshot (editor->getLocalBounds());

    // The layout changes while the editor is open, so the panel has to follow it both ways, not
    // only read it on opening.
    setLayout (tirvan, juce::AudioChannelSet::stereo());
    EXPECT_TRUE (pumpUntil ([&panel] { return panel.midSideKnob->isVisible(); }));
    const auto stereo = editor->createComponentSnapshot (editor->getLocalBounds());
    const auto label = tirvan::MainPanel::layout().find ("MS BLEND")->labelArea;
    // Counts the pixels that differ within the label area only. More than 20 are asked for, so a
    // few stray pixels do not count as a missing name.
    int differing = 0;
    for (int y = label.getY(); y < label.getBottom(); ++y)
        for (int x = label.getX(); x < label.getRight(); ++x)
            differing += mono.getPixelAt (x, y) != stereo.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 20) << "the mono art has no mid/side name";
    closeEditor (tirvan, editor);
}

TEST (TirvanWidgets, TheFilmStripKnobDrawsFramesOfImageHeightOver121RowsNotSquares)
{
    Instance tirvan; // registers the resources
    const auto knobStrip = orvane::FilmStrip::fromResource ("knob LEFT", 121, 1, false);
    ASSERT_TRUE (knobStrip.isDrawable());
    EXPECT_EQ (knobStrip.image.getWidth(), 433);
    // The step comes from the image height, not from the width of 433. Square frames would fall 9
    // rows further behind with each frame, 1080 rows by frame 120.
    EXPECT_EQ (knobStrip.getFrameStep(), 442) << "53482 / 121";
    EXPECT_EQ (knobStrip.sourceFor (0.0), juce::Rectangle<int> (0, 442, 433, 442)) << "frame 1 at the minimum";
    // The index is min (int (120 x value), 119) + 1: 0 gives 1, 0.5 gives 61 and 1 gives 120.
    // Frame 0 is therefore not drawn.
    EXPECT_EQ (knobStrip.frameIndexFor (0.5), 61);
    EXPECT_EQ (knobStrip.frameIndexFor (1.0), 120);
    EXPECT_EQ (knobStrip.sourceFor (1.0), juce::Rectangle<int> (0, 120 * 442, 433, 442));

    // The panel's knobs use that cut.
    auto editor = openEditor<Editor> (tirvan);
    const auto& used = editor->mainPanel.lowGainKnob->getKnob().getKnobLookAndFeel().knobImage;
    EXPECT_EQ (used.getFrameStep(), 442);
    EXPECT_FALSE (used.squareSource);
    closeEditor (tirvan, editor);
}

TEST (TirvanWidgets, TheDriveSliderDrawsOnlyItsHalfSizeThumbFromTheTrackStartWithWholeOffsets)
{
    Instance tirvan;
    // Built without a panel, so its size and the background of the snapshot are under the test's
    // control.
    tirvan::HorizontalSlider slider (*tirvan.plugin().state, "midDrive");
    auto& lookAndFeel = slider.getSliderLookAndFeel();
    // The second argument is where the track starts and is taken off the position: 20 - 20 puts
    // the thumb at 0, and 47.9 - 20 is 27.9, which becomes 27.
    EXPECT_EQ (lookAndFeel.thumbBoundsFor (20.0f, 20), juce::Rectangle<int> (0, 0, 13, 26));
    EXPECT_EQ (lookAndFeel.thumbBoundsFor (47.9f, 20).getX(), 27) << "truncated, not rounded";
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);

    slider.setBounds (0, 0, 94, 28);
    for (const auto position : {0.0f, 1.0f})
    {
        tirvan.set ("midDrive", position);
        pumpMessages (5);
        auto picture = slider.createComponentSnapshot (slider.getLocalBounds(), false);
        // Finds the lowest painted row and the leftmost painted column. The start values lie
        // outside the picture, so if nothing were drawn the column would stay at 94 and the check
        // at the minimum would fail.
        int lastRow = -1, firstColumn = 94;
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 94; ++x)
                if (picture.getPixelAt (x, y).getAlpha() > 0)
                {
                    lastRow = y;
                    firstColumn = std::min (firstColumn, x);
                }
        EXPECT_LE (lastRow, 25) << "the thumb is 26 high from the top: nothing in the last two rows";
        if (position == 0.0f)
            EXPECT_EQ (firstColumn, 0) << "at the minimum the thumb's left edge is at 0";
        else
            EXPECT_GT (firstColumn, 60);
    }
}

TEST (TirvanEditor, TheSnapshotShowsThePanelItsNamesAndKnobFramesAndAWindowOpens)
{
    Instance tirvan;
    tirvan.set ("lowGain", 0.5f);
    // Set before the editor opens, so the first snapshot shows this lamp lit and the gain knob at
    // its middle.
    tirvan.set ("Oversampling", 1.0f);
    auto editor = openEditor<Editor> (tirvan);
    // Brings the scale to 1, so centres taken from the layout table are pixel positions in the
    // snapshots.
    editor->setSize (500, 625);
    auto& panel = editor->mainPanel;
    pumpMessages (5);

    const auto named = writeEditorSnapshot (*editor, "TirvanEditor.png");
    EXPECT_EQ (named.getWidth(), 500);
    EXPECT_TRUE (named.getPixelAt (250, 30).isOpaque());
    // The low gain knob at 0.5 draws frame min (int (120 x 0.5), 119) + 1 = 61 of its strip.
    const auto face = tirvan::MainPanel::layout().find ("LOW GAIN")->bounds.getCentre();
    expectFrameMarkerAt (named, face.x, face.y, 61);
    expectPanelShowsItsNames (*editor, panel.backgroundStereo, TirvanBinaryData::panelTable,
                              juce::Colour (Editor::accentColour));

    // Lamps differ clearly between on and off.
    const auto lamp = tirvan::MainPanel::layout().find ("OVERSAMPLING")->bounds.getCentre();
    // Read from the first snapshot while the lamp is lit. The second reading uses the same pixel
    // after the parameter has gone to 0, so only the lamp's state differs.
    const auto on = named.getPixelAt (lamp.x, lamp.y);
    tirvan.set ("Oversampling", 0.0f);
    pumpMessages (5);
    const auto off = editor->createComponentSnapshot (editor->getLocalBounds()).getPixelAt (lamp.x, lamp.y);
    EXPECT_GT (on.getBrightness(), off.getBrightness() + 0.1f);

    expectOpensInAWindow (*editor);
    closeEditor (tirvan, editor);
}
