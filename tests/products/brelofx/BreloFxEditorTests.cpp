/*
 * Opens the plug-in's editor on a real instance and checks its size and scaling, the place of each
 * control, the texts shown and the painted picture. Positions are compared with the panel table,
 * and a few are also given as plain numbers. Clicks and parameter changes can reach the controls
 * through the message queue, so messages are pumped between an action and its check. Each test
 * closes its editor while the instance it belongs to still exists.
 */
#include "BreloFxEditor.h"
#include "BreloFxLayout.h"
#include "BreloFXPanelTable.h"
#include "BreloFxTestSupport.h"

#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestMouse.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using brelofx::test::Instance;

namespace
{
using Editor = brelofx::AudioPluginAudioProcessorEditor;

// Hands the component a left-button press directly, at a position in its own coordinates. No
// release follows, so it suits controls that act on the press.
void press (juce::Component& component, juce::Point<int> position)
{
    component.mouseDown (
        mouseEventAt (component, position.toFloat(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1));
}

// A name missing from the table gives an empty rectangle, so the comparison fails with a readable
// message instead of a null pointer being followed.
juce::Rectangle<int> boundsOf (const char* name)
{
    const auto* row = brelofx::MainPanel::panelLayout().find (name);
    return row != nullptr ? row->bounds : juce::Rectangle<int>();
}
} // namespace

TEST (BreloFxEditor, OpensAtItsStoredSizeScalesByWidthAndNamesTheParameterUnderTheMouse)
{
    Instance brelo;
    auto editor = openEditor<Editor> (brelo);
    ASSERT_NE (editor, nullptr);
    // The limits follow from the design size: 315 x 225 up to 1260 x 900.
    expectOpensAtTheDesignSizeWithHalfToTwiceLimits (*editor, {630, 450});

    expectResizeScalesThePanelAndRecordsTheSize (brelo, *editor, {630, 450}, {1260, 900});

    auto& panel = editor->mainPanel;
    // The preset box is paired with a null pointer because it belongs to no parameter.
    expectControlParameters (brelo, *editor,
                             {{panel.autoGainButton.get(), "AutoGain"},
                              {panel.speedKnob->getKnob(), "Speed"},
                              {&panel.presetBox, nullptr}});
    closeEditor (brelo, editor);

    // Opened on the same instance, so the width of 1260 can only come from the size recorded by
    // the resize above.
    auto reopened = openEditor<Editor> (brelo);
    EXPECT_EQ (reopened->getWidth(), 1260);
    closeEditor (brelo, reopened);
}

TEST (BreloFxEditor, ThePanelPlacesItsControlsFromThePanelTable)
{
    Instance brelo;
    auto editor = openEditor<Editor> (brelo);
    auto& panel = editor->mainPanel;

    // The order must match the panel table, because the loop below pairs the two by index.
    const std::pair<juce::Component*, const char*> controls[] = {
        {panel.bypassSwitch.get(), "POWER"},
        {panel.bypassLamp.get(), "BYPASS"},
        {panel.autoGainButton.get(), "AUTO GAIN"},
        {panel.inputKnob.get(), "INPUT"},
        {panel.outputKnob.get(), "OUTPUT"},
        {panel.blendKnob.get(), "BLEND"},
        {panel.reverbKnob.get(), "REVERB"},
        {panel.speedKnob.get(), "SPEED"},
        {panel.intensityKnob.get(), "INTENSITY"},
        {&panel.presetBox, "PRESETS"},
        {&panel.inputMeter, "IN"},
        {&panel.outputMeter, "OUT"},
    };
    // Both lists are indexed with the same counter, so a difference in length has to stop the test
    // first.
    ASSERT_EQ (std::size (controls), std::size (brelofx::layout::panelControls));
    for (size_t i = 0; i < std::size (controls); ++i)
    {
        const auto& [component, name] = controls[i];
        EXPECT_STREQ (brelofx::layout::panelControls[i].name, name);
        EXPECT_EQ (component->getBounds(), boundsOf (name)) << name;
        EXPECT_TRUE (component->isVisible()) << name;
        // Controls with an empty parameter id drive no parameter, so there is no component id to
        // compare.
        if (std::strlen (brelofx::layout::panelControls[i].parameterId) > 0)
        {
            EXPECT_EQ (component->getComponentID(), brelofx::layout::panelControls[i].parameterId) << name;
        }
    }
    // The loop takes its expected bounds from the table, so it would follow a wrong entry there.
    // These fixed numbers pin the table itself.
    EXPECT_EQ (boundsOf ("POWER"), juce::Rectangle<int> (474, 225, 12, 28));
    EXPECT_EQ (boundsOf ("INTENSITY"), juce::Rectangle<int> (348, 150, 124, 124));
    EXPECT_EQ (boundsOf ("PRESETS"), juce::Rectangle<int> (104, 26, 272, 33));

    EXPECT_EQ (panel.reverbKnob->hitArea, juce::Rectangle<int> (-3, 27, 110, 110));
    EXPECT_EQ (panel.reverbKnob->textBox.getBounds(), juce::Rectangle<int> (2, 12, 96, 30));
    EXPECT_EQ (panel.inputKnob->hitArea, juce::Rectangle<int> (13, 19, 40, 40));
    EXPECT_EQ (panel.blendKnob->textBox.getBounds(), juce::Rectangle<int> (2, 73, 62, 30));
    EXPECT_EQ (panel.outputKnob->getKnob()->plainLookAndFeel.arcColour, juce::Colour (0xFF787878));
    EXPECT_EQ (panel.autoGainButton->hitArea, juce::Rectangle<int> (0, 0, 86, 63));
    EXPECT_EQ (panel.inputMeter.cornerSize, 0.0f);
    EXPECT_FALSE (panel.autoGainButton->getWantsKeyboardFocus());

    // The toggle's lamp is lit in its on image (the upper frame) and dark in its off image.
    const auto& toggle = *panel.autoGainButton;
    // Reads the one pixel in the middle of the image, on a brightness scale from 0 to 1.
    const auto brightness = [] (const juce::Image& image)
    { return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getBrightness(); };
    EXPECT_GT (brightness (toggle.onImage), brightness (toggle.normalImage) + 0.2f);
    // The click is delivered later as a message, so the parameter has changed only after pumping.
    panel.autoGainButton->triggerClick();
    pumpMessages (5);
    EXPECT_TRUE (brelo.isOn ("AutoGain"));

    // Bypass from the host: the lamp lights at once, the thumb slides down 2 px a timer step.
    auto& slide = *panel.bypassSwitch;
    // Taken before the bypass changes, as the starting point for the slide.
    const auto top = slide.thumb.getY();
    brelo.set ("Bypass", 1.0f);
    pumpMessages (5);
    EXPECT_TRUE (panel.bypassLamp->getToggleState());
    // The step is called by hand, so the distance does not depend on when the timer fires.
    slide.animationStep();
    EXPECT_EQ (slide.thumb.getY(), top + 2);
    // With the step above that makes 21 steps, or 42 px at 2 px each. This is more than the
    // switch's height of 28, so the thumb has to stop at its end position.
    for (int i = 0; i < 20; ++i)
        slide.animationStep();
    EXPECT_EQ (slide.thumb.getY(), slide.endPositionFor (true));
    closeEditor (brelo, editor);
}

TEST (BreloFxEditor, TheKnobsShowTheirTextsAndThePresetBoxRestoresAFailedName)
{
    Instance brelo;
    auto editor = openEditor<Editor> (brelo);
    auto& panel = editor->mainPanel;
    pumpMessages (10);
    EXPECT_EQ (panel.reverbKnob->textBox.getEditor().getText(), "Reverb: 10");
    EXPECT_EQ (panel.speedKnob->textBox.getEditor().getText(), "Speed: 230 ms");
    EXPECT_EQ (panel.intensityKnob->textBox.getEditor().getText(), "Int: 5");
    EXPECT_EQ (panel.inputKnob->textBox.getEditor().getText(), "0.0 dB");
    EXPECT_EQ (panel.outputKnob->textBox.getEditor().getText(), "0.0 dB");
    EXPECT_EQ (panel.blendKnob->textBox.getEditor().getText(), "100 %");

    auto& box = panel.presetBox;
    EXPECT_EQ (box.presetComboBox.getBounds(), juce::Rectangle<int> (0, 0, 192, 32));
    // The two arrows are stacked, 16 px each, to fill the 32 px height of the name box. The
    // columns adjoin: 192 + 23 = 215 for save, 215 + 25 = 240 for delete.
    EXPECT_EQ (box.previousButton->getBounds(), juce::Rectangle<int> (192, 0, 23, 16));
    EXPECT_EQ (box.nextButton->getBounds(), juce::Rectangle<int> (192, 16, 23, 16));
    EXPECT_EQ (box.saveButton->getBounds(), juce::Rectangle<int> (215, 0, 25, 30));
    EXPECT_EQ (box.deleteButton->getBounds(), juce::Rectangle<int> (240, 0, 25, 30));
    EXPECT_EQ (box.presetComboBox.findColour (juce::ComboBox::textColourId), juce::Colour (0xFF787878));
    // The text height is read through this pointer next.
    ASSERT_NE (box.getNameLookAndFeel(), nullptr);
    EXPECT_FLOAT_EQ (box.getNameLookAndFeel()->textHeight, 12.0f);
    EXPECT_FALSE (box.presetComboBox.getWantsKeyboardFocus());

    press (*box.nextButton, {5, 5});
    pumpMessages (10);
    EXPECT_EQ (brelo.plugin().state->state.getProperty ("Preset").toString(), "Boingy Guitars");

    // Choosing the listed name that has no document leaves the state and shows its preset again.
    const auto before = brelo.plugin().state->copyState().toXmlString();
    // The entry is found by its text, so its place in the list does not matter. The synchronous
    // notification runs the box's reaction before the call returns.
    for (int i = 0; i < box.presetComboBox.getNumItems(); ++i)
        if (box.presetComboBox.getItemText (i) == "Keys Tremolo(1)")
            box.presetComboBox.setSelectedItemIndex (i, juce::sendNotificationSync);
    pumpMessages (10);
    EXPECT_EQ (box.getShownName(), "Boingy Guitars");
    // Compares the whole state as text, so a change to any value in it would show, not just a
    // changed preset name.
    EXPECT_EQ (brelo.plugin().state->copyState().toXmlString(), before);
    closeEditor (brelo, editor);
}

TEST (BreloFxEditor, TheSnapshotShowsTheBackgroundAndTheKnobFrames)
{
    Instance brelo;
    auto editor = openEditor<Editor> (brelo);
    pumpMessages (10);
    const auto snapshot = writeEditorSnapshot (*editor, "BreloFxEditor.png");
    EXPECT_EQ (snapshot.getWidth(), 630);
    EXPECT_TRUE (snapshot.getPixelAt (300, 400).isOpaque());

    // The background is painted at twice the design size and drawn stretched over the panel.
    auto& panel = editor->mainPanel;
    // Twice the design size of 630 x 450.
    EXPECT_EQ (panel.background.getBounds(), juce::Rectangle<int> (0, 0, 1260, 900));
    expectPanelShowsItsNames (*editor, panel.background, BreloFXBinaryData::panelTable, juce::Colour (Editor::accentColour));

    // The Speed knob draws frame int (127 x value) of "tr_knob", its marker at the knob's centre.
    brelo.set ("Speed", 1.0f);
    pumpMessages (10);
    // A new picture is needed, as the one above was taken before Speed moved.
    const auto full = editor->createComponentSnapshot (editor->getLocalBounds());
    const auto face = brelofx::MainPanel::panelLayout().find ("SPEED")->face;
    // At full value the frame is int (127 x 1.0) = 127; at 0.5 it would be 63, since the fraction
    // is cut.
    expectFrameMarkerAt (full, face.getCentreX(), face.getCentreY(), 127);

    expectOpensInAWindow (*editor);
    closeEditor (brelo, editor);
}
