/*
 * Checks the plugin's editor against fixed numbers: size limits, control bounds, drawn frames,
 * knob texts and the needle's scale. Tests of the whole panel open an editor on their own plugin
 * instance, while the widget tests build single widgets on an instance's parameters without an
 * editor. Knob texts and the preset mark are read after the message loop has been pumped, because
 * they follow a parameter change through messages. Drawn frames are recognised by markers in the
 * rendered pictures, which tie a picture to a frame number.
 */
#include "KalvoEditor.h"
#include "KalvoPanelTable.h"
#include "KalvoWidgets.h"

#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<kalvo::AudioPluginAudioProcessor>;

using Editor = kalvo::AudioPluginAudioProcessorEditor;

/** A press at a local point, with or without Ctrl. */
void press (juce::Component& component, juce::Point<int> position, bool ctrl = false)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto time = juce::Time::getCurrentTime();
    const auto modifiers =
        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | (ctrl ? juce::ModifierKeys::ctrlModifier : 0));
    // The position is local to the component, which is both the event's target and its originator.
    // Calling mouseDown directly bypasses JUCE's own hit testing and sends no mouseUp, so a widget
    // must act on the press itself, and hitTest has to be checked separately.
    const juce::MouseEvent down (source, position.toFloat(), modifiers, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                                 &component, time, position.toFloat(), time, 1, false);
    component.mouseDown (down);
}
} // namespace

TEST (KalvoEditor, OpensAtItsStoredSizeScalesByWidthAndNamesNoParameterToTheHost)
{
    Instance kalvo;
    auto editor = openEditor<Editor> (kalvo);
    ASSERT_NE (editor, nullptr);
    expectOpensAtTheDesignSizeWithHalfToTwiceLimits (*editor, {500, 625});
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFF1C7882));

    // The target is twice the design size, the upper limit checked above, and keeps the 4:5 ratio
    // of 500 x 625.
    expectResizeScalesThePanelAndRecordsTheSize (kalvo, *editor, {500, 625}, {1000, 1250});

    auto& panel = editor->mainPanel;
    // JUCE uses -1 for "no parameter here". The list covers a composite knob and the knob inside
    // it, as a host may ask about either, and the bare panel.
    for (juce::Component* control : std::initializer_list<juce::Component*>{
             panel.inputKnob.get(), panel.inputKnob->getKnob(), panel.bypassLed.get(), panel.clipTypeSelector.get(),
             panel.presetBox.get(), &panel})
        EXPECT_EQ (editor->getControlParameterIndex (*control), -1);
    closeEditor (kalvo, editor);
}

TEST (KalvoEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    expectEditorSizesFollowTheDesignSize<Editor, Instance> (designSizeOf<Instance>());
}

TEST (KalvoEditor, ThePanelPlacesItsControlsAndSelectors)
{
    Instance kalvo;
    auto editor = openEditor<Editor> (kalvo);
    auto& panel = editor->mainPanel;

    // Bounds are relative to the panel at its design size of 500 x 625. The table has 16 entries,
    // the same number as the child count checked below, so a control added to the panel needs a
    // row here and a new count.
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        {panel.bypassLed.get(), {83, 100, 45, 45}},          {panel.autoGainLed.get(), {369, 100, 45, 45}},
        {panel.oversamplingLed.get(), {233, 224, 34, 34}},   {panel.mojoOnLed.get(), {116, 412, 34, 34}},
        {panel.subOnLed.get(), {345, 412, 34, 34}},          {panel.inputKnob.get(), {95, 168, 140, 140}},
        {panel.outputKnob.get(), {275, 168, 140, 140}},      {panel.mojoKnob.get(), {89, 457, 96, 96}},
        {panel.subKnob.get(), {319, 457, 96, 96}},           {panel.vuTypeSelector.get(), {213, 332, 74, 33}},
        {panel.clipTypeSelector.get(), {170, 400, 164, 41}}, {panel.blendKnob.get(), {267, 550, 102, 53}},
        {panel.presetBox.get(), {115, 49, 276, 23}},         {&panel.inputMeter, {14, 204, 36, 272}},
        {&panel.outputMeter, {449, 203, 36, 273}},           {panel.needleMeter.get(), {194, 272, 110, 58}},
    };
    for (const auto& [component, bounds] : layout)
        EXPECT_EQ (component->getBounds(), bounds);
    EXPECT_EQ (panel.outputReadoutArea, juce::Rectangle<int> (433, 480, 62, 80));
    EXPECT_EQ (panel.getNumChildComponents(), 16) << "two meters, the preset bar, the needle and twelve controls";
    // Hit areas are in the LED's own coordinates and smaller than the LED: the 45 pixel one reacts
    // from 9 to 39, the 34 pixel ones from 7 to 29.
    EXPECT_EQ (panel.bypassLed->hitArea, juce::Rectangle<int> (9, 9, 30, 30));
    EXPECT_EQ (panel.mojoOnLed->hitArea, juce::Rectangle<int> (7, 7, 22, 22));
    EXPECT_TRUE (panel.bypassLed->getComponentID().isEmpty());

    // Click regions of 54, 55 and 55 pixels for the styles; the slices moved by -1, +6 and +12.
    auto& style = *panel.clipTypeSelector;
    // An assertion rather than an expectation, because the lines below index into the regions. The
    // first three widths add up to 164, the selector's full width, so they leave no gap between
    // styles.
    ASSERT_EQ (style.clickRegions.size(), 4u);
    EXPECT_EQ (style.clickRegions[0], juce::Rectangle<int> (0, 0, 54, 41));
    EXPECT_EQ (style.clickRegions[1], juce::Rectangle<int> (54, 0, 55, 41));
    EXPECT_EQ (style.clickRegions[2], juce::Rectangle<int> (109, 0, 55, 41));
    // The image holds one slice per style, stacked vertically. The division is done in float so
    // that a height not divisible by three is not truncated before the offsets are added.
    const auto sliceHeight = static_cast<float> (style.modeImage.getHeight()) / 3.0f;
    EXPECT_FLOAT_EQ (style.sourceRects[0].getY(), -1.0f);
    EXPECT_FLOAT_EQ (style.sourceRects[1].getY(), sliceHeight + 6.0f);
    EXPECT_FLOAT_EQ (style.sourceRects[2].getY(), 2.0f * sliceHeight + 12.0f);
    EXPECT_FLOAT_EQ (style.sourceRects[1].getHeight(), sliceHeight);
    EXPECT_FLOAT_EQ (panel.vuTypeSelector->sourceRects[1].getY(),
                     static_cast<float> (panel.vuTypeSelector->modeImage.getHeight()) / 2.0f + 2.0f);

    // Every press selects, Ctrl held or not, anywhere in the component.
    press (style, {120, 20}, true);
    EXPECT_EQ (style.getCurrentIndex(), 2);
    EXPECT_TRUE (style.hitTest (1, 1));
    // The selector is 74 pixels wide, so its halves meet at 37: x = 60 falls in the right one and
    // x = 10 in the left.
    press (*panel.vuTypeSelector, {60, 10});
    EXPECT_EQ (panel.vuTypeSelector->getCurrentIndex(), 1) << "the right half: Out";
    press (*panel.vuTypeSelector, {10, 10});
    EXPECT_EQ (panel.vuTypeSelector->getCurrentIndex(), 0);
    EXPECT_TRUE (kalvo.isOn ("Round")) << "the style reached the chain";

    // A watched parameter marks the preset modified, "Bypass" does not.
    pumpMessages (20);
    EXPECT_TRUE (panel.presetBox->getShownName().endsWith ("*")) << "the style is part of the preset";
    // The mark must be cleared first, or the one left by the style would hide whether "Bypass"
    // sets it. The later "Mojo" change shows that clearing did not stop the watching.
    panel.presetBox->clearPresetDirtyMark();
    kalvo.set ("Bypass", 1.0f);
    pumpMessages (20);
    EXPECT_FALSE (panel.presetBox->getShownName().endsWith ("*"));
    kalvo.set ("Mojo", 0.9f);
    pumpMessages (20);
    EXPECT_TRUE (panel.presetBox->getShownName().endsWith ("*")) << panel.presetBox->getShownName();
    closeEditor (kalvo, editor);
}

TEST (KalvoEditor, TheSnapshotNamesEveryControlShowsTheKnobFramesAndAWindowOpens)
{
    Instance kalvo;
    kalvo.set ("Mojo", 0.5f);
    kalvo.set ("Sub", 0.0f);
    // Input is in place before AutoGain is switched on, because the Output value expected below, 1
    // - 0.25 = 0.75, is derived from it.
    kalvo.set ("Input", 0.25f);
    kalvo.set ("AutoGain", 1.0f);
    auto editor = openEditor<Editor> (kalvo);
    pumpMessages (20);
    const auto snapshot = writeEditorSnapshotOfSize (*editor, "KalvoEditor.png", {500, 625});
    EXPECT_TRUE (snapshot.getPixelAt (250, 10).isOpaque());

    auto& panel = editor->mainPanel;
    expectPanelShowsItsNames (*editor, panel.background, KalvoBinaryData::panelTable, juce::Colour (Editor::accentColour));
    expectReadoutsInTheirTopBand (panel, kalvo.plugin().inputMeter.level, kalvo.plugin().outputMeter.level);

    // Each knob draws frame int (120 x value), its marker at the centre of the knob's face; each
    // LED its state (frame 0 of "led_button" is on). Switching automatic gain on set Output to
    // 1 - Input = 0.75, so the Output knob shows frame 90 though its default is 1.0.
    EXPECT_FLOAT_EQ (kalvo.plugin().state->getParameter ("Output")->getValue(), 0.75f);
    struct Row
    {
        const char* key;
        int frame;
    };
    // LEDs count the other way round from knobs: AutoGain is on and shows frame 0, while Bypass,
    // not set here, is off and shows frame 1.
    for (const auto& row : {Row{"Mojo", 60}, Row{"Sub", 0}, Row{"Input", 30}, Row{"Output", 90}, Row{"AutoGain", 0},
                            Row{"Bypass", 1}})
    {
        // The snapshot has the design size, so layout coordinates can be used as pixel positions.
        // Each key must exist in the layout, since the result of find is dereferenced at once.
        const auto centre = kalvo::MainPanel::layout().find (row.key)->face.getCentre();
        expectFrameMarkerAt (snapshot, centre.x, centre.y, row.frame);
    }

    expectOpensInAWindow (*editor);
    closeEditor (kalvo, editor);
}

TEST (KalvoWidgets, TheNeedleFollowsItsLawAndTheChosenLevel)
{
    // Pairs of level and whole frame. The scale is not linear: -10 to -7 dB covers 11 frames,
    // while 2 to 3 dB alone covers 12. Levels from -20 dB down stay on frame 0 and levels from 3
    // dB up on 119, the last of 120 frames.
    struct Row
    {
        float db;
        int frame;
    };
    // clang-format off
    const Row rows[] = {
        { -40.0f, 0 }, { -20.0f, 0 }, { -10.0f, 19 }, { -7.0f, 30 }, { -5.0f, 44 }, { -4.0f, 49 }, { -3.0f, 55 },
        { -2.0f, 65 }, { -1.0f, 76 }, { 0.0f, 84 },   { 0.5f, 88 },  { 1.0f, 93 },  { 2.0f, 107 }, { 3.0f, 119 }, { 12.0f, 119 },
    };
    // clang-format on
    for (const auto& row : rows)
        EXPECT_EQ (static_cast<int> (kalvo::needlePositionFor (row.db)), row.frame) << row.db << " dB";
    // NaN fails every ordered comparison, so it can slip through a plain range check, and
    // converting it to an integer is undefined. It has to land on frame 0 instead.
    EXPECT_EQ (kalvo::needlePositionFor (std::numeric_limits<float>::quiet_NaN()), 0.0f);

    Instance kalvo;
    auto& p = kalvo.plugin();
    auto* vuType = dynamic_cast<juce::AudioParameterChoice*> (&kalvo.parameter ("VUType"));
    // The needle is built before the levels are written, so the checks below pass only if it reads
    // the current levels and choice, not copies taken here.
    kalvo::KalvoNeedleComponent2 needle (p.inputNeedleDb, p.outputNeedleDb, vuType);
    needle.setSize (110, 58);
    EXPECT_EQ (needle.frameCount, 120);
    // The frames fill the strip from top to bottom: 120 frame heights must equal the image height,
    // or the drawn frame would drift further off with each index.
    EXPECT_FLOAT_EQ (needle.frameHeight * 120.0f, static_cast<float> (needle.meterStrip.getHeight()));

    // The two levels map to opposite frames, 84 and 0, so reading the wrong one cannot pass.
    p.inputNeedleDb = 0.0f;
    p.outputNeedleDb = -40.0f;
    EXPECT_EQ (needle.currentFrame(), 84) << "In";
    kalvo.set ("VUType", 1.0f);
    EXPECT_EQ (needle.currentFrame(), 0) << "Out";

    // The frame drawn carries its index in the needle's pivot, at the bottom middle of the dial.
    p.outputNeedleDb = 3.0f;
    // "VUType" is still on Out, so 3 dB on the output gives the last frame. x = 55 is half of the
    // 110 pixel width.
    const auto picture = needle.createComponentSnapshot (needle.getLocalBounds());
    EXPECT_EQ (frameMarkerAt (picture, 55, 50), 119);
}

TEST (KalvoWidgets, KnobTextsAndTypedValues)
{
    Instance kalvo;
    auto& state = *kalvo.plugin().state;
    // The two numbers are the decibels shown at parameter values 0 and 1. For Input, 0.5 gives -12
    // + 0.5 x 24 = 0 dB; only values above zero carry a plus sign.
    kalvo::classics::YUVIK::BigDB input (state, "Input", -12.0f, 12.0f);
    kalvo::classics::YUVIK::BigDB output (state, "Output", -24.0f, 0.0f);
    kalvo::classics::YUVIK::SmallPercentage mojo (state, "Mojo");
    kalvo::classics::Plain::PercentageOnRight blend (state, "Blend");

    struct Case
    {
        const char* id;
        float value;
        orvane::OrvaneKnobWithTextBox* widget;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        { "Input", 0.0f, &input, "-12.0 dB" }, { "Input", 0.5f, &input, "0.0 dB" }, { "Input", 1.0f, &input, "+12.0 dB" },
        { "Output", 0.0f, &output, "-24.0 dB" }, { "Output", 1.0f, &output, "0.0 dB" },
        { "Mojo", 0.0f, &mojo, "0 %" }, { "Mojo", 1.0f, &mojo, "100 %" }, { "Blend", 0.5f, &blend, "50 %" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        kalvo.set (c.id, c.value);
        // The text box is updated through the message loop, so reading it straight after the set
        // could return the previous text.
        pumpMessages (20);
        EXPECT_EQ (c.widget->textBox.getEditor().getText(), c.text) << c.id << " at " << c.value;
    }

    // Typed text takes the reverse path and may omit the unit: -6 dB in the range -24 to 0 becomes
    // (-6 + 24) / 24 = 0.75.
    output.textBox.getEditor().setText ("-6");
    output.textBox.commitText();
    EXPECT_NEAR (kalvo.value ("Output"), 0.75f, 1.0e-6f);

    blend.setBounds (0, 0, 102, 53);
    EXPECT_EQ (blend.hitArea, juce::Rectangle<int> (0, 16, 43, 43));
    EXPECT_EQ (blend.getKnob()->plainLookAndFeel.arcColour, juce::Colour (0xFF1C7882));
    // Compares addresses: the knob must use its own look and feel object, not one inherited from a
    // parent.
    EXPECT_EQ (&blend.getKnob()->getLookAndFeel(), &blend.getKnob()->plainLookAndFeel);
    input.setBounds (0, 0, 140, 140);
    // The knob covers y from 20 to 142 in the widget, so (5, 5) lies above it and must not react,
    // while (60, 60) lies well inside.
    EXPECT_EQ (input.getKnob()->getBounds(), juce::Rectangle<int> (-3, 20, 122, 122));
    EXPECT_FALSE (input.hitTest (5, 5));
    EXPECT_TRUE (input.hitTest (60, 60));
}
