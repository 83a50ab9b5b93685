/*
 * Drives the editor, its panel and its single widgets against real plug-in instances in both
 * directions: parameters are set and controls read back, and clicks or typed text go in and
 * parameters are read back. Editor tests begin with openEditor and end with closeEditor, while
 * widget tests build controls straight on the processor's state. Panel bounds and snapshot pixels
 * are in design coordinates, 500 by 625. Where a test waits for queued updates, it pumps messages
 * before it reads the result.
 */
#include "TobrinEditor.h"
#include "TobrinPanelTable.h"
#include "TobrinWidgets.h"

#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using namespace tobrin::classics::TOBRIN;

namespace
{
using Instance = ProductInstance<tobrin::AudioPluginAudioProcessor>;

using Editor = tobrin::AudioPluginAudioProcessorEditor;

/** Clicks a component at a local point (press and release). */
void click (juce::Component& component, juce::Point<int> position)
{
    // Calling mouseDown directly skips the hit test that real mouse dispatch makes, so it is made
    // here. A point outside the hit area sends no events at all.
    if (!component.hitTest (position.x, position.y))
        return;
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto time = juce::Time::getCurrentTime();
    const juce::MouseEvent down (source, position.toFloat(), juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &component, &component, time, position.toFloat(), time, 1, false);
    component.mouseDown (down);
    // The release carries no button modifier, because the button is already up, and keeps the
    // press point, so the pair reads as one click without a drag.
    const juce::MouseEvent up (source, position.toFloat(), juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                               &component, &component, time, position.toFloat(), time, 1, false);
    component.mouseUp (up);
}
} // namespace

TEST (TobrinEditor, OpensAtItsStoredSizeWithLimitsFromHalfToTwiceAndRecordsItsSize)
{
    Instance tobrin;
    auto editor = openEditor<Editor> (tobrin);
    ASSERT_NE (editor, nullptr);
    expectOpensAtTheDesignSizeWithHalfToTwiceLimits (*editor, {500, 625});
    EXPECT_EQ (editor->mainPanel.getBounds(), juce::Rectangle<int> (0, 0, 500, 625));
    EXPECT_TRUE (editor->mainPanel.getTransform().isIdentity());
    EXPECT_EQ (static_cast<int> (tobrin.plugin().state->state.getProperty ("Width")), 500)
        << "the first layout records it";
    EXPECT_EQ (static_cast<int> (tobrin.plugin().state->state.getProperty ("Height")), 625);
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFF737373));
    EXPECT_EQ (&editor->getLookAndFeel(), &editor->customLookAndFeel);

    expectResizeScalesThePanelAndRecordsTheSize (tobrin, *editor, {500, 625}, {1000, 1250});
    closeEditor (tobrin, editor);

    // The window size travels in the plug-in's state, so the fresh processor gets the blob before
    // its editor is opened.
    juce::MemoryBlock blob;
    tobrin.processor.getStateInformation (blob);
    Instance restored;
    restored.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    auto reopened = openEditor<Editor> (restored);
    EXPECT_EQ (reopened->getWidth(), 1000);
    EXPECT_EQ (reopened->getHeight(), 1250);
    // Half of 500 is 250. Limits taken from the restored size of 1000 by 1250 would give a minimum
    // width of 500 and a maximum height of 2500.
    EXPECT_EQ (reopened->getConstrainer()->getMinimumWidth(), 250) << "the limits stay those of the design size";
    EXPECT_EQ (reopened->getConstrainer()->getMaximumHeight(), 1250);

    // A host that ignores the ratio: the panel follows the width alone.
    reopened->setSize (750, 625);
    // The width gives 750 / 500 = 1.5, the height would give 625 / 625 = 1. mat11 is the vertical
    // scale, so it shows that the width sets that too.
    EXPECT_FLOAT_EQ (reopened->mainPanel.getTransform().mat11, 1.5f);
    closeEditor (restored, reopened);
}

TEST (TobrinEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    expectEditorSizesFollowTheDesignSize<Editor, Instance> (designSizeOf<Instance>());
}

TEST (TobrinEditor, ThePanelHoldsElevenControlsInPlaceEachBoundToItsParameter)
{
    Instance tobrin;
    auto editor = openEditor<Editor> (tobrin);
    auto& panel = editor->mainPanel;

    // getBounds leaves out a component's own transform, so the two faders are listed by their
    // unrotated rectangles and their rotation is checked separately.
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        {panel.bypassLed.get(), {86, 77, 40, 40}},
        {panel.autoGainLed.get(), {372, 77, 40, 40}},
        {panel.oversamplingButton.get(), {271, 553, 92, 44}},
        {panel.driveOnLed.get(), {155, 488, 30, 30}},
        {panel.punchSwitch.get(), {201, 391, 98, 98}},
        {panel.inputSlider.get(), {-17, 188, 113, 221}},
        {panel.outputSlider.get(), {420, 59, 113, 221}},
        {panel.frequencyKnob.get(), {195, 245, 140, 140}},
        {panel.driveKnob.get(), {72, 370, 154, 154}},
        {panel.resonanceKnob.get(), {298, 370, 154, 154}},
        {panel.blendKnob.get(), {139, 536, 105, 69}},
        {panel.presetBox.get(), {92, 46, 316, 23}},
        {&panel.inputMeter, {18, 180, 35, 273}},
        {&panel.outputMeter, {448, 180, 35, 273}},
    };
    for (const auto& [component, bounds] : layout)
        EXPECT_EQ (component->getBounds(), bounds) << component->getComponentID();
    EXPECT_EQ (panel.inputReadoutArea, juce::Rectangle<int> (3, 480, 62, 50));
    EXPECT_EQ (panel.outputReadoutArea, juce::Rectangle<int> (438, 480, 62, 80));
    // In a rotation mat01 is minus the sine of the angle: 0.3145666 means -0.32 radians and
    // -0.2522454 means 0.255, so the faders lean opposite ways.
    EXPECT_NEAR (panel.inputSlider->getTransform().mat01, 0.3145666f, 1.0e-6f);
    EXPECT_NEAR (panel.outputSlider->getTransform().mat01, -0.2522454f, 1.0e-6f);
    EXPECT_NEAR (panel.inputSlider->textBox.getTransform().mat01, -0.3145666f, 1.0e-6f)
        << "turned back, so it reads level";

    // Children in z-order: the meters, the preset bar, then the controls.
    const juce::Component* order[] = {&panel.inputMeter,
                                      &panel.outputMeter,
                                      panel.presetBox.get(),
                                      panel.bypassLed.get(),
                                      panel.oversamplingButton.get(),
                                      panel.autoGainLed.get(),
                                      panel.driveOnLed.get(),
                                      panel.punchSwitch.get(),
                                      panel.inputSlider.get(),
                                      panel.outputSlider.get(),
                                      panel.driveKnob.get(),
                                      panel.resonanceKnob.get(),
                                      panel.frequencyKnob.get(),
                                      panel.blendKnob.get()};
    // Two meters, the preset bar and eleven controls make 14. Later children are painted over
    // earlier ones, which matters where bounds overlap, as those of the drive and frequency knobs
    // do.
    ASSERT_EQ (panel.getNumChildComponents(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ (panel.getChildComponent (i), order[i]) << i;

    // The host learns which parameter a control drives from either of its components.
    expectControlParameters (tobrin, *editor,
                             {{panel.frequencyKnob->getKnob(), "Frequency"},
                              {panel.frequencyKnob.get(), "Frequency"},
                              {panel.punchSwitch.get(), "Punch"},
                              {panel.bypassLed.get(), "Bypass"},
                              {panel.inputSlider->getKnob(), "Input"},
                              {panel.presetBox.get(), nullptr},
                              {&panel, nullptr}});

    for (juce::Component* button : std::initializer_list<juce::Component*>{
             panel.bypassLed.get(), panel.oversamplingButton.get(), panel.autoGainLed.get(), panel.driveOnLed.get(),
             panel.punchSwitch.get(), &panel})
        EXPECT_FALSE (button->getWantsKeyboardFocus());

    // Controls follow the parameters, and clicks reach them.
    click (*panel.punchSwitch, {50, 50});
    // Punch starts on, so one click inside turns it off. The next click is dropped by the hit test
    // in click; had it landed, Punch would be on again.
    EXPECT_FALSE (tobrin.isOn ("Punch"));
    click (*panel.punchSwitch, {10, 10});
    EXPECT_FALSE (tobrin.isOn ("Punch")) << "outside the switch's centre";
    click (*panel.bypassLed, {20, 20});
    EXPECT_TRUE (tobrin.isOn ("Bypass"));
    click (*panel.bypassLed, {5, 5});
    EXPECT_TRUE (tobrin.isOn ("Bypass"));
    tobrin.set ("Drive", 0.5f);
    EXPECT_NEAR (panel.driveKnob->getKnob()->getValue(), 0.5, 1.0e-6);
    closeEditor (tobrin, editor);
}

TEST (TobrinEditor, TheSnapshotNamesEveryControlAndShowsTheValues)
{
    Instance tobrin;
    // Values are normalised, 0 to 1, and are set before the editor opens, so it has to pick them
    // up from the parameters.
    tobrin.set ("Drive", 0.5f);
    tobrin.set ("Resonance", 0.25f);
    tobrin.set ("Frequency", 1.0f);
    tobrin.set ("AutoGain", 1.0f);
    auto editor = openEditor<Editor> (tobrin);
    pumpMessages (20);
    const auto snapshot = writeEditorSnapshotOfSize (*editor, "TobrinEditor.png", {500, 625});
    EXPECT_TRUE (snapshot.getPixelAt (250, 20).isOpaque()) << "the background picture";

    auto& panel = editor->mainPanel;
    expectPanelShowsItsNames (*editor, panel.background, TobrinBinaryData::panelTable, juce::Colour (Editor::accentColour));
    expectReadoutsInTheirTopBand (panel, tobrin.plugin().inputMeter.level, tobrin.plugin().outputMeter.level);

    // Each knob shows frame int (120 x value) at the centre of its face, each LED its state
    // (frame 0 of "led_button" is on).
    struct Row
    {
        const char* key;
        int frame;
    };
    // A knob strip has frames 0 to 120, so 0.5 gives 60, 0.25 gives 30 and 1.0 gives the last.
    // AutoGain was switched on and shows LED frame 0; Bypass stays off and shows frame 1.
    for (const auto& row : {Row{"Drive", 60}, Row{"Resonance", 30}, Row{"Frequency", 120}, Row{"AutoGain", 0},
                            Row{"Bypass", 1}})
    {
        // Each key must be in the panel's layout, as the result of find is used directly. The face
        // centre serves as a pixel position because the snapshot has the design size.
        const auto centre = tobrin::MainPanel::layout().find (row.key)->face.getCentre();
        expectFrameMarkerAt (snapshot, centre.x, centre.y, row.frame);
    }

    // A real window under the test display.
    expectOpensInAWindow (*editor);
    closeEditor (tobrin, editor);
}

TEST (TobrinWidgets, ValueTextsShowTheDisplayValues)
{
    struct Row
    {
        float value;
        const char* text;
    };
    // The last two rows pin the change of unit: 999.4 still reads 999 Hz, while 999.6, which would
    // round to 1000 Hz, already reads 1.0 KHz.
    for (const auto& row : {Row{33.0f, "33 Hz"}, Row{118.6f, "119 Hz"}, Row{1500.0f, "1.5 KHz"}, Row{999.4f, "999 Hz"},
                            Row{999.6f, "1.0 KHz"}})
        EXPECT_EQ (tobrin::hertzText (row.value), row.text) << row.value;

    Instance tobrin;
    auto& state = *tobrin.plugin().state;
    BigHz frequency (state, "Frequency");
    BigPercentage drive (state, "Drive");
    TobrinVerticalSlider input (state, "Input", 0);
    // Input runs from -12 to +12 dB, so 0.5 gives -12 + 0.5 x 24 = 0.0 dB. Zero is shown without a
    // sign, positive decibels with a plus.
    struct Case
    {
        const char* id;
        float value;
        juce::Component* widget;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        { "Frequency", 0.0f, &frequency, "33 Hz" }, { "Frequency", 1.0f, &frequency, "119 Hz" },
        { "Drive", 0.0f, &drive, "0 %" },           { "Drive", 1.0f, &drive, "100 %" },
        { "Input", 0.0f, &input, "-12.0 dB" },      { "Input", 0.5f, &input, "0.0 dB" },  { "Input", 1.0f, &input, "+12.0 dB" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        tobrin.set (c.id, c.value);
        pumpMessages (20);
        // A widget added to the cases must derive from OrvaneKnobWithTextBox, which holds the text
        // box; for another kind the cast gives null.
        auto* box = &dynamic_cast<orvane::OrvaneKnobWithTextBox*> (c.widget)->textBox;
        EXPECT_EQ (box->getEditor().getText(), c.text) << c.id << " at " << c.value;
    }

    // 50 Hz lies at 17 / 86 = 0.1977, and the 0.01 grid moves it to 0.20. Snapping can shift a
    // value by half a step, 0.005, which the tolerance of 0.006 covers.
    frequency.textBox.getEditor().setText ("50");
    frequency.textBox.commitText();
    EXPECT_NEAR (tobrin.value ("Frequency"), (50.0f - 33.0f) / 86.0f, 0.006f) << "on the parameter's 0.01 grid";
}

TEST (TobrinWidgets, ButtonsTakeTheMouseOnlyInTheirHitAreas)
{
    Instance tobrin;
    auto& state = *tobrin.plugin().state;
    orvane::classics::RedLed led (state, "Bypass");
    led.setBounds (0, 0, 40, 40);
    EXPECT_FALSE (led.hitTest (5, 5));
    EXPECT_TRUE (led.hitTest (20, 20));
    EXPECT_EQ (led.hitArea, juce::Rectangle<int> (8, 8, 26, 26));
    led.setBounds (0, 0, 30, 30);
    // The hit area shrinks with the button: 26 of 40 is 0.65, and 0.65 x 30 = 19.5, expected as
    // 20.
    EXPECT_EQ (led.hitArea, juce::Rectangle<int> (6, 6, 20, 20));
    EXPECT_EQ (led.getComponentID(), "Bypass");
    EXPECT_EQ (led.normalImage.getBounds(), juce::Rectangle<int> (0, 0, 256, 236));

    tobrin::AdvancedSwitch punch (state, "Punch");
    punch.setBounds (0, 0, 98, 98);
    EXPECT_TRUE (punch.hitTest (50, 50));
    EXPECT_FALSE (punch.hitTest (10, 10));

    tobrin::Enabled oversampling (state, "Oversampling");
    oversampling.setBounds (0, 0, 92, 44);
    // Both points lie one pixel inside opposite corners: unlike the LED and the switch, this
    // button takes the mouse right out there.
    EXPECT_TRUE (oversampling.hitTest (1, 1));
    EXPECT_TRUE (oversampling.hitTest (90, 42));
    EXPECT_FALSE (oversampling.getToggleState());
    tobrin.set ("Oversampling", 1.0f);
    pumpMessages (20);
    EXPECT_TRUE (oversampling.getToggleState()) << "follows its parameter";
}

TEST (TobrinWidgets, TheFaderTravelsBetweenItsMarginsAndDrawsItsLineToTheFoot)
{
    Instance tobrin;
    TobrinVerticalSlider output (*tobrin.plugin().state, "Output", 1);
    output.setBounds (0, 0, 113, 221);
    auto& knob = *output.getKnob();
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (10, 33, 50, 190));
    EXPECT_EQ (output.textBox.getBounds(), juce::Rectangle<int> (37, 36, 64, 30));
    EXPECT_EQ (output.hitArea, output.getLocalBounds());
    EXPECT_EQ (&knob.getLookAndFeel(), &output.sliderLookAndFeel);

    const auto layout = output.sliderLookAndFeel.getSliderLayout (knob);
    // Travel runs from y = 30 to 170 in a knob 190 high, leaving margins of 30 above and 20 below.
    // The slider's built-in text box is empty because the fader has its own.
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 30, 50, 140));
    EXPECT_TRUE (layout.textBoxBounds.isEmpty());

    using LookAndFeel = TobrinVerticalSlider::TobrinSliderLookAndFeel;
    // The line's height is the foot of the travel less the thumb position, 170 - 30 = 140, and its
    // top sits 4 below that position. At the foot nothing is left to draw.
    EXPECT_EQ (LookAndFeel::lineFor (170.0f, 170.0f).getHeight(), 0) << "at the minimum";
    EXPECT_EQ (LookAndFeel::lineFor (30.0f, 170.0f), juce::Rectangle<int> (21, 34, 2, 140))
        << "at the maximum: y 34 to 174";

    // Taking a snapshot runs the knob's paint code without a window on screen.
    const auto picture = knob.createComponentSnapshot (knob.getLocalBounds());
    EXPECT_TRUE (picture.isValid());
}
