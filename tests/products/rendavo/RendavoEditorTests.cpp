/*
 * Opens the editor on a live processor and checks its size limits, the layout of its panel, the
 * decade buttons and the drawn result. The panel keeps its design coordinates and is scaled by a
 * transform, so bounds and mouse positions are given in design units at any window size. Parameter
 * changes from other threads only raise a flag, which the panel's timer picks up; the tests call
 * that timer callback themselves.
 */
#include "RendavoInstance.h"

#include "RendavoPanelTable.h"

#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestMouse.h"

#include <gtest/gtest.h>

#include <thread>

using namespace rendavo;
using namespace rendavo::test;
namespace signals = orvane::test::signals;

namespace
{
// The ratio of 500 to 625 is the fixed 0.8 checked below.
const orvane::EditorSize design{500, 625};

/** Counts the change gestures a parameter reports. */
struct GestureCounter final : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    // Starts and ends are counted apart, so a gesture that is never closed shows as a difference
    // between the two.
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
    int begun = 0, ended = 0;
};
} // namespace

TEST (RendavoEditor, ScalesThePanelWithinItsLimitsAndReopensAtTheLastSize)
{
    orvane::test::expectEditorLimitsComeFromTheDesignSize<Editor, Instance> (design);
    orvane::test::expectBadStoredSizesKeepTheEditorUsable<Editor, Instance> (design);

    Instance rendavo;
    auto editor = orvane::test::openEditor<Editor> (rendavo);
    ASSERT_NE (editor, nullptr);
    auto* constrainer = editor->getConstrainer();
    // The limits are half and twice the design size. Half of 625 is 312.5, which becomes 312.
    EXPECT_EQ (constrainer->getMinimumWidth(), 250);
    EXPECT_EQ (constrainer->getMinimumHeight(), 312);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1000);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1250);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 0.8);

    editor->setSize (1000, 1250);
    // 1000 / 500 gives a scale of 2, while the panel's own bounds stay at the design size.
    EXPECT_FLOAT_EQ (editor->mainPanel.getTransform().mat00, 2.0f);
    EXPECT_EQ (editor->mainPanel.getBounds(), (juce::Rectangle<int>{0, 0, 500, 625}));
    EXPECT_EQ (static_cast<int> (rendavo.processor.getValueTreeState().state.getProperty ("Width")), 1000);

    juce::Rectangle<int> wanted (0, 0, 700, 700);
    // A square request as from dragging the bottom right corner: the last two flags stand for the
    // bottom and right edges. The result must return to 0.8, with a small tolerance for whole
    // pixels.
    constrainer->checkBounds (wanted, editor->getBounds(), {0, 0, 4000, 4000}, false, false, true, true);
    EXPECT_NEAR (static_cast<double> (wanted.getWidth()) / wanted.getHeight(), 0.8, 0.01);
    orvane::test::closeEditor (rendavo, editor);
}

TEST (RendavoEditor, ThePanelPlacesItsControlsWhereTheDesignHasThem)
{
    Instance rendavo;
    auto editor = orvane::test::openEditor<Editor> (rendavo);
    auto& panel = editor->mainPanel;
    struct Row
    {
        // Bounds are relative to the component's parent and unscaled, so they can be compared with
        // the design directly.
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    // clang-format off
    const Row rows[]{
        {&panel.bypassButton, {66, 94, 47, 47}},       {&panel.autoGainButton, {324, 94, 47, 47}},
        {&panel.inGainKnob, {107, 182, 92, 92}},       {&panel.outGainKnob, {302, 182, 92, 92}},
        {&panel.compressorMixKnob, {205, 232, 92, 92}}, {&panel.decadeComponent, {186, 330, 129, 181}},
        {&panel.presetBox, {86, 52, 337, 25}},         {&panel.inputMeter, {30, 178, 7, 277}},
        {&panel.outputMeter, {466, 178, 7, 277}},      {&panel.noiseKnob, {344, 564, 46, 46}},
        {&panel.blendKnob, {109, 564, 46, 46}},
    };
    // clang-format on
    for (const auto& row : rows)
        EXPECT_EQ (row.component->getBounds(), row.bounds) << row.component->getName();
    EXPECT_EQ (panel.inGainKnob.getStyle().drawing, orvane::RotaryKnob::Drawing::filmStrip);
    EXPECT_EQ (panel.noiseKnob.getStyle().drawing, orvane::RotaryKnob::Drawing::vectorArc);
    EXPECT_TRUE (panel.bypassButton.isBound());
    EXPECT_TRUE (panel.isTimerRunning());
    // In milliseconds, about 60 ticks a second.
    EXPECT_EQ (panel.getTimerInterval(), 16);
    EXPECT_EQ (editor->customLookAndFeel.accentColour, juce::Colour (0xFF4169E1));
    orvane::test::closeEditor (rendavo, editor);
}

TEST (RendavoEditor, TheDecadeButtonsChooseTheirDecadeInOneGestureAndFollowAutomation)
{
    Instance rendavo;
    auto editor = orvane::test::openEditor<Editor> (rendavo);
    auto& decades = editor->mainPanel.decadeComponent;
    auto& parameter = rendavo.parameter ("DecadeSelection");
    GestureCounter gestures;
    parameter.addListener (&gestures);

    struct Press
    {
        // Relative to the decade component, not to the panel.
        juce::Point<float> at;
        int decade; // -1: nothing changes
    };
    for (const auto& press : {Press{{60, 70}, 1}, Press{{60, 20}, -1}, Press{{120, 100}, -1}, Press{{21, 28}, 0},
                              Press{{110, 157}, 3}, Press{{30, 92}, 2}, Press{{30, 158}, -1}})
    {
        // Taken before each press, so that a press beside the buttons is compared with the decade
        // chosen by the presses before it.
        const auto before = rendavo.plain ("DecadeSelection");
        decades.mouseDown (orvane::test::mouseEventAt (decades, press.at, juce::ModifierKeys::leftButtonModifier, 1));
        EXPECT_EQ (rendavo.plain ("DecadeSelection"), press.decade < 0 ? before : static_cast<float> (press.decade))
            << press.at.x << ", " << press.at.y;
    }
    // Four of the seven presses hit a button, and each gives exactly one gesture. The three misses
    // must not open one.
    EXPECT_EQ (gestures.begun, 4);
    EXPECT_EQ (gestures.ended, 4);
    // The counter is destroyed before the processor, so it must not stay registered.
    parameter.removeListener (&gestures);

    // A host change from another thread shows at the panel's next tick, without a mouse.
    rendavo.settle();
    // One tick first, so that the flag checked below is raised by the host thread and not left
    // over from the presses.
    editor->mainPanel.timerCallback();
    std::thread host ([&] { parameter.setValueNotifyingHost (parameter.convertTo0to1 (0.0f)); });
    host.join();
    EXPECT_TRUE (decades.changedElsewhere.load());
    editor->mainPanel.timerCallback();
    EXPECT_FALSE (decades.changedElsewhere.load());
    // The component is drawn only after the tick, which has taken over the change to decade 0.
    const auto snapshot = decades.createComponentSnapshot (decades.getLocalBounds());
    // The lit button's colour carries its decade; the 50's button is the top band.
    orvane::test::expectFrameMarkerAt (snapshot, 30, 40, 0);
    rendavo.settle();
    orvane::test::closeEditor (rendavo, editor);
}

TEST (RendavoEditor, TheSnapshotNamesEveryControlShowsTheKnobFramesAndAWindowOpens)
{
    Instance rendavo;
    rendavo.set ("InGain", 0.25f);
    rendavo.set ("CompressorMix", 1.0f);
    rendavo.setPlain ("DecadeSelection", 2.0f);
    rendavo.settle();
    rendavo.prepare();
    auto buffer = signals::make (2, 40 * Instance::block);
    signals::sine (buffer, 220.0, Instance::rate, 0.5f);
    rendavo.run (buffer);

    auto editor = orvane::test::openEditor<Editor> (rendavo);
    orvane::test::pumpMessages (20);
    const auto snapshot = orvane::test::writeEditorSnapshot (*editor, "RendavoEditor.png");
    EXPECT_EQ (snapshot.getWidth(), 500);
    EXPECT_EQ (snapshot.getHeight(), 625);
    EXPECT_TRUE (snapshot.getPixelAt (250, 10).isOpaque());
    orvane::test::expectPanelShowsItsNames (*editor, editor->mainPanel.background, RendavoBinaryData::panelTable,
                                            juce::Colour (0xFF4169E1));

    // Film-strip knobs show frame int (120 x value) at their centres; the decade frame its lit button.
    const auto centreOf = [] (const char* key) { return RendavoPanel::layout().find (key)->bounds.getCentre(); };
    // The frame is 120 times the normalised value: 0.25 gives 30 and 1.0 gives 120. OutGain was
    // not touched and shows 60, the middle of its range. The layout's positions fit the snapshot
    // because the editor opens at the design size.
    orvane::test::expectFrameMarkerAt (snapshot, centreOf ("InGain").x, centreOf ("InGain").y, 30);
    orvane::test::expectFrameMarkerAt (snapshot, centreOf ("CompressorMix").x, centreOf ("CompressorMix").y, 120);
    orvane::test::expectFrameMarkerAt (snapshot, centreOf ("OutGain").x, centreOf ("OutGain").y, 60);
    // The decade component starts at (186, 330), and the point (30, 100) inside it lies on the
    // button of decade 2.
    orvane::test::expectFrameMarkerAt (snapshot, 186 + 30, 330 + 100, 2);

    orvane::test::expectOpensInAWindow (*editor);
    orvane::test::closeEditor (rendavo, editor);
}
