/*
 * Opens the Pavlu editor on a plugin instance and checks its size, control placement, mouse
 * handling, mono display and painted pixels. Each test pairs openEditor with closeEditor on the
 * same instance, and state kept by that instance carries over from one editor to the next. Panel
 * ticks are driven by calling timerCallback directly, so the tests decide when a changed plugin
 * flag reaches the controls. Expected positions come either from the panel's layout or from
 * literal rectangles.
 */
#include "PavluEditor.h"
#include "PavluLayout.h"
#include "PavluPanelTable.h"
#include "PavluTestSupport.h"

#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestMouse.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using pavlu::test::Instance;

namespace
{
using Editor = pavlu::AudioPluginAudioProcessorEditor;

// Looks the name up in the panel's own layout, so an expectation written with it follows a control
// that is moved there, whereas the literal rectangles in the tests pin exact pixels.
juce::Rectangle<int> boundsOf (const char* name)
{
    return pavlu::MainPanel::layout().bounds (name);
}
} // namespace

TEST (PavluEditor, OpensAtItsStoredSizeWithinFixedLimitsAndScalesByWidth)
{
    Instance pavlu;
    auto editor = openEditor<Editor> (pavlu);
    ASSERT_NE (editor, nullptr);
    expectOpensAtTheDesignSizeWithHalfToTwiceLimits (*editor, {1057, 653});
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFFA29C8F));

    // Doubling 1057 by 653 gives 2114 by 1306, the upper end of the half-to-twice range. The
    // reopened editor below depends on this size having been recorded in the plugin instance.
    expectResizeScalesThePanelAndRecordsTheSize (pavlu, *editor, {1057, 653}, {2114, 1306});

    auto& panel = editor->mainPanel;
    expectControlParameters (pavlu, *editor,
                             {{panel.gainSelector.get(), "GainType"},
                              {panel.boostSwitch.get(), "Boost"},
                              {&panel.presetBox, nullptr}});
    closeEditor (pavlu, editor);

    auto reopened = openEditor<Editor> (pavlu);
    EXPECT_EQ (reopened->getWidth(), 2114);
    closeEditor (pavlu, reopened);
}

TEST (PavluEditor, ThePanelPlacesItsControlsFromThePanelTableAndTheSmallKnobsLayOutTight)
{
    Instance pavlu;
    auto editor = openEditor<Editor> (pavlu);
    auto& panel = editor->mainPanel;
    EXPECT_EQ (panel.bypassSwitch->getBounds(), boundsOf ("BYPASS"));
    EXPECT_EQ (panel.gainSelector->getBounds(), juce::Rectangle<int> (474, 168, 102, 102));
    EXPECT_EQ (panel.widthKnob->getBounds(), juce::Rectangle<int> (671, 504, 131, 75));
    EXPECT_EQ (panel.presetBox.getBounds(), boundsOf ("PRESETS"));
    EXPECT_EQ (panel.inputMeter.getBounds(), juce::Rectangle<int> (75, 165, 20, 396));

    auto& tone = *panel.toneKnob;
    EXPECT_EQ (tone.getKnob().getBounds(), juce::Rectangle<int> (64, 10, 54, 54));
    EXPECT_EQ (tone.getTextBox().getBounds(), juce::Rectangle<int> (8, 24, 60, 30));
    EXPECT_EQ (tone.getKnob().getStyle().imageName, "blackKnob");
    EXPECT_EQ (panel.sustainKnob->getKnob().getStyle().imageName, "silverKnob");

    // A press on the knob shows the box for reading; the pointer entering the background hides it.
    EXPECT_FALSE (tone.getTextBox().isVisible());
    // The point (27, 27) is the middle of the 54 by 54 knob, in the knob's own coordinates.
    tone.getKnob().mouseDown (mouseEventAt (tone.getKnob(), {27.0f, 27.0f}, juce::ModifierKeys::leftButtonModifier, 1));
    EXPECT_TRUE (tone.getTextBox().isVisible());
    EXPECT_FALSE (tone.getTextBox().isEnabled());
    panel.mouseEnter (mouseEventAt (panel, {10.0f, 10.0f}, {}, 0));
    EXPECT_FALSE (tone.getTextBox().isVisible());
    closeEditor (pavlu, editor);
}

TEST (PavluEditor, AMonoInputHidesTheWidthKnobAndSwapsTheBackground)
{
    Instance pavlu;
    auto editor = openEditor<Editor> (pavlu);
    auto& panel = editor->mainPanel;
    EXPECT_FALSE (panel.widthKnob->isVisible()) << "hidden until the first tick decides";
    panel.timerCallback();
    EXPECT_TRUE (panel.widthKnob->isVisible());
    EXPECT_EQ (&panel.currentBackground(), &panel.stereoBackground);

    // Setting the flag alone moves nothing on the panel; the next tick reads it and changes both
    // the knob's visibility and the background. Going back to stereo needs a tick of its own.
    pavlu.plugin().monoInput = true;
    panel.timerCallback();
    EXPECT_FALSE (panel.widthKnob->isVisible());
    EXPECT_EQ (&panel.currentBackground(), &panel.monoBackground);
    pavlu.plugin().monoInput = false;
    panel.timerCallback();
    EXPECT_TRUE (panel.widthKnob->isVisible());
    closeEditor (pavlu, editor);
}

TEST (PavluEditor, TheSnapshotShowsTheKnobsAndAWindowOpens)
{
    Instance pavlu;
    // Set before the editor opens and ticks, so that the snapshot already shows the knob at 0.5.
    pavlu.set ("Output", 0.5f);
    auto editor = openEditor<Editor> (pavlu);
    editor->mainPanel.timerCallback();
    const auto snapshot = writeEditorSnapshot (*editor, "PavluEditor.png");
    EXPECT_EQ (snapshot.getWidth(), 1057);
    EXPECT_TRUE (snapshot.getPixelAt (528, 630).isOpaque());
    expectPanelShowsItsNames (*editor, editor->mainPanel.stereoBackground, PavluBinaryData::panelTable,
                              juce::Colour (Editor::accentColour));

    // The output knob at 0.5 shows its strip's middle frame, its marker at the knob's centre.
    const auto& output = editor->mainPanel.outputKnob->getKnob().getKnobLookAndFeel().knobImage;
    // The knob's corner is (683, 168) and 51 is half of its 102 pixel side, so the marker is
    // looked for at (734, 219).
    expectFrameMarkerAt (snapshot, 683 + 51, 168 + 51, output.frameIndexFor (0.5));

    auto& gain = *editor->mainPanel.gainSelector;
    // Despite its name this point lies 30 pixels right of the selector's centre, at (555, 219).
    // That is still inside the selector, whose right edge is at 474 + 102 = 576.
    const juce::Point<int> centre (474 + 51 + 30, 168 + 51);
    const auto withKnob = snapshot.getPixelAt (centre.x, centre.y);
    gain.setVisible (false);
    // The same pixel is read again with the selector hidden. A different colour shows that the
    // selector painted there, which an opaque background pixel alone could not prove.
    const auto without = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_NE (withKnob, without.getPixelAt (centre.x, centre.y));
    gain.setVisible (true);

    expectOpensInAWindow (*editor);
    closeEditor (pavlu, editor);
}

TEST (PavluEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    expectEditorSizesFollowTheDesignSize<Editor, Instance> (designSizeOf<Instance>());
}
