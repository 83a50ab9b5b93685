/*
 * Opens the Ekkart editor on a processor instance and checks its size, layout, parameter links,
 * LED strip and painted pictures. The tests that build an Instance set parameters on it or send
 * mouse events to the panel, then read the panel back, so data runs both ways through the
 * parameters. They close an editor before its Instance goes out of scope. The LED strip advances
 * by painting, so those tests take snapshots to move it on as well as to look at it.
 */
#include "EkkartEditor.h"
#include "EkkartPanelTable.h"

#include "tests/support/EditorChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestMouse.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<ekkart::EkkartReverbAudioProcessor>;
using Editor = ekkart::EkkartReverbAudioProcessorEditor;
using Panel = ekkart::MainPanel;

// Calls the press and release handlers directly at one spot. The release carries no button
// modifier, because the left button is already up by then.
void click (juce::Component& component, juce::Point<int> position)
{
    component.mouseDown (mouseEventAt (component, position.toFloat(), juce::ModifierKeys::leftButtonModifier, 1));
    component.mouseUp (mouseEventAt (component, position.toFloat(), juce::ModifierKeys(), 1));
}

/** The frame index coded into the top-left pixel of an LED frame. */
int frameIndexOf (const juce::Image& frame)
{
    // An invalid image gives -1, which matches no frame index, so it cannot pass for frame 0.
    return frame.isValid() ? frame.getPixelAt (0, 0).getRed() : -1;
}
} // namespace

TEST (EkkartEditor, OpensAtItsStoredSizeScalesAsAWholeAndRecordsItsSize)
{
    Instance ekkart;
    auto editor = openEditor<Editor> (ekkart);
    ASSERT_NE (editor, nullptr);
    expectOpensAtTheDesignSizeWithHalfToTwiceLimits (*editor, {735, 435});
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFF8C8C8C));

    // 1470 by 870 is exactly twice 735 by 435, the upper end of the limits checked above.
    expectResizeScalesThePanelAndRecordsTheSize (ekkart, *editor, {735, 435}, {1470, 870});
    closeEditor (ekkart, editor);

    auto reopened = openEditor<Editor> (ekkart);
    EXPECT_EQ (reopened->getWidth(), 1470) << "the size outlives the editor";
    EXPECT_EQ (reopened->getHeight(), 870);
    closeEditor (ekkart, reopened);
}

TEST (EkkartEditor, ThePanelPlacesItsControlsFromItsTableAndEachFollowsItsParameter)
{
    Instance ekkart;
    auto editor = openEditor<Editor> (ekkart);
    auto& panel = editor->mainPanel;

    // Bounds are x, y, width, height within the parent. Some overlap: filterSlider spans x 317 to
    // 402 while widthOnButton starts at 389, and outputMeter lies wholly inside outSlider.
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        {panel.presetBox.get(), {197, 12, 342, 25}},      {panel.reverbKnob.get(), {575, 134, 54, 54}},
        {panel.onSwitch.get(), {111, 268, 52, 52}},       {panel.onLampButton.get(), {161, 261, 49, 49}},
        {panel.filterOnButton.get(), {271, 277, 17, 17}}, {panel.filterSlider.get(), {317, 275, 85, 22}},
        {panel.widthOnButton.get(), {389, 277, 17, 17}},  {panel.widthSlider.get(), {436, 275, 85, 22}},
        {panel.outSlider.get(), {548, 275, 81, 22}},      {&panel.outputMeter, {551, 280, 63, 12}},
        {panel.blendKnob.get(), {322, 391, 28, 28}},
    };
    for (const auto& [component, bounds] : layout)
        EXPECT_EQ (component->getBounds(), bounds);
    EXPECT_EQ (panel.ledArea, juce::Rectangle<int> (112, 123, 400, 82));
    // The LED strip row is skipped because the panel exposes it as the ledArea rectangle, not as a
    // control.
    for (const auto& row : ekkart::layout::panelControls)
        if (row.kind != ekkart::layout::ControlKind::ledStrip)
        {
            EXPECT_NE (panel.controlNamed (row.name), nullptr) << row.name;
        }
    EXPECT_EQ (panel.outputMeter.bottomColour, juce::Colour (0xFFFF0000));
    EXPECT_EQ (panel.outputMeter.topColour, juce::Colour (0xFFFF9900));

    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (auto* control :
         {static_cast<juce::Component*> (panel.reverbKnob.get()), static_cast<juce::Component*> (panel.blendKnob.get()),
          static_cast<juce::Component*> (panel.filterSlider.get()),
          static_cast<juce::Component*> (panel.onSwitch.get()),
          static_cast<juce::Component*> (panel.filterOnButton.get())})
        EXPECT_TRUE (control->isVisible());
    EXPECT_TRUE (panel.reverbKnob->isBound());
    EXPECT_TRUE (panel.blendKnob->isBound());
    EXPECT_TRUE (panel.outSlider->isBound());
    EXPECT_TRUE (panel.widthOnButton->isBound());

    ekkart.set ("Width", 0.25f);
    EXPECT_NEAR (panel.widthSlider->getValue(), 0.25, 1.0e-6);
    ekkart.set ("FilterOn", 0.0f);
    EXPECT_FALSE (panel.filterOnButton->getToggleState());

    // Either "On" control toggles the parameter, and the other follows.
    click (*panel.onSwitch, {26, 26});
    // The parameter starts on, so one click at the centre of the 52 by 52 switch turns it off, and
    // the lamp must follow without being clicked.
    EXPECT_FALSE (ekkart.isOn ("On"));
    EXPECT_FALSE (panel.onLampButton->getToggleState());
    click (*panel.onLampButton, {24, 24});
    EXPECT_TRUE (ekkart.isOn ("On"));
    EXPECT_TRUE (panel.onSwitch->getToggleState());
    closeEditor (ekkart, editor);
}

// While on, the level is 0.33 + 0.67 x Reverb; while off it stays at 0.33 whatever Reverb is. The
// expected frames equal the level times 99 with the fraction dropped: 0.33 gives 32.67 and frame
// 32, 1.0 gives frame 99.
TEST (EkkartEditor, TheLedStripFollowsReverbWhileOnAndFallsToItsFloorWhenOff)
{
    EXPECT_FLOAT_EQ (Panel::ledLevelFor (1.0f, true), 1.0f);
    EXPECT_FLOAT_EQ (Panel::ledLevelFor (0.5f, false), 0.33f);
    EXPECT_EQ (Panel::ledFrameFor (Panel::ledLevelFor (0.0f, false)), 32);
    EXPECT_EQ (Panel::ledFrameFor (Panel::ledLevelFor (1.0f, true)), 99);

    Instance ekkart;
    ekkart.set ("Reverb", 0.4f);
    auto editor = openEditor<Editor> (ekkart);
    auto& panel = editor->mainPanel;
    ASSERT_EQ (panel.ledFrames.size(), 100);
    for (int i : {0, 32, 99})
        EXPECT_EQ (frameIndexOf (*panel.ledFrames[i]), i) << "led" << i;

    // Right after opening: the raw "Reverb" value picks the frame, and the strip fades in from 0.
    EXPECT_FLOAT_EQ (panel.getLedTarget(), 0.4f);
    // The scaled level would be 0.33 + 0.67 x 0.4 = 0.598, so a target of 0.4 shows that opening
    // skips the scaling.
    EXPECT_EQ (Panel::ledFrameFor (panel.getLedTarget()), 39);
    panel.createComponentSnapshot (panel.getLocalBounds());
    // One paint moves the opacity by a hundredth of the target: 0.4 / 100 = 0.004. The snapshot
    // above is that paint.
    EXPECT_NEAR (panel.getLedOpacity(), 0.004f, 1.0e-4f);

    ekkart.set ("On", 0.0f);
    EXPECT_FLOAT_EQ (panel.getLedTarget(), 0.33f);
    ekkart.set ("Reverb", 0.9f);
    EXPECT_FLOAT_EQ (panel.getLedTarget(), 0.33f) << "Reverb moved while off changes nothing";
    ekkart.set ("On", 1.0f);
    EXPECT_NEAR (panel.getLedTarget(), 0.33f + 0.67f * 0.9f, 1.0e-5f);
    EXPECT_EQ (Panel::ledFrameFor (panel.getLedTarget()), 92);
    closeEditor (ekkart, editor);
}

TEST (EkkartEditor, TheSnapshotShowsTheBackgroundTheLitStripAndAWindowOpens)
{
    Instance ekkart;
    // At 1.0 the raw opening target and the scaled level agree, so the strip shows frame 99 either
    // way.
    ekkart.set ("Reverb", 1.0f);
    auto editor = openEditor<Editor> (ekkart);
    auto& panel = editor->mainPanel;
    for (int i = 0; i < 100; ++i) // the strip's opacity reaches its target after 100 paints
        panel.createComponentSnapshot (panel.ledArea);

    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 735);
    EXPECT_EQ (snapshot.getHeight(), 435);
    EXPECT_TRUE (snapshot.getPixelAt (20, 420).isOpaque()) << "the background picture";
    writeTestSnapshot (snapshot, "ekkart-snapshots", "panel");

    // Frame 99 lights the whole bar: its right end differs from the dark end of frame 32.
    const auto lit = panel.createComponentSnapshot (panel.ledArea);
    ekkart.set ("On", 0.0f);
    for (int i = 0; i < 100; ++i)
        panel.createComponentSnapshot (panel.ledArea);
    const auto dark = panel.createComponentSnapshot (panel.ledArea);
    // The pixel compared is (388, 41) in the 400 by 82 strip area.
    EXPECT_NE (lit.getPixelAt (lit.getWidth() - 12, lit.getHeight() / 2),
               dark.getPixelAt (dark.getWidth() - 12, dark.getHeight() / 2));

    expectOpensInAWindow (*editor);
    closeEditor (ekkart, editor);
}

TEST (EkkartEditor, TheBackgroundNamesEveryControl)
{
    Instance ekkart;
    auto editor = openEditor<Editor> (ekkart);
    pumpMessages (10);
    writeEditorSnapshot (*editor, "EkkartEditor.png");
    expectPanelShowsItsNames (*editor, editor->mainPanel.background, EkkartBinaryData::panelTable,
                              juce::Colour (Editor::accentColour));
    closeEditor (ekkart, editor);
}

TEST (EkkartEditor, LimitsComeFromTheDesignSizeAndABadStoredSizeIsNotTaken)
{
    // The design size is asked of the product instead of repeated as numbers, so this check
    // follows it if it changes.
    expectEditorSizesFollowTheDesignSize<Editor, Instance> (designSizeOf<Instance>());
}
