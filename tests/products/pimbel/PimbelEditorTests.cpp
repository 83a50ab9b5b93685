/*
 * Checks the plug-in editor on a live processor: its geometry, how its controls and parameters
 * follow each other, and what it paints. openEditor makes the editor for an Instance, the test
 * reads the panel's members or clicks its controls, and closeEditor runs before the instance
 * leaves scope. Clicks are judged by the parameters they change, parameter moves by what the
 * controls then show. The drawing test writes levels straight into the processor, so it needs no
 * audio, and it reads the frames and meter views only after a paint.
 */
#include "PimbelBinaryData.h"
#include "PimbelPanelTable.h"
#include "PimbelEditor.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestMouse.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<pimbel::PimbelAudioProcessor>;
using Editor = pimbel::PimbelAudioProcessorEditor;
using Panel = pimbel::MainPanel;

// Calls the mouse handlers directly, so the position is in the component's own coordinates and no
// hit test decides who gets the click. The button is held in the first event and already released
// in the second.
void click (juce::Component& component, juce::Point<int> position)
{
    component.mouseDown (mouseEventAt (component, position.toFloat(), juce::ModifierKeys::leftButtonModifier, 1));
    component.mouseUp (mouseEventAt (component, position.toFloat(), juce::ModifierKeys(), 1));
}
} // namespace

TEST (PimbelEditor, OpensAtItsSizeScalesAsAWholeAndKeepsItsLimits)
{
    Instance pimbel;
    auto editor = openEditor<Editor> (pimbel);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1039);
    EXPECT_EQ (editor->getHeight(), 489);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are half and twice the design size, with halves rounded down: 1039 / 2 gives 519
    // and 489 / 2 gives 244.
    EXPECT_EQ (constrainer->getMinimumWidth(), 519);
    EXPECT_EQ (constrainer->getMinimumHeight(), 244);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2078);
    EXPECT_EQ (constrainer->getMaximumHeight(), 978);
    EXPECT_EQ (editor->lookAndFeel.accentColour, juce::Colour (0xFFE12766));

    editor->setSize (2078, 978);
    // The panel keeps its design bounds and is enlarged by a transform, 2078 / 1039 = 2, so the
    // controls inside keep their design coordinates.
    EXPECT_EQ (editor->panel->getBounds(), juce::Rectangle<int> (0, 0, 1039, 489));
    EXPECT_FLOAT_EQ (editor->panel->getTransform().mat00, 2.0f);
    EXPECT_EQ ((int)pimbel.plugin().state->state.getProperty ("Width"), 2078);
    EXPECT_EQ ((int)pimbel.plugin().state->state.getProperty ("Height"), 978);
    closeEditor (pimbel, editor);

    const orvane::EditorSize design{1039, 489};
    expectEditorLimitsComeFromTheDesignSize<Editor, Instance> (design);
    expectBadStoredSizesKeepTheEditorUsable<Editor, Instance> (design);
}

TEST (PimbelEditor, ControlsSitAtTheirPlacesAndFollowTheirParameters)
{
    Instance pimbel;
    auto editor = openEditor<Editor> (pimbel);
    auto& panel = *editor->panel;

    EXPECT_EQ (panel.findControl ("INGAIN")->getBounds(), juce::Rectangle<int> (265, 231, 64, 64));
    EXPECT_EQ (panel.findControl ("ECHOMODE")->getBounds(), juce::Rectangle<int> (492, 166, 64, 64));
    EXPECT_EQ (panel.findControl ("REPEATRATE")->getBounds(), juce::Rectangle<int> (793, 263, 53, 53));
    // This slider is laid out lying down and then turned a quarter, (x, y) becoming (y, -x): x
    // from -377 to -242 turns into y from 242 to 377, and y from 955 to 976 becomes x.
    EXPECT_EQ (panel.findControl ("WIDTH")->getBounds(), juce::Rectangle<int> (-377, 955, 135, 21));
    const auto shown = panel.findControl ("WIDTH")->getBoundsInParent(); // within a pixel of rounding
    EXPECT_NEAR (shown.getX(), 955, 1);
    EXPECT_NEAR (shown.getY(), 242, 1);
    EXPECT_NEAR (shown.getBottom(), 377, 1);
    EXPECT_NEAR (shown.getRight(), 976, 1);
    EXPECT_EQ (panel.levelLines[1]->getBounds(), juce::Rectangle<int> (102, 126, 134, 20));
    EXPECT_EQ (panel.presetBox.getBounds(), juce::Rectangle<int> (257, 56, 375, 28));
    EXPECT_EQ (panel.outputMeter.getBounds(), juce::Rectangle<int> (777, 364, 144, 14));

    // Either bypass control switches Bypass, and the other follows; the reverb LED alone switches the reverb.
    auto* footswitch = dynamic_cast<juce::Button*> (panel.findControl ("BYPASSSWITCH"));
    auto* lamp = dynamic_cast<juce::Button*> (panel.findControl ("BYPASSLED"));
    ASSERT_NE (footswitch, nullptr);
    ASSERT_NE (lamp, nullptr);
    click (*footswitch, {26, 17});
    EXPECT_TRUE (pimbel.isOn ("Bypass"));
    EXPECT_TRUE (lamp->getToggleState());
    click (*lamp, {16, 16});
    EXPECT_FALSE (pimbel.isOn ("Bypass"));
    EXPECT_FALSE (footswitch->getToggleState());
    click (*panel.findControl ("REVERBLED"), {16, 16});
    EXPECT_FALSE (pimbel.isOn ("ReverbOn"));

    // The repeat-rate text follows the echo mode, also when the host changes it.
    auto* rate = dynamic_cast<juce::Slider*> (panel.findControl ("REPEATRATE"));
    ASSERT_NE (rate, nullptr);
    setPlain (pimbel, "EchoMode", 1.0f);
    // Queued messages get to run here, so that the panel can take over the new mode before the
    // text is read.
    pumpMessages (20);
    EXPECT_EQ (rate->getTextFromValue (0.0), "182 mSec");
    EXPECT_EQ (rate->getTextFromValue (0.5), "123 mSec");
    EXPECT_EQ (rate->getTextFromValue (1.0), "65 mSec");
    setPlain (pimbel, "EchoMode", 6.0f);
    pumpMessages (20);
    EXPECT_EQ (rate->getTextFromValue (1.0), "142 mSec");
    EXPECT_EQ (Panel::repeatRateText (0, 0.0), "182 mSec");

    // The slide switches move one pixel per 10 ms step between y 1 and y 11.
    auto& single = *panel.slideSwitches[1];
    EXPECT_EQ (single.thumb.getY(), 1);
    pimbel.set ("Single", 1.0f);
    // Nine steps carry the thumb from 1 to 10. Of the two after that, the first reaches 11 and the
    // second must leave it there, with the animation over.
    for (int step = 0; step < 9; ++step)
        single.animationStep();
    EXPECT_EQ (single.thumb.getY(), 10);
    single.animationStep();
    single.animationStep();
    EXPECT_EQ (single.thumb.getY(), 11);
    EXPECT_FALSE (single.animating.load());
    closeEditor (pimbel, editor);
}

TEST (PimbelEditor, TheEchoKnobTheLevelLinesAndTheMeterDrawTheirFrames)
{
    EXPECT_EQ (pimbel::EchoKonb::frameForMode (1.0), 30);
    EXPECT_EQ (pimbel::EchoKonb::frameForMode (2.0), 45);
    EXPECT_EQ (pimbel::EchoKonb::frameForMode (6.0), 107);
    // The frame is the level in decibels below full scale, held between 0 and 96: 0.5 is -6.02 dB
    // and gives 6, 1.5 is above full scale and gives 0, and 1.0e-6 is -120 dB and gives 96. Zero
    // and negative levels, which have no logarithm, also end at 96.
    EXPECT_EQ (pimbel::LedLine::frameForLevel (1.5f), 0);
    EXPECT_EQ (pimbel::LedLine::frameForLevel (0.5f), 6);
    EXPECT_EQ (pimbel::LedLine::frameForLevel (0.0f), 96);
    EXPECT_EQ (pimbel::LedLine::frameForLevel (-1.0f), 96);
    EXPECT_EQ (pimbel::LedLine::frameForLevel (1.0e-6f), 96);

    Instance pimbel;
    setPlain (pimbel, "EchoMode", 4.0f);
    auto editor = openEditor<Editor> (pimbel);
    auto& panel = *editor->panel;
    pimbel.processor.levels[0] = 0.5f;
    pimbel.processor.levels[2] = 1.0f;
    pimbel.processor.levels[3] = 0.0f;
    for (int i = 0; i < 8; ++i) // the meter's 5-step ramp
        panel.outputMeter.createComponentSnapshot (panel.outputMeter.getLocalBounds());
    // Drawing the whole editor also paints the level lines, so getLastFrame is read only after
    // this call.
    const auto snapshot = writeEditorSnapshot (*editor, "PimbelEditor.png");
    EXPECT_EQ (panel.levelLines[0]->getLastFrame(), 6);

    // The knob shows frame 77 for mode 4; the generated strip codes the frame in its centre.
    const auto centre = panel.findControl ("ECHOMODE")->getBounds().getCentre();
    // Panel coordinates serve as snapshot coordinates because the editor still has its design
    // size.
    expectFrameMarkerAt (snapshot, centre.x, centre.y, 77);
    EXPECT_FLOAT_EQ (panel.outputMeter.getLastView()[0].displayedDb, 0.0f);
    EXPECT_FLOAT_EQ (panel.outputMeter.getLastView()[1].displayedDb, -100.0f);

    expectPanelShowsItsNames (*editor, panel.background, PimbelBinaryData::panelTable, juce::Colour (0xFFE12766));
    expectOpensInAWindow (*editor);
    closeEditor (pimbel, editor);
}
