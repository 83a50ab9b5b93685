/*
 * Opens the editor on a live processor and checks its size and scaling, the places of its
 * controls, the gate buttons and indicator, and the look of the panel. The tests change a
 * parameter, the editor's size or a level and then read the public members of mainPanel. Clicks
 * and parameter changes need messages to be pumped before the buttons show them, whereas the
 * indicator test calls refresh itself. A test that opens an editor gives it back through
 * closeEditor while its instance still exists.
 */
#include "products/grelk/GrelkEditor.h"

#include "GrelkBinaryData.h"
#include "GrelkPanelTable.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<grelk::GrelkVerbAudioProcessor>;
using Editor = grelk::GrelkVerbAudioProcessorEditor;
constexpr orvane::EditorSize design{500, 625};
} // namespace

TEST (GrelkEditor, OpensAtTheDesignSizeScalesByWidthAndRecordsItsSize)
{
    Instance grelk;
    auto editor = openEditor<Editor> (grelk);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ ((orvane::EditorSize{editor->getWidth(), editor->getHeight()}), design);
    EXPECT_EQ (editor->mainPanel.getBounds(), juce::Rectangle<int> (0, 0, 500, 625));

    // The new size keeps the design's proportions: 800 / 500 and 1000 / 625 are both 1.6, the
    // scale expected in the panel's transform.
    editor->setSize (800, 1000);
    EXPECT_FLOAT_EQ (editor->mainPanel.getTransform().mat00, 1.6f);
    // The size is kept in two places, the processor and the state tree's "Width" and "Height", and
    // both have to follow a resize.
    EXPECT_EQ (grelk.processor.getEditorSize(), (orvane::EditorSize{800, 1000}));
    EXPECT_EQ ((int) grelk.plugin().state->state.getProperty ("Width"), 800);
    EXPECT_EQ ((int) grelk.plugin().state->state.getProperty ("Height"), 1000);
    closeEditor (grelk, editor);
}

TEST (GrelkEditor, LimitsAndStoredSizesFollowTheSharedChecks)
{
    expectEditorLimitsComeFromTheDesignSize<Editor, Instance> (design);
    expectBadStoredSizesKeepTheEditorUsable<Editor, Instance> (design);
}

TEST (GrelkEditor, ControlsSitAtTheirPlacesWithTheirValueBoxLayouts)
{
    Instance grelk;
    auto editor = openEditor<Editor> (grelk);
    auto& panel = editor->mainPanel;
    EXPECT_EQ (panel.presetBox.getBounds(), juce::Rectangle<int> (84, 54, 337, 25));
    EXPECT_EQ (panel.timeKnob.getBounds(), juce::Rectangle<int> (164, 142, 175, 175));
    EXPECT_EQ (panel.gatePostButton.getBounds(), juce::Rectangle<int> (281, 397, 54, 28));
    EXPECT_EQ (panel.outputMeter.getBounds(), juce::Rectangle<int> (466, 178, 7, 277));
    // Bounds are relative to the parent, so a text box or knob counts from its own control's
    // corner. Here the box ends at y = 30 and the knob begins at y = 20, an overlap of 10.
    EXPECT_EQ (panel.lowPassKnob.getTextBox().getBounds(), juce::Rectangle<int> (0, 0, 75, 30));
    EXPECT_EQ (panel.lowPassKnob.getKnob().getBounds(), juce::Rectangle<int> (0, 20, 75, 75));
    EXPECT_EQ (panel.preDelayKnob.getTextBox().getBounds(), juce::Rectangle<int> (34, 2, 60, 30));
    EXPECT_EQ (panel.blendKnob.getKnob().getBounds(), juce::Rectangle<int> (65, 7, 46, 46));
    EXPECT_EQ (panel.blendKnob.getTextBox().getBounds(), juce::Rectangle<int> (20, 17, 40, 30));
    EXPECT_EQ (panel.outGainKnob.getKnob().getBounds(), juce::Rectangle<int> (5, 7, 46, 46));
    EXPECT_FALSE (panel.timeKnob.getTextBox().isVisible());
    closeEditor (grelk, editor);
}

TEST (GrelkEditor, TheGateButtonsActAsOneRadioGroupOnGateLocation)
{
    Instance grelk;
    auto editor = openEditor<Editor> (grelk);
    auto& panel = editor->mainPanel;
    // A new instance has GateLocation at 1, which is BOTH.
    EXPECT_FALSE (panel.gatePreButton.getToggleState());
    EXPECT_TRUE (panel.gateBothButton.getToggleState());
    EXPECT_FALSE (panel.gatePostButton.getToggleState());

    panel.gatePostButton.triggerClick();
    // JUCE delivers triggerClick as a message, so nothing has changed until messages run.
    pumpMessages (20);
    EXPECT_EQ (juce::roundToInt (grelk.parameter ("GateLocation").convertFrom0to1 (grelk.value ("GateLocation"))), 2);
    EXPECT_TRUE (panel.gatePostButton.getToggleState());
    EXPECT_FALSE (panel.gateBothButton.getToggleState());

    // Now the other direction: the parameter moves and the buttons have to follow.
    grelk.set ("GateLocation", 0.0f);
    pumpMessages (20);
    EXPECT_TRUE (panel.gatePreButton.getToggleState());
    EXPECT_FALSE (panel.gatePostButton.getToggleState());
    closeEditor (grelk, editor);
}

TEST (GrelkEditor, TheGateSwitchFadesWithThisInstancesInputLevel)
{
    // The range from -96 to 0 dB maps onto 0 to 255, and the result is truncated: -48 dB is
    // halfway, 127.5, and gives 127. A level below -96 dB stays at 0.
    EXPECT_EQ (grelk::GrelkPanel::gateIndicatorTransparency (-96.0f, true), 0);
    EXPECT_EQ (grelk::GrelkPanel::gateIndicatorTransparency (-100.0f, true), 0);
    EXPECT_EQ (grelk::GrelkPanel::gateIndicatorTransparency (-48.0f, true), 127);
    EXPECT_EQ (grelk::GrelkPanel::gateIndicatorTransparency (0.0f, true), 255);
    EXPECT_EQ (grelk::GrelkPanel::gateIndicatorTransparency (-48.0f, false), 0);

    Instance one, two;
    auto first = openEditor<Editor> (one);
    auto second = openEditor<Editor> (two);
    // The levels are written straight into the plugins, with no audio run. At -48 dB the
    // transparency is 127, so the alpha is 1 - 127 / 255, about 0.502; at -100 dB it is 0 and the
    // button stays opaque. A level shared between instances would make both alphas equal.
    one.plugin().inputLevelDb = -48.0f;
    two.plugin().inputLevelDb = -100.0f;
    first->mainPanel.refresh();
    second->mainPanel.refresh();
    EXPECT_NEAR (first->mainPanel.gateOnButton.getAlpha(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ (second->mainPanel.gateOnButton.getAlpha(), 1.0f);
    closeEditor (two, second);
    closeEditor (one, first);
}

TEST (GrelkEditor, TheSnapshotShowsThePanelsNamesAndAWindowOpens)
{
    Instance grelk;
    grelk.prepare();
    auto editor = openEditor<Editor> (grelk);
    pumpMessages (30);
    // Written before the checks, so the picture is there to look at when one of them fails.
    writeEditorSnapshot (*editor, "GrelkEditor.png");
    expectPanelShowsItsNames (*editor, editor->mainPanel.backgroundImage, GrelkBinaryData::panelTable,
                              juce::Colour (grelk::GrelkVerbAudioProcessor::accentColour));
    expectOpensInAWindow (*editor);
    closeEditor (grelk, editor);
}
