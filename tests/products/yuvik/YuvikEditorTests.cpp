/*
 * Checks the editor and its panel: sizing, control placement, hover texts, meter and needle
 * motion, and what a saved preset holds. The editor tests build an instance, open its editor, act
 * on the panel, read parameters or components back and close the editor before the instance goes.
 * Work that travels over the message queue shows only after pumpMessages. The readout, needle and
 * meter tests need no editor and drive the motion one step or paint at a time.
 */
#include "YuvikEditor.h"
#include "YuvikPanelTable.h"

#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/Signals.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<yuvik::YuvikAudioProcessor>;
using Editor = yuvik::YuvikAudioProcessorEditor;
constexpr orvane::EditorSize design{500, 625};

// Hands the component a left press at a position in its own coordinates by calling mouseDown
// directly. No drag or release follows, so the component must finish its whole reaction inside
// mouseDown.
void pressAt (juce::Component& component, juce::Point<int> position)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto time = juce::Time::getCurrentTime();
    const juce::MouseEvent down (source, position.toFloat(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, time, position.toFloat(), time,
                                 1, false);
    component.mouseDown (down);
}

/** Counts the change gestures of one parameter. */
struct GestureCounter final : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
    int begun = 0, ended = 0;
};
} // namespace

TEST (YuvikEditor, OpensAtTheDesignSizeScalesByWidthAndRecordsItsSize)
{
    Instance yuvik;
    auto editor = openEditor<Editor> (yuvik);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 500);
    EXPECT_EQ (editor->getHeight(), 625);
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFF472272));
    auto* constrainer = editor->getConstrainer();
    EXPECT_EQ (constrainer->getMinimumWidth(), 250);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1250);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 0.8);

    editor->setSize (1000, 1250);
    EXPECT_FLOAT_EQ (editor->mainPanel.getTransform().mat00, 2.0f);
    EXPECT_EQ (yuvik.processor.getEditorSize(), (orvane::EditorSize{1000, 1250}));
    closeEditor (yuvik, editor);

    // The size outlives the closed editor because the processor holds it, so the second editor
    // opens at 1000.
    editor = openEditor<Editor> (yuvik);
    EXPECT_EQ (editor->getWidth(), 1000);
    closeEditor (yuvik, editor);
}

TEST (YuvikEditor, LimitsAndStoredSizesFollowTheSharedChecks)
{
    expectEditorLimitsComeFromTheDesignSize<Editor, Instance> (design);
    expectBadStoredSizesKeepTheEditorUsable<Editor, Instance> (design);
}

TEST (YuvikEditor, APresetLoadKeepsTheEditorSizeInTheNextState)
{
    Instance yuvik;
    auto editor = openEditor<Editor> (yuvik);
    editor->setSize (800, 1000);
    closeEditor (yuvik, editor);
    ASSERT_TRUE (yuvik.plugin().presetManager->loadPreset ("Punchy vocals"));

    juce::MemoryBlock blob;
    yuvik.processor.getStateInformation (blob);
    const auto xml = StateBlob::read (blob);
    ASSERT_NE (xml, nullptr);
    // This is the root element's attribute with the editor's pixel width; the parameter also named
    // Width is a child entry found by its id.
    EXPECT_EQ (xml->getIntAttribute ("Width"), 800);
    EXPECT_EQ (xml->getIntAttribute ("Height"), 1000);

    Instance restored;
    restored.processor.setStateInformation (blob.getData(), (int) blob.getSize());
    editor = openEditor<Editor> (restored);
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 1000);
    closeEditor (restored, editor);
}

TEST (YuvikEditor, ThePanelPlacesItsControlsAndTheSnapshotNamesThem)
{
    Instance yuvik;
    yuvik.set ("Mode", 2.0f / 3.0f);
    yuvik.set ("AutoGain", 1.0f);
    auto editor = openEditor<Editor> (yuvik);
    pumpMessages (20);
    auto& panel = editor->mainPanel;

    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        {panel.bypassSwitch.get(), {71, 88, 61, 61}},    {panel.autoGainSwitch.get(), {370, 88, 61, 61}},
        {panel.inGainKnob.get(), {65, 148, 146, 146}},   {panel.outGainKnob.get(), {275, 148, 146, 146}},
        {panel.speedKnob.get(), {125, 265, 106, 106}},   {panel.ratioKnob.get(), {257, 265, 106, 106}},
        {panel.modeSelector.get(), {294, 361, 119, 158}}, {panel.blendKnob.get(), {110, 563, 46, 46}},
        {panel.widthKnob.get(), {342, 563, 46, 46}},     {panel.inputMeter.get(), {13, 180, 41, 277}},
        {panel.outputMeter.get(), {448, 180, 41, 277}},  {panel.presetBox.get(), {84, 50, 337, 25}},
    };
    for (const auto& [component, bounds] : layout)
        EXPECT_EQ (component->getBounds(), bounds) << component->getComponentID();
    EXPECT_EQ (panel.getRepaintArea(), juce::Rectangle<int> (3, 180, 495, 360));
    EXPECT_EQ (panel.bypassSwitch->getName(), "imageToggleButton");

    const auto snapshot = writeEditorSnapshotOfSize (*editor, "YuvikEditor.png", {500, 625});
    expectPanelShowsItsNames (*editor, panel.background, YuvikBinaryData::panelTable, juce::Colour (Editor::accentColour));

    // The knobs show their frames (frame int (120 x position) of the non-square strip, its marker
    // at the face's centre): the output knob at 0 dB, the speed and ratio knobs at 0.37 and 0.22.
    for (const auto* key : {"OutGain", "Speed", "Ratio"})
    {
        // The frames at these values: OutGain at 0 dB is position 0.5955, times 120 is 71.46,
        // frame 71; Speed 0.37 gives 44.4, frame 44; Ratio 0.22 gives 26.4, frame 26.
        const auto centre = yuvik::YuvikPanel::layout().find (key)->face.getCentre();
        expectFrameMarkerAt (snapshot, centre.x, centre.y, (int) (120.0f * yuvik.value (key)));
    }

    expectOpensInAWindow (*editor);
    closeEditor (yuvik, editor);
}

TEST (YuvikEditor, TheModeSelectorSelectsByHeightInsideOneGesture)
{
    Instance yuvik;
    auto editor = openEditor<Editor> (yuvik);
    auto& selector = *editor->mainPanel.modeSelector;
    GestureCounter gestures;
    yuvik.parameter ("Mode").addListener (&gestures);

    struct Case
    {
        int y;
        float expected;
    };
    // Rows change between 52 and 53 and between 80 and 81. Presses at 136 and 23 lie outside the
    // rows: the mode chosen at 135 stays 3 until 30 selects 0.
    const Case cases[] = {{52, 0.0f}, {53, 1.0f}, {80, 1.0f}, {81, 2.0f}, {135, 3.0f}, {136, 3.0f}, {23, 3.0f}, {30, 0.0f}};
    for (const auto& c : cases)
    {
        pressAt (selector, {60, c.y});
        EXPECT_EQ (yuvik.parameter ("Mode").convertFrom0to1 (yuvik.value ("Mode")), c.expected) << c.y;
    }
    // Eight presses make six gestures: the two outside the rows open none, while 52 and 80 count
    // although they choose the mode already set.
    EXPECT_EQ (gestures.begun, 6);
    EXPECT_EQ (gestures.ended, 6);
    // The counter is a local that goes out of scope before the instance, so it must leave the
    // parameter's listener list first.
    yuvik.parameter ("Mode").removeListener (&gestures);
    closeEditor (yuvik, editor);
}

TEST (YuvikEditor, HoverTextsShowTheCompressorsValues)
{
    Instance yuvik;
    auto editor = openEditor<Editor> (yuvik);
    auto& panel = editor->mainPanel;
    // Default: attack about 308.28 ms, release about 24.94 ms, ratio 2.0.
    EXPECT_EQ (panel.speedKnob->getTextFromValue (0.0), "Attack: 308 | Release: 24");
    EXPECT_EQ (panel.ratioKnob->getTextFromValue (0.0), "Ratio: 2.0");
    // Milliseconds are cut, not rounded: 12.9 shows as 12, as 24.94 showed as 24 above.
    EXPECT_EQ (yuvik::YuvikPanel::speedText (12.9f, 1.0f), "Attack: 12 | Release: 1");
    EXPECT_EQ (yuvik::YuvikPanel::ratioText (4.0f), "Ratio: 4.0");
    // This knob formats the value it is given; the speed and ratio knobs were given 0.0 and still
    // showed the compressor's current figures.
    EXPECT_EQ (panel.inGainKnob->getTextFromValue (3.0), "3.0 dB");
    closeEditor (yuvik, editor);
}

TEST (YuvikPanel, ReadoutsMetersAndTheNeedlesLaw)
{
    // Full level reads 3.0 dB, so the text lies 3 dB above the level; silence reads as a floor of
    // -100 dB with the same 3 added.
    EXPECT_EQ (yuvik::YuvikPanel::readoutText (0.0f), "-97.0 dB");
    EXPECT_EQ (yuvik::YuvikPanel::readoutText (1.0f), "3.0 dB");

    struct Row
    {
        float db;
        int position;
    };
    // Positions are in thousandths: 543 here is 0.543 in the ballistics test. They rest at 543 for
    // 0 dB, positive values and NaN, and stop at 424 from -20 dB down. In between they
    // interpolate: -2.5 dB lies midway between 519 and 506, at 512.5, which rounds to 513.
    const Row rows[] = {{0.0f, 543}, {2.0f, 543}, {std::numeric_limits<float>::quiet_NaN(), 543}, {-1.0f, 532},
                        {-2.0f, 519},  {-2.5f, 513}, {-3.0f, 506}, {-5.0f, 490}, {-6.0f, 481}, {-7.0f, 472},
                        {-10.0f, 455}, {-20.0f, 424}, {-40.0f, 424}};
    for (const auto& row : rows)
        EXPECT_EQ (yuvik::needlePositionFor (row.db), row.position) << row.db;

    EXPECT_EQ (orvane::VUMeter::barTopFor (0.0f, 1.0f), 0.0f);
    EXPECT_EQ (orvane::VUMeter::barTopFor (6.0f, 1.0f), 0.0f);
    // Tops are fractions from the upper edge over a 60 dB scale: -30 / -60 = 0.5; levels past
    // either end are clamped.
    EXPECT_FLOAT_EQ (orvane::VUMeter::barTopFor (-30.0f, 1.0f), 0.5f);
    EXPECT_EQ (orvane::VUMeter::barTopFor (-61.0f, 1.0f), 1.0f);
}

TEST (YuvikPanel, TheNeedleJumpsToDeeperReductionAndGlidesBackInTenPaints)
{
    yuvik::NeedleBallistics needle;
    // After a reset the needle starts from 0 whatever reading is passed; each of the ten steps
    // adds 0.543 / 10 = 0.0543.
    needle.reset (0.0f);
    std::vector<float> swing;
    for (int i = 0; i < 10; ++i)
        swing.push_back (needle.next (0.0f));
    EXPECT_NEAR (swing[0], 0.0543f, 1.0e-5f) << "the needle swings in from the reading at opening";
    EXPECT_FLOAT_EQ (swing.back(), 0.543f) << "in ten paints";
    EXPECT_FLOAT_EQ (needle.next (0.0f), 0.543f);

    EXPECT_FLOAT_EQ (needle.next (-6.0f), 0.481f) << "a deeper reduction is shown at once";

    std::vector<float> taken;
    for (int i = 0; i < 10; ++i)
        taken.push_back (needle.next (0.0f));
    for (size_t i = 0; i + 1 < taken.size(); ++i)
        EXPECT_LT (taken[i], taken[i + 1]);
    // The way back is split evenly: (0.543 - 0.481) / 10 = 0.0062 per step.
    EXPECT_NEAR (taken[0], 0.481f + 0.0062f, 1.0e-5f);
    EXPECT_FLOAT_EQ (taken.back(), 0.543f) << "the tenth step lands on the target";
    EXPECT_FLOAT_EQ (needle.next (0.0f), 0.543f);

    // A recovery interrupted by a new deeper reduction jumps again.
    needle.next (-10.0f);
    needle.next (-2.0f);
    EXPECT_FLOAT_EQ (needle.next (-20.0f), 0.424f);

    // Only the swing after a reset delays a deeper reading: the first step is 0.424 / 10, not the
    // full 0.424.
    needle.reset (-40.0f);
    EXPECT_NEAR (needle.next (-40.0f), 0.0424f, 1.0e-5f) << "a reduction at opening swings in from rest too";
}

TEST (YuvikPanel, TheMetersStartFullAndFallToTheirLevelsOverFivePaints)
{
    // The meter gets the addresses of these values, so they are declared before it and outlive it.
    // The left 0.1 is -20 dB; the right 0 ends at the -120 dB floor.
    std::atomic<float> shown{0.0f}, left{0.1f}, right{0.0f};
    yuvik::VUMeter meter (&shown, &left, &right);
    meter.setBounds (0, 0, 41, 277);
    juce::Image image (juce::Image::ARGB, 41, 277, true);
    for (int paint = 1; paint <= 5; ++paint)
    {
        juce::Graphics g (image);
        meter.paint (g);
        if (paint < 5)
        {
            EXPECT_GT (meter.getLastView()[0].displayedDb, -20.0f) << paint;
        }
    }
    EXPECT_NEAR (meter.getLastView()[0].displayedDb, -20.0f, 1.0e-4f);
    EXPECT_NEAR (meter.getLastView()[1].displayedDb, -120.0f, 1.0e-4f);
}

TEST (YuvikEditor, ASavedPresetHoldsTheNineIdsWithAnEmptyOverSamplingAndNoBypass)
{
    Instance yuvik;
    auto editor = openEditor<Editor> (yuvik);
    const auto preset = editor->mainPanel.presetBox->buildPresetState();
    // Nine is the ten host parameters less Bypass and GrValue, plus OverSampling, which no
    // parameter stands behind.
    ASSERT_EQ (preset.getNumChildren(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (preset.getChild (i).getProperty ("id").toString(), yuvik::presetParameterIds()[i]);
    EXPECT_EQ (preset.getChild (0).getProperty ("id").toString(), "OverSampling");
    EXPECT_EQ (preset.getChild (0).getProperty ("value").toString(), "");
    EXPECT_FALSE (preset.getChildWithProperty ("id", "Bypass").isValid());
    EXPECT_FALSE (preset.getChildWithProperty ("id", "GrValue").isValid());

    // Moving a preset parameter marks the preset; the gain-reduction read-out never does.
    yuvik.prepare();
    // The sine drives the compressor so that GrValue can move; pumping the queue then gives any
    // marking a chance to arrive before the check.
    auto buffer = signals::make (2, 512);
    signals::sine (buffer, 1000.0, Instance::rate, 0.5f);
    yuvik.run (buffer);
    pumpMessages (5);
    EXPECT_FALSE (yuvik.plugin().presetManager->dirty.load());
    yuvik.set ("Ratio", 0.9f);
    pumpMessages (5);
    EXPECT_TRUE (yuvik.plugin().presetManager->dirty.load());
    closeEditor (yuvik, editor);
}
