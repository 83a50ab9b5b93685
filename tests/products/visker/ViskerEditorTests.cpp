/*
 * Opens the Visker editor on a live processor and checks its sizes, control positions, drawing and
 * texts, then builds the knob kinds and the preset box on their own. Control is tested both ways:
 * a test moves a parameter and looks at the control, or clicks or types into a control and reads
 * the parameter back. Changes that depend on JUCE's message loop need pumpUntil() or
 * pumpMessages() before they are checked. Tests that call openEditor() hand the editor back with
 * closeEditor() on the same instance.
 */
#include "ViskerEditor.h"
#include "ViskerPanelTable.h"
#include "ViskerWidgets.h"

#include "framework/ui/valuebox/ValueTextFormats.h"
#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestMouse.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using namespace visker::classics::VISKER;

namespace
{
using Instance = ProductInstance<visker::AudioPluginAudioProcessor>;
using Editor = visker::AudioPluginAudioProcessorEditor;

/** Clicks a component at a local point (press and release), where it takes the mouse. */
void click (juce::Component& component, juce::Point<int> position)
{
    // Calling mouseDown() directly skips the hit test JUCE makes when it looks for the component
    // under the pointer. This check puts it back, so a press outside the hit area does nothing.
    if (!component.hitTest (position.x, position.y))
        return;
    component.mouseDown (mouseEventAt (component, position.toFloat(), juce::ModifierKeys::leftButtonModifier, 1));
    // The release carries no modifiers, because the button is already up by then.
    component.mouseUp (mouseEventAt (component, position.toFloat(), juce::ModifierKeys(), 1));
}
} // namespace

TEST (ViskerEditor, OpensAtItsStoredSizeScalesAsAWholeAndRecordsItsSize)
{
    Instance visker;
    auto editor = openEditor<Editor> (visker);
    ASSERT_NE (editor, nullptr);
    expectOpensAtTheDesignSizeWithHalfToTwiceLimits (*editor, {500, 625});
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFF3C3264));

    // 1000 x 1250 is twice the design size, the upper limit, so the resize goes through in full
    // and keeps the 4:5 shape.
    expectResizeScalesThePanelAndRecordsTheSize (visker, *editor, {500, 625}, {1000, 1250});
    closeEditor (visker, editor);

    auto reopened = openEditor<Editor> (visker);
    EXPECT_EQ (reopened->getWidth(), 1000) << "the size outlives the editor";
    EXPECT_EQ (reopened->getHeight(), 1250);
    closeEditor (visker, reopened);
}

TEST (ViskerEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    expectEditorSizesFollowTheDesignSize<Editor, Instance> (designSizeOf<Instance>());
}

TEST (ViskerEditor, ThePanelPlacesItsControlsAndEachFollowsItsParameter)
{
    Instance visker;
    auto editor = openEditor<Editor> (visker);
    auto& panel = editor->mainPanel;

    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        {panel.presetBox.get(), {117, 56, 276, 23}},   {&panel.inputMeter, {14, 181, 35, 272}},
        {&panel.outputMeter, {452, 181, 35, 272}},     {panel.bypassLed.get(), {96, 88, 36, 36}},
        {panel.autoGainLed.get(), {368, 88, 36, 36}},  {panel.filterLed.get(), {235, 347, 36, 36}},
        {panel.inputKnob.get(), {59, 142, 154, 154}},  {panel.outputKnob.get(), {284, 142, 154, 154}},
        {panel.depthKnob.get(), {194, 202, 116, 116}}, {panel.feedbackKnob.get(), {55, 365, 154, 154}},
        {panel.rateKnob.get(), {290, 348, 154, 186}},  {panel.filterKnob.get(), {195, 367, 116, 127}},
        {panel.blendKnob.get(), {50, 552, 105, 69}},   {panel.widthKnob.get(), {356, 552, 105, 69}},
    };
    for (const auto& [component, bounds] : layout)
        EXPECT_EQ (component->getBounds(), bounds) << component->getComponentID();
    EXPECT_EQ (panel.inputReadoutArea, juce::Rectangle<int> (3, 467, 62, 50));
    EXPECT_EQ (panel.outputReadoutArea, juce::Rectangle<int> (433, 467, 62, 80));
    // Equal to the number of rows in the table above, so a control added to the panel without a
    // row there fails here.
    EXPECT_EQ (panel.getNumChildComponents(), 14) << "the meters, the preset bar, three LEDs and eight knobs";
    EXPECT_EQ (panel.controlNamed ("WIDTH"), panel.widthKnob.get());
    EXPECT_EQ (panel.inputMeter.bottomColour, juce::Colour (0xFF6E1EE6));
    EXPECT_EQ (panel.inputMeter.topColour, juce::Colour (0xFF3C3264));

    for (juce::Component* c : std::initializer_list<juce::Component*>{panel.bypassLed.get(), panel.autoGainLed.get(),
                                                                      panel.filterLed.get(), &panel})
        EXPECT_FALSE (c->getWantsKeyboardFocus());

    // An LED takes clicks only in its central square (7, 7, 24, 24) and follows automation.
    EXPECT_EQ (panel.filterLed->hitArea, juce::Rectangle<int> (7, 7, 24, 24));
    // (3, 3) lies before the square's start at 7, while (18, 18) falls inside its span of 7 to 30.
    // FilterOn starts on, so the first click must leave it on and the second must turn it off.
    click (*panel.filterLed, {3, 3});
    EXPECT_TRUE (visker.isOn ("FilterOn")) << "a corner takes no click";
    click (*panel.filterLed, {18, 18});
    EXPECT_FALSE (visker.isOn ("FilterOn"));
    // The other direction: the parameter moves without a click, and the LED has to follow with no
    // messages pumped in between.
    visker.set ("Bypass", 1.0f);
    EXPECT_TRUE (panel.bypassLed->getToggleState());
    click (*panel.autoGainLed, {18, 18});
    EXPECT_TRUE (visker.isOn ("AutoGain"));

    // Knobs follow the parameters; a press outside a knob's hit area moves nothing.
    visker.set ("Rate", 0.25f);
    EXPECT_NEAR (panel.rateKnob->getKnob()->getValue(), 0.25, 1.0e-6);
    EXPECT_FALSE (panel.feedbackKnob->hitTest (5, 5));
    EXPECT_TRUE (panel.feedbackKnob->hitTest (80, 80));
    EXPECT_FALSE (panel.blendKnob->hitTest (10, 40)) << "the value box side of a plain knob";
    EXPECT_TRUE (panel.blendKnob->hitTest (77, 40));
    closeEditor (visker, editor);
}

TEST (ViskerEditor, AMonoInputHidesTheWidthKnobAtTheFirstTick)
{
    Instance visker;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // The layout is set first, then prepared, and only then is the editor opened, so the panel
    // meets a processor that is already mono.
    ASSERT_TRUE (visker.processor.setBusesLayout (mono));
    visker.prepare();

    auto editor = openEditor<Editor> (visker);
    auto& panel = editor->mainPanel;
    // A JUCE timer fires only while the message loop runs, so the panel cannot react until the
    // test lets the loop go on. pumpUntil() does that until the condition holds.
    EXPECT_TRUE (pumpUntil ([&panel] { return !panel.widthKnob->isVisible(); })) << "hidden at the first tick";
    EXPECT_TRUE (panel.placed.showsMono());
    EXPECT_TRUE (panel.depthKnob->isVisible());

    // Back to stereo: shown again within one tick.
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (visker.processor.setBusesLayout (stereo));
    visker.prepare();
    EXPECT_TRUE (pumpUntil ([&panel] { return panel.widthKnob->isVisible(); }));
    closeEditor (visker, editor);
}

TEST (ViskerEditor, TheSnapshotShowsTheBackgroundTheKnobFrameAndTheLevelsAndAWindowOpens)
{
    Instance visker;
    // Set before the editor opens, so the first drawing already shows the knob at 0.5.
    visker.set ("Feedback", 0.5f);
    auto editor = openEditor<Editor> (visker);
    auto& panel = editor->mainPanel;

    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 500);
    EXPECT_EQ (snapshot.getHeight(), 625);
    EXPECT_TRUE (snapshot.getPixelAt (250, 20).isOpaque()) << "the background picture";
    writeTestSnapshot (snapshot, "visker-snapshots", "panel");
    writeEditorSnapshot (*editor, "ViskerEditor.png");
    expectPanelShowsItsNames (*editor, panel.backgroundStereo, ViskerBinaryData::panelTable, juce::Colour (Editor::accentColour));
    // The feedback knob draws frame int (120 x 0.5) = 60 at (55 + 3, 365 + 10), its index marker
    // at the centre of the knob.
    expectFrameMarkerAt (snapshot, 58 + 75, 375 + 75, 60);

    // A level of 1.0 reads "0.0 dB"; silence and levels below -97 dB show no number.
    EXPECT_EQ (orvane::levelReadoutText (1.0f), "0.0 dB");
    EXPECT_EQ (orvane::levelReadoutText (0.0f), "");
    // Just under the -97 dB floor but not silent, so this covers the cut-off itself and not only
    // the zero level.
    EXPECT_EQ (orvane::levelReadoutText (juce::Decibels::decibelsToGain (-98.0f)), "");
    expectReadoutsInTheirTopBand (panel, visker.plugin().inputMeter.level, visker.plugin().outputMeter.level);

    expectOpensInAWindow (*editor);
    closeEditor (visker, editor);
}

// The kinds all get the same 154 x 186 area, so differences come from the kind alone. In the small
// and plain kinds the value box stays clear of the hit area: SmallPercentage takes clicks down to
// 22 + 67 = 89 and its box starts at 90, and the left-hand plain kind has its box up to 50 and its
// knob from 52.
TEST (ViskerWidgets, EachKnobKindPlacesItsKnobValueBoxAndHitArea)
{
    Instance visker;
    // A reference into the plug-in. The knobs are declared after the instance and so destroyed
    // before it, which keeps them from outliving the state they are attached to.
    auto& state = *visker.plugin().state;
    BigDB bigDb (state, "Input", -12.0f, 12.0f);
    BigHZ bigHz (state, "Rate", 0.05f, 1.0f);
    SmallHZ smallHz (state, "Filter", 50.0f, 5500.0f);
    BigPercentage bigPercentage (state, "Feedback", 0.0f, 100.0f);
    SmallPercentage smallPercentage (state, "Depth", 0.0f, 100.0f);
    PlainPercentageOnLeft onLeft (state, "Blend", 0.0f, 100.0f);
    PlainPercentageOnRight onRight (state, "Width", 0.0f, 100.0f);

    struct Row
    {
        orvane::StyledKnobWithTextBox* knob;
        juce::Rectangle<int> knobBounds, box, hit;
        bool filmStrip;
    };
    // clang-format off
    const Row rows[] = {
        { &bigDb,           { 3, 10, 150, 150 }, { 49, 10, 63, 30 },  { 29, 37, 98, 98 }, true },
        { &bigHz,           { 3, 27, 150, 150 }, { 50, 27, 56, 30 },  { 29, 38, 98, 98 }, true },
        { &smallHz,         { 7, 4, 102, 102 },  { 31, 100, 56, 30 }, { 24, 22, 67, 67 }, true },
        { &bigPercentage,   { 3, 10, 150, 150 }, { 57, 10, 46, 30 },  { 29, 38, 98, 98 }, true },
        { &smallPercentage, { 7, 4, 102, 102 },  { 36, 90, 46, 30 },  { 24, 22, 67, 67 }, true },
        { &onLeft,          { 52, 16, 50, 50 },  { 0, 28, 50, 30 },   { 52, 16, 50, 50 }, false },
        { &onRight,         { 0, 16, 50, 50 },   { 53, 28, 50, 30 },  { 0, 16, 50, 50 },  false },
    };
    // clang-format on
    for (const auto& row : rows)
    {
        row.knob->setBounds (0, 0, 154, 186);
        EXPECT_EQ (row.knob->getKnob()->getBounds(), row.knobBounds) << row.knob->getComponentID();
        EXPECT_EQ (row.knob->textBox.getBounds(), row.box) << row.knob->getComponentID();
        EXPECT_EQ (row.knob->hitArea, row.hit) << row.knob->getComponentID();
        auto* knob = row.knob->getKnob();
        if (row.filmStrip)
        {
            // Addresses are compared, so the knob has to use its own member and not merely a look
            // that is set up alike.
            EXPECT_EQ (&knob->getLookAndFeel(), &knob->knobLookAndFeel);
        }
        else
        {
            EXPECT_EQ (&knob->getLookAndFeel(), &knob->plainLookAndFeel);
            EXPECT_EQ (knob->plainLookAndFeel.arcColour, juce::Colour (0xFF3C3264));
        }
    }
}

// Three rules show in the table. Decibels get a plus sign above zero but none at 0.0. Percentages
// drop the fraction, so 99.9 reads 99 %. Frequencies change unit by their value and not by their
// rounded text: 999.96 is still below 1000 and prints 1000 Hz, while 1000.0 prints 1.0 KHz.
TEST (ViskerWidgets, ValueBoxesShowTheirKindsTexts)
{
    Instance visker;
    auto& state = *visker.plugin().state;
    BigDB input (state, "Input", -12.0f, 12.0f);
    BigHZ rateKnob (state, "Rate", 0.05f, 1.0f);
    SmallHZ filter (state, "Filter", 50.0f, 5500.0f);
    SmallPercentage depth (state, "Depth", 0.0f, 100.0f);
    PlainPercentageOnRight width (state, "Width", 0.0f, 100.0f);

    struct Case
    {
        orvane::StyledKnobWithTextBox* knob;
        // In the unit shown to the user, not the normalised 0 to 1 value that set() takes.
        float display;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        { &input, 3.6f, "+3.6 dB" },     { &input, -12.0f, "-12.0 dB" }, { &input, 0.0f, "0.0 dB" },
        { &rateKnob, 0.2115f, "0.21 Hz" }, { &filter, 750.0f, "750 Hz" },  { &filter, 999.0f, "999 Hz" },
        { &filter, 999.96f, "1000 Hz" }, { &filter, 1000.0f, "1.0 KHz" }, { &filter, 2775.0f, "2.8 KHz" },
        { &depth, 40.0f, "40 %" },       { &width, 99.9f, "99 %" },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (c.knob->textBox.textFromValue (c.display), c.text) << c.display;

    // The boxes show the parameter's value on the knob's range.
    visker.set ("Input", 0.65f);
    // 50 + 5450 x 0.5 = 2775 Hz, shown as 2.8 KHz. Input 0.65 is likewise -12 + 24 x 0.65 = 3.6
    // dB.
    visker.set ("Filter", 0.5f);
    pumpMessages (20);
    EXPECT_EQ (input.textBox.getEditor().getText(), "+3.6 dB");
    EXPECT_EQ (filter.textBox.getEditor().getText(), "2.8 KHz");

    // A typed number sets the parameter through the box's range.
    depth.textBox.getEditor().setText ("25");
    // Takes over the typed text: 25 on the box's range of 0 to 100 is 0.25 as a parameter value.
    depth.textBox.commitText();
    EXPECT_NEAR (visker.value ("Depth"), 0.25f, 1.0e-6f);
}

TEST (ViskerWidgets, ThePresetBoxLaysOutItsButtonsAndDrawsInWhite)
{
    Instance visker;
    visker::ViskerPresetBox box (*visker.plugin().state, *visker.plugin().presetManager);
    // The size the panel gives its own preset box, so the positions below are the ones used in the
    // editor.
    box.setBounds (0, 0, 276, 23);
    // The parts run from left to right without overlapping: the list ends at 19 + 156 = 175, the
    // buttons start at 189, 212, 233 and 255, and the last one ends at 272, inside the width of
    // 276.
    EXPECT_EQ (box.previousButton->getBounds(), juce::Rectangle<int> (189, 4, 13, 13));
    EXPECT_EQ (box.nextButton->getBounds(), juce::Rectangle<int> (212, 4, 13, 13));
    EXPECT_EQ (box.presetComboBox.getBounds(), juce::Rectangle<int> (19, 0, 156, 23));
    EXPECT_EQ (box.saveButton->getBounds(), juce::Rectangle<int> (233, 2, 17, 17));
    EXPECT_EQ (box.deleteButton->getBounds(), juce::Rectangle<int> (255, 2, 17, 17));
    EXPECT_EQ (box.presetComboBox.findColour (juce::ComboBox::textColourId), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (&box.getLookAndFeel(), &box.viskerLookAndFeel);
    EXPECT_EQ (box.viskerLookAndFeel.accentColour, juce::Colours::white);
    EXPECT_TRUE (box.backgroundImage.isValid());
    EXPECT_FALSE (box.presetComboBox.getWantsKeyboardFocus());
    EXPECT_EQ (box.getShownName(), "Default");

    // Next steps through the list in its order.
    box.nextButton->triggerClick();
    // triggerClick() posts the click as a message and returns, so the preset changes only once the
    // loop has run.
    pumpMessages (20);
    EXPECT_EQ (visker.plugin().presetManager->currentPresetName.toString(), "Acc Movements INS");
}
