/*
 * Opens the editor of a prepared-in-memory instance and compares the panel with its layout table,
 * then works it from both sides: clicks that must reach the parameter, and parameter changes that
 * must reach the controls. The last part renders snapshots and looks at their pixels. Changes
 * travel through the message queue, so messages are pumped between an action and its check.
 */
#include "NorvelFxEditor.h"
#include "NorvelFxLayout.h"
#include "NorvelFXPanelTable.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using Instance = orvane::test::ProductInstance<norvelfx::AudioPluginAudioProcessor>;

namespace
{
using Editor = norvelfx::AudioPluginAudioProcessorEditor;

juce::Rectangle<int> boundsOf (const char* name)
{
    // A name missing from the table gives an empty rectangle, so the comparison fails and prints
    // the name instead of reading through a null pointer.
    const auto* row = norvelfx::MainPanel::panelLayout().find (name);
    return row != nullptr ? row->bounds : juce::Rectangle<int>();
}
} // namespace

TEST (NorvelFxEditor, ThePanelPlacesItsControlsAndBothBypassControlsFollowTheParameter)
{
    Instance norvel;
    auto editor = openEditor<Editor> (norvel);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 630);
    EXPECT_EQ (editor->getHeight(), 450);
    auto& panel = editor->mainPanel;

    // The order has to be that of the layout's control list, because the loop below pairs the two
    // by index.
    const std::pair<juce::Component*, const char*> controls[] = {
        {panel.bypassLamp.get(), "BYPASS"},
        {panel.bypassSwitch.get(), "POWER"},
        {panel.autoGainButton.get(), "AUTO GAIN"},
        {panel.inputKnob.get(), "INPUT"},
        {panel.outputKnob.get(), "OUTPUT"},
        {panel.blendKnob.get(), "BLEND"},
        {panel.springKnob.get(), "SPRING"},
        {panel.slapKnob.get(), "SLAP"},
        {&panel.presetBox, "PRESETS"},
        {&panel.inputMeter, "IN"},
        {&panel.outputMeter, "OUT"},
    };
    ASSERT_EQ (std::size (controls), std::size (norvelfx::layout::panelControls));
    for (size_t i = 0; i < std::size (controls); ++i)
    {
        const auto& [component, name] = controls[i];
        EXPECT_STREQ (norvelfx::layout::panelControls[i].name, name);
        EXPECT_EQ (component->getBounds(), boundsOf (name)) << name;
        // An empty id marks a control that stands for no parameter, so it has no component id to
        // compare.
        if (std::strlen (norvelfx::layout::panelControls[i].parameterId) > 0)
        {
            EXPECT_EQ (component->getComponentID(), norvelfx::layout::panelControls[i].parameterId) << name;
        }
    }
    // Fixed numbers stand beside the table comparison, which could not notice a wrong entry in the
    // table itself.
    EXPECT_EQ (boundsOf ("SLAP"), juce::Rectangle<int> (384, 185, 98, 98));
    EXPECT_EQ (panel.springKnob->textBox.getBounds(), juce::Rectangle<int> (0, 0, 95, 30));
    EXPECT_EQ (panel.slapKnob->textBox.getBounds(), juce::Rectangle<int> (7, 0, 80, 30));
    EXPECT_EQ (panel.springKnob->hitArea, juce::Rectangle<int> (0, 0, 119, 119));
    EXPECT_EQ (editor->getControlParameterIndex (*panel.slapKnob), norvel.parameter ("Slap").getParameterIndex());

    // A click on the lamp outside its 37 x 38 rectangle does nothing.
    EXPECT_FALSE (panel.bypassLamp->hitTest (20, 20));
    // The points are in the lamp's own coordinates: its component is larger than the part that
    // takes clicks.
    EXPECT_TRUE (panel.bypassLamp->hitTest (70, 80));
    panel.bypassLamp->triggerClick();
    // The click is delivered as a message, so nothing has happened until the queue has run.
    pumpMessages (10);
    EXPECT_TRUE (norvel.isOn ("Bypass"));
    EXPECT_TRUE (panel.bypassSwitch->getToggleState()) << "the lever shows the lamp's change";
    panel.bypassSwitch->triggerClick();
    pumpMessages (10);
    EXPECT_FALSE (norvel.isOn ("Bypass"));
    EXPECT_FALSE (panel.bypassLamp->getToggleState());

    norvel.set ("Spring", 0.5f);
    pumpMessages (10);
    // The box adds the name and a space before the percent sign, unlike the text that the host
    // gets, "50%".
    EXPECT_EQ (panel.springKnob->textBox.getEditor().getText(), "Spring: 50 %");
    EXPECT_EQ (panel.slapKnob->textBox.getEditor().getText(), "Slap: 0 %");
    EXPECT_EQ (panel.presetBox.presetComboBox.getBounds(), juce::Rectangle<int> (0, 0, 192, 32));

    const auto snapshot = writeEditorSnapshot (*editor, "NorvelFxEditor.png");
    EXPECT_EQ (snapshot.getWidth(), 630);
    EXPECT_TRUE (snapshot.getPixelAt (300, 400).isOpaque());
    expectPanelShowsItsNames (*editor, panel.background, NorvelFXBinaryData::panelTable, juce::Colour (Editor::accentColour));
    // The Spring knob draws frame int (127 x value) of its strip, its marker at the knob's centre.
    norvel.set ("Spring", 1.0f);
    pumpMessages (10);
    auto* springRotary = panel.springKnob->getKnob();
    // The knob's centre is converted into the editor's coordinates, as the new snapshot covers the
    // whole editor. At the value 1 the frame is int (127 x 1) = 127; at the earlier 0.5 it was 63.
    const auto spring = editor->getLocalArea (springRotary, springRotary->getLocalBounds()).getCentre();
    expectFrameMarkerAt (editor->createComponentSnapshot (editor->getLocalBounds()), spring.x, spring.y, 127);
    expectOpensInAWindow (*editor);
    // The editor is closed while its processor still exists, since it refers to it.
    closeEditor (norvel, editor);
}
