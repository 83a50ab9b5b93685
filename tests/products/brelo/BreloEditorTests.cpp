/*
 * Opens Brelo's editor on a test instance and checks that its size, layout, texts and pictures
 * agree with the panel table and the parameters. An Instance holds the processor, openEditor()
 * makes an editor on it, and closeEditor() takes that editor down before the instance goes. Clicks
 * enter through press() and parameter changes through Instance::set(); where the editor follows a
 * change by way of the message loop, pumpMessages() has to run before the result is read. The
 * slide switches are tested without an editor, their animation ticks called by hand.
 */
#include "BreloEditor.h"
#include "BreloLayout.h"
#include "BreloPanelTable.h"
#include "BreloParameters.h"
#include "BreloTestSupport.h"

#include "framework/ui/kit/CtrlClickFlag.h"
#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestMouse.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using brelo::test::Instance;

namespace
{
using Editor = brelo::AudioPluginAudioProcessorEditor;

// Calls the component's mouseDown() directly and sends no mouse-up, so only what acts on the press
// itself can be tested with it. The position is in the component's own coordinates.
void press (juce::Component& component, juce::Point<int> position, bool ctrl = false)
{
    const auto modifiers =
        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | (ctrl ? juce::ModifierKeys::ctrlModifier : 0));
    component.mouseDown (mouseEventAt (component, position.toFloat(), modifiers, 1));
}

/** The bounds of the panel table's row of that name (empty for a name the table lacks). */
juce::Rectangle<int> boundsOf (const char* name)
{
    // The lookup gives null for an unknown name. Turning that into an empty rectangle lets the
    // layout test check a missing name with isEmpty().
    const auto* row = brelo::MainPanel::layout().find (name);
    return row != nullptr ? row->bounds : juce::Rectangle<int>();
}

/** Runs the switch's animation until it rests, collecting the thumb's positions. */
std::vector<int> travel (orvane::VerticalAnimatedButton& button)
{
    std::vector<int> positions;
    // The limit of 20 steps ends the loop even if the switch never comes to rest; the comparison
    // of the positions then fails instead of the test hanging. A full travel at the tested size
    // takes 6 steps.
    for (int i = 0; i < 20 && button.animating.load(); ++i)
    {
        button.animationStep();
        positions.push_back (button.thumb.getY());
    }
    return positions;
}
} // namespace

TEST (BreloEditor, OpensAtItsStoredSizeScalesByWidthAndNamesTheParameterUnderTheMouse)
{
    Instance brelo;
    auto editor = openEditor<Editor> (brelo);
    ASSERT_NE (editor, nullptr);
    expectOpensAtTheDesignSizeWithHalfToTwiceLimits (*editor, {1110, 569});

    expectResizeScalesThePanelAndRecordsTheSize (brelo, *editor, {1110, 569}, {2220, 1138});

    auto& panel = editor->mainPanel;
    // Each pair is a component and the parameter that must be named while the mouse is over it.
    // Blend is tried on the whole control and Treble on its inner knob, so both levels have to
    // answer. The preset box stands for no parameter, hence the null.
    expectControlParameters (brelo, *editor,
                             {{panel.blendKnob.get(), "Blend"},
                              {panel.trebleKnob->getKnob(), "Treble"},
                              {panel.bypassLamp.get(), "Bypass"},
                              {panel.brightSwitch.get(), "Bright"},
                              {panel.oversamplingButton.get(), "Oversampling"},
                              {panel.microphoneSelector.get(), "Microphone"},
                              {&panel.presetBox, nullptr}});
    // JUCE needs an editor deleted before its processor, so each editor is closed while its
    // instance still lives.
    closeEditor (brelo, editor);

    // Reopening, also in an instance restored from the state, brings the last size back.
    auto reopened = openEditor<Editor> (brelo);
    EXPECT_EQ (reopened->getWidth(), 2220);
    closeEditor (brelo, reopened);
    juce::MemoryBlock blob;
    // The second instance shares nothing with the first but this block, so the 2220 x 1138 it
    // opens at must have travelled in the saved state.
    brelo.processor.getStateInformation (blob);
    Instance restored;
    restored.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    auto restoredEditor = openEditor<Editor> (restored);
    EXPECT_EQ (restoredEditor->getWidth(), 2220);
    EXPECT_EQ (restoredEditor->getHeight(), 1138);
    closeEditor (restored, restoredEditor);
}

TEST (BreloEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    expectEditorSizesFollowTheDesignSize<Editor, Instance> (designSizeOf<Instance>());
}

TEST (BreloEditor, ThePanelPlacesItsControlsFromThePanelTable)
{
    Instance brelo;
    auto editor = openEditor<Editor> (brelo);
    auto& panel = editor->mainPanel;

    // Ties each member of the panel to its row's name in the table. The loop below then checks
    // bounds, visibility and component id for each pair.
    const std::pair<juce::Component*, const char*> controls[] = {
        {panel.bypassSwitch.get(), "POWER"},
        {panel.brightSwitch.get(), "BRIGHT"},
        {panel.oversamplingButton.get(), "OVERSAMPLING"},
        {panel.bypassLamp.get(), "BYPASS"},
        {panel.inputKnob.get(), "INPUT"},
        {panel.outputKnob.get(), "OUTPUT"},
        {panel.blendKnob.get(), "BLEND"},
        {panel.gainKnob.get(), "GAIN"},
        {panel.trebleKnob.get(), "TREBLE"},
        {panel.midKnob.get(), "MID"},
        {panel.bassKnob.get(), "BASS"},
        {panel.reverbKnob.get(), "REVERB"},
        {panel.speedKnob.get(), "SPEED"},
        {panel.intensityKnob.get(), "INTENSITY"},
        {panel.microphoneSelector.get(), "MICROPHONE"},
        {&panel.presetBox, "PRESETS"},
        {&panel.inputMeter, "IN"},
        {&panel.outputMeter, "OUT"},
    };
    for (const auto& [component, name] : controls)
    {
        EXPECT_EQ (component->getBounds(), boundsOf (name)) << name;
        EXPECT_TRUE (component->isVisible()) << name;
        EXPECT_EQ (component->getComponentID(), brelo::layout::findControl (name)->parameterId) << name;
    }
    // The list above has 18 entries, so a child added to the panel without an entry there shows up
    // in this count.
    EXPECT_EQ (panel.getNumChildComponents(), 18);
    EXPECT_EQ (boundsOf ("GAIN"), juce::Rectangle<int> (178, 205, 124, 124));
    // The small knobs stand 96 px apart, starting from the Gain knob's x: Treble one step on at
    // 274, Bass three steps on at 466.
    EXPECT_EQ (boundsOf ("BASS").getX(), 178 + 3 * 96);
    EXPECT_EQ (boundsOf ("PRESETS"), juce::Rectangle<int> (148, 32, 439, 37));
    EXPECT_TRUE (boundsOf ("NOTHING").isEmpty());

    // The lamp takes the mouse only in its square; the knobs only in their knob.
    EXPECT_EQ (panel.bypassLamp->hitArea, juce::Rectangle<int> (93, 93, 54, 54));
    EXPECT_FALSE (panel.bypassLamp->hitTest (10, 10));
    // The negative x is expected: the 108 px knob begins 3 px left of its own component. The
    // snapshot test uses the same offset to find the knob's centre.
    EXPECT_EQ (panel.trebleKnob->hitArea, juce::Rectangle<int> (-3, 27, 108, 108));
    EXPECT_EQ (panel.trebleKnob->textBox.getBounds(), juce::Rectangle<int> (2, 12, 96, 30));
    EXPECT_EQ (panel.outputKnob->hitArea, juce::Rectangle<int> (6, 16, 46, 46));
    EXPECT_EQ (panel.outputKnob->getKnob()->plainLookAndFeel.arcColour, juce::Colour (0xFF787878));

    // The microphone selector: left half Condenser, right half Dynamic; the lower slice 4 px down.
    auto& selector = *panel.microphoneSelector;
    EXPECT_EQ (selector.clickRegions[0], juce::Rectangle<int> (0, 0, 97, 44));
    // The selector's picture is 144 px high and holds two slices of 72 px; the second is read from
    // 76, not 72.
    EXPECT_FLOAT_EQ (selector.sourceRects[1].getY(), 72.0f + 4.0f);
    // Counts the begin and end of change gestures, so one complete gesture would give 2. The value
    // callback has to be there because the interface declares it pure virtual.
    struct Gestures final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool) override { ++count; }
        int count = 0;
    } gestures;
    auto& microphone = brelo.parameter ("Microphone");
    microphone.addListener (&gestures);
    // x = 150 lies past the left region, which ends at 97, so this press chooses index 1. The
    // listener is attached only around the press, and so counts nothing else; it must also be
    // removed before the local object dies.
    press (selector, {150, 20});
    microphone.removeListener (&gestures);
    EXPECT_EQ (selector.getCurrentIndex(), 1);
    // No messages are pumped between the press and this line, so the choice has to reach the
    // switch within the click itself.
    EXPECT_TRUE (brelo.isOn ("Dynamic")) << "the choice reached the chain";
    EXPECT_EQ (gestures.count, 0) << "a click sets the choice without a change gesture";
    closeEditor (brelo, editor);
}

TEST (BreloEditor, ThePresetBoxIsTransparentAndItsButtonsActOnMouseDown)
{
    Instance brelo;
    auto editor = openEditor<Editor> (brelo);
    auto& box = editor->mainPanel.presetBox;

    EXPECT_EQ (box.presetComboBox.getBounds(), juce::Rectangle<int> (8, 5, 278, 28));
    EXPECT_EQ (box.previousButton->getBounds(), juce::Rectangle<int> (297, 5, 28, 28));
    EXPECT_EQ (box.nextButton->getBounds(), juce::Rectangle<int> (331, 5, 28, 28));
    EXPECT_EQ (box.saveButton->getBounds(), juce::Rectangle<int> (366, 5, 28, 28));
    EXPECT_EQ (box.deleteButton->getBounds(), juce::Rectangle<int> (405, 5, 28, 28));
    EXPECT_EQ (box.presetComboBox.findColour (juce::ComboBox::textColourId), juce::Colour (0xFF787878));
    EXPECT_FALSE (box.presetComboBox.getWantsKeyboardFocus());
    ASSERT_NE (box.getNameLookAndFeel(), nullptr);
    EXPECT_EQ (&box.getLookAndFeel(), box.getNameLookAndFeel());
    EXPECT_FALSE (box.backgroundImage.isValid());

    for (auto* button : {box.nextButton.get(), box.previousButton.get(), box.saveButton.get(), box.deleteButton.get()})
    {
        EXPECT_FALSE (button->getWantsKeyboardFocus());
        // A JUCE button normally acts when the mouse is released. As press() sends only the
        // mouse-down, the step through the list at the end of this test depends on this setting.
        EXPECT_TRUE (button->getTriggeredOnMouseDown());
        EXPECT_FALSE (dynamic_cast<orvane::OrvanePresetButton*> (button)->normalImage.isValid()) << "invisible";
    }

    // The name takes a block of at most 300 px at the right end, in a 14 px font.
    juce::ComboBox wide;
    // 400 px is wider than the 300 px limit, so the limit takes effect and the text starts at 400
    // - 300 = 100. The box's own list is 278 px wide and would not reach it.
    wide.setBounds (0, 0, 400, 28);
    juce::Label label;
    box.getNameLookAndFeel()->positionComboBoxText (wide, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (100, 0, 300, 28));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 14.0f);

    // The shared box lays out its own positions.
    orvane::AmpsTransparentPresetBox shared (*brelo.plugin().state, *brelo.plugin().presetManager,
                                             brelo::presetParameterIds());
    // This is the size of the PRESETS row, so the positions that differ from those above come from
    // the layout and not from another size.
    shared.setSize (439, 37);
    EXPECT_EQ (shared.presetComboBox.getBounds(), juce::Rectangle<int> (72, 0, 198, 37));
    EXPECT_EQ (shared.previousButton->getBounds(), juce::Rectangle<int> (35, 7, 28, 28));
    EXPECT_EQ (shared.deleteButton->getBounds(), juce::Rectangle<int> (375, 7, 28, 28));
    EXPECT_EQ (shared.presetComboBox.findColour (juce::ComboBox::textColourId), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (shared.getNameLookAndFeel(), nullptr);

    // Next steps through the list on mouse-down.
    press (*box.nextButton, {5, 5});
    // Lets work that the click leaves on the message queue finish before the preset's name is
    // read.
    pumpMessages (10);
    EXPECT_EQ (brelo.plugin().state->state.getProperty ("Preset").toString(), "2 Brelos on Bass");
    closeEditor (brelo, editor);
}

TEST (BreloEditor, TheSlideSwitchesMoveTwoPixelsATickAndStopAtTheirEnds)
{
    Instance brelo;
    auto& state = *brelo.plugin().state;
    orvane::VerticalAnimatedButton bright (state, "Bright");
    orvane::VerticalAnimatedButtonFlipped power (state, "Bypass");
    bright.setSize (12, 28);
    power.setSize (12, 28);
    EXPECT_EQ (bright.minY, 1);
    // At a height of 28 the 15 px thumb can go down to 12, which leaves 1 px below it (12 + 15 + 1
    // = 28), the same as minY leaves above.
    EXPECT_EQ (bright.maxY, 12);
    EXPECT_EQ (bright.thumb, juce::Rectangle<int> (1, 12, 11, 15)) << "off: down";
    EXPECT_EQ (power.thumb.getY(), 1) << "bypass off: up";
    EXPECT_EQ (bright.getComponentID(), "Bright");

    brelo.set ("Bright", 1.0f);
    // From 12 the thumb goes up 2 px a tick to 2; the next step would reach 0, past minY, so it is
    // held at 1. On the way down it is held at 12 in the same way, where 11 + 2 would give 13.
    EXPECT_EQ (travel (bright), (std::vector<int>{10, 8, 6, 4, 2, 1}));
    EXPECT_FALSE (bright.animating.load());
    brelo.set ("Bright", 0.0f);
    EXPECT_EQ (travel (bright), (std::vector<int>{3, 5, 7, 9, 11, 12}));

    brelo.set ("Bypass", 1.0f);
    EXPECT_EQ (travel (power), (std::vector<int>{3, 5, 7, 9, 11, 12})) << "the flipped switch goes down when on";

    // A press flips the parameter at once; the thumb follows on the next ticks. A Ctrl press does nothing.
    press (bright, {5, 5});
    EXPECT_TRUE (brelo.isOn ("Bright"));
    // The parameter is already on while the thumb still stands at its off position. Only
    // animationStep() moves it.
    EXPECT_EQ (bright.thumb.getY(), 12);
    bright.animationStep();
    EXPECT_EQ (bright.thumb.getY(), 10);
    press (bright, {5, 5}, true);
    EXPECT_TRUE (brelo.isOn ("Bright"));
    // The flag belongs to no component, so it would outlast this test; clearing it keeps the Ctrl
    // press from reaching later tests in the same process.
    orvane::CtrlClickFlag::set (false);

    // A resize during travel puts the thumb at its end position.
    bright.setSize (12, 40);
    // The thumb was on its way up at 10 when the size changed. It goes straight to the top, the
    // end for a switch that is on, and the lower end is worked out anew for the height of 40.
    EXPECT_EQ (bright.thumb.getY(), 1);
    EXPECT_EQ (bright.maxY, 18);
}

TEST (BreloEditor, TheBackgroundFollowsTheMicrophoneAndTheKnobsShowTheirTexts)
{
    Instance brelo;
    auto editor = openEditor<Editor> (brelo);
    auto& panel = editor->mainPanel;
    // The panel takes up the parameters through the message loop, so each change in this test is
    // followed by a pump before the panel is read.
    pumpMessages (10);
    EXPECT_TRUE (panel.currentBackground().isValid());
    // Comparing addresses shows which of the two images the panel has chosen, whatever their
    // pixels hold. The snapshots below then show that the choice reaches the screen.
    EXPECT_EQ (&panel.currentBackground(), &panel.condenserBackground);
    brelo.set ("Microphone", 1.0f);
    pumpMessages (10);
    EXPECT_EQ (&panel.currentBackground(), &panel.dynamicBackground);
    const auto dynamicPicture = editor->createComponentSnapshot ({0, 0, 1110, 569});
    brelo.set ("Microphone", 0.0f);
    pumpMessages (10);
    const auto condenserPicture = editor->createComponentSnapshot ({0, 0, 1110, 569});
    EXPECT_NE (dynamicPicture.getPixelAt (500, 480), condenserPicture.getPixelAt (500, 480));

    // The texts of a fresh instance. Output is stored as 0.666 on a range of -12 to +12 dB: -12 +
    // 24 x 0.666 = 3.98, shown as +4.0. Gain is stored as 0.26 on 0 to 10, which makes 2.6 and
    // shows as 2.
    EXPECT_EQ (panel.trebleKnob->textBox.getEditor().getText(), "Treble: 0");
    EXPECT_EQ (panel.outputKnob->textBox.getEditor().getText(), "+4.0 dB");
    EXPECT_EQ (panel.blendKnob->textBox.getEditor().getText(), "100 %");
    EXPECT_EQ (panel.gainKnob->textBox.getEditor().getText(), "Gain: 2");
    EXPECT_EQ (panel.speedKnob->textBox.getEditor().getText(), "Speed: 60 ms");
    EXPECT_EQ (panel.intensityKnob->textBox.getEditor().getText(), "Int: 0");
    brelo.set ("Treble", 0.25f);
    pumpMessages (10);
    EXPECT_EQ (panel.trebleKnob->textBox.getEditor().getText(), "Treble: -3");
    closeEditor (brelo, editor);

    // The expected texts rule out plain rounding, which would show 2.6 as 3, and plain cutting,
    // which would show 2.96 as 2. They fit a value first rounded to one decimal (2.96 to 3.0,
    // -2.96 to -3.0) and then cut to its whole part.
    EXPECT_EQ (orvane::labelAndWholeNumberText ("Treble: ", 2.96f), "Treble: 3");
    EXPECT_EQ (orvane::labelAndWholeNumberText ("Gain: ", 2.6f), "Gain: 2");
    EXPECT_EQ (orvane::labelAndWholeNumberText ("Bass: ", -2.96f), "Bass: -3");
    EXPECT_EQ (orvane::labelWholeNumberAndMsText ("Speed: ", 230.4f), "Speed: 230 ms");
}

TEST (BreloEditor, TheSnapshotShowsTheKnobFramesAndAWindowOpens)
{
    Instance brelo;
    auto editor = openEditor<Editor> (brelo);
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 1110);
    EXPECT_TRUE (snapshot.getPixelAt (555, 500).isOpaque());

    // The Treble knob at 0.5 draws frame int (127 x 0.5) = 63 of its strip; without the knob its
    // centre shows the background.
    auto& treble = *editor->mainPanel.trebleKnob;
    EXPECT_EQ (treble.getKnob()->knobLookAndFeel.frameIndexFor (0.5f), 63);
    // The knob's centre in the editor: the component's corner (274, 205), plus its hit area's
    // offset (-3, 27), plus half of 108. That gives (325, 286).
    const juce::Point<int> centre (274 - 3 + 54, 205 + 27 + 54);
    const auto withKnob = snapshot.getPixelAt (centre.x, centre.y);
    treble.setVisible (false);
    const auto without = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_NE (withKnob, without.getPixelAt (centre.x, centre.y));
    // The knob must be visible again before the next picture is taken, since the frame marker is
    // looked for on it.
    treble.setVisible (true);
    const auto named = writeEditorSnapshot (*editor, "BreloEditor.png");
    // Gives the centre of a control's face from its row in the table; the key has to name an
    // existing row.
    const auto face = [] (const char* key) { return brelo::MainPanel::layout().find (key)->face.getCentre(); };
    expectFrameMarkerAt (named, face ("TREBLE").x, face ("TREBLE").y, 63);
    expectPanelShowsItsNames (*editor, editor->mainPanel.condenserBackground, BreloBinaryData::panelTable,
                              juce::Colour (Editor::accentColour));
    // The lamp (off above on in its strip) lights with the switch, under its click area.
    const juce::Point<int> lamp (880 + 93 + 27, 177 + 93 + 27);
    // The point is the lamp component's corner, plus the hit area's offset of 93, plus half of its
    // 54 px: (1000, 297). Frame 0 is the unlit lamp, and frame 1 is expected once Bypass is on.
    expectFrameMarkerAt (named, lamp.x, lamp.y, 0);
    brelo.set ("Bypass", 1.0f);
    pumpMessages (10);
    expectFrameMarkerAt (editor->createComponentSnapshot (editor->getLocalBounds()), lamp.x, lamp.y, 1);
    writeEditorSnapshot (*editor, "BreloEditorLampOn.png");

    expectOpensInAWindow (*editor);
    closeEditor (brelo, editor);
}
