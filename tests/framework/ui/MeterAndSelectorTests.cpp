/*
 * Drives the level meter, mode selector, panels and options window through snapshots and synthetic
 * mouse events, then compares the state they expose and some of the pixels they draw. Levels reach
 * the meters through pointers to atomics, so a test changes an atomic and paints again to see the
 * effect. A meter's ramp advances by paint, not by clock time, which makes the number of paintOnce
 * calls part of an expected value. Changes announced through the message loop, such as host
 * automation or a press in the options window, need the loop pumped before they are checked.
 */
#include "framework/ui/kit/CtrlClickFlag.h"
#include "framework/ui/kit/ModeSelector.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/VUMeter.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

using namespace orvane;
using namespace orvane::uitest;
using orvane::test::pumpMessages;
using orvane::test::pumpUntil;

namespace
{
// Backing store for a panel's six meter values. sources() hands out addresses inside this object,
// so it has to outlive any panel built from them and must not be moved meanwhile. The order of the
// addresses is the order of the fields in PanelMeterSources; values[2], for example, is the level
// behind the input readout.
struct Levels
{
    std::array<std::atomic<float>, 6> values{};
    PanelMeterSources sources() const
    {
        return {&values[0], &values[1], &values[2], &values[3], &values[4], &values[5]};
    }
};

/** Paints the meter once, headless. */
void paintOnce (VUMeter& meter)
{
    // The returned image is thrown away: what counts is that the snapshot runs the paint code,
    // which moves the ramp on by one step and refreshes what getLastView() returns. No window is
    // needed for that.
    meter.createComponentSnapshot (meter.getLocalBounds());
}

// The left button is included because this stands for a normal press with Ctrl held, not for the
// modifier key alone.
const auto ctrlPress = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
} // namespace

TEST (LevelMeter, BarsStartFullFallToSilenceAndSettleOnTheSecondPaint)
{
    registerUiResources();
    std::atomic<float> left{0.0f}, right{0.0f};
    VUMeter meter (&left, &right);
    meter.setBounds (0, 0, 10, 90);

    // The bar is 0.4 of the 10 pixel width. The second bar starts at a factor of the space one bar
    // leaves free, here 0.95 * (10 - 4) = 5.7, so that factor is not a fraction of the whole
    // width.
    EXPECT_FLOAT_EQ (meter.getBarWidth(), 4.0f);
    EXPECT_FLOAT_EQ (meter.getSecondBarX(), 5.7f);

    paintOnce (meter);
    // The default ramp takes two paints, so the first one lands midway between the start and the
    // silent floor: (100 + -120) / 2 = -10.
    EXPECT_FLOAT_EQ (meter.getLastView()[0].displayedDb, -10.0f); // a ramp from +100 dB
    paintOnce (meter);
    EXPECT_FLOAT_EQ (meter.getLastView()[0].displayedDb, -120.0f);
    // barTop is measured downwards from the top edge, so a top equal to the height of 90 means an
    // empty bar.
    EXPECT_FLOAT_EQ (meter.getLastView()[0].barTop, 90.0f);

    struct Case
    {
        float level, top;
    };
    // The 90 pixels span 60 dB, or 1.5 pixels per dB. A level of 0.1 is -20 dB and gives a top of
    // 20 * 1.5 = 30; 0.001 is -60 dB and reaches the bottom. Gain 2 is about +6 dB and is held at
    // the top edge, while a negative level counts as silence.
    for (const auto& c :
         {Case{1.0f, 0.0f}, Case{2.0f, 0.0f}, Case{0.1f, 30.0f}, Case{0.001f, 90.0f}, Case{-1.0f, 90.0f}})
    {
        left = c.level;
        right = c.level;
        // Two paints finish the ramp, so each case is compared at its target and the next one
        // starts from a settled bar.
        paintOnce (meter);
        paintOnce (meter);
        EXPECT_NEAR (meter.getLastView()[0].barTop, c.top, 1.0e-3f) << c.level;
        EXPECT_NEAR (meter.getLastView()[1].barTop, c.top, 1.0e-3f) << c.level;
    }

    // A new level is halfway after one paint; repeating it does not restart the ramp.
    left = 1.0f;
    // Both paints are needed to settle at 0 dB; otherwise the halfway value below would start from
    // somewhere else.
    paintOnce (meter);
    paintOnce (meter);
    left = 0.001f; // -60 dB
    paintOnce (meter);
    // Halfway from 0 to -60 dB. If the second paint began a new ramp from here, it would reach
    // only -45 dB instead of -60.
    EXPECT_NEAR (meter.getLastView()[0].displayedDb, -30.0f, 1.0e-3f);
    paintOnce (meter);
    EXPECT_NEAR (meter.getLastView()[0].displayedDb, -60.0f, 1.0e-3f);
    // The left value is also published in an atomic, which has to agree with the view once the
    // ramp has ended.
    EXPECT_NEAR (meter.displayedLeftDb.load(), -60.0f, 1.0e-3f);
}

TEST (LevelMeter, BallisticsAndGeometryAreSettable)
{
    std::atomic<float> left{0.0f}, right{0.0f};
    VUMeter meter (&left, &right);
    meter.barWidthFactor = 0.37f;
    meter.secondBarFactor = 0.91f;
    // The ramp starts on the floor of -100 dB and takes five paints, so a silent bar has no
    // distance to travel.
    meter.setBallistics ({-100.0f, -100.0f, 5});
    meter.setBounds (0, 0, 100, 60);
    // One bar takes 0.37 * 100 = 37 pixels, which leaves 63 for the factor to act on: 0.91 * 63 =
    // 57.33.
    EXPECT_FLOAT_EQ (meter.getSecondBarX(), 0.91f * 63.0f);

    left = 1.0f;
    paintOnce (meter);
    // The target is 0 dB, so the first of five equal steps covers 100 / 5 = 20 dB, from -100 to
    // -80.
    EXPECT_NEAR (meter.getLastView()[0].displayedDb, -80.0f, 1.0e-3f); // a fifth of the way per paint
    EXPECT_FLOAT_EQ (meter.getLastView()[1].displayedDb, -100.0f);

    meter.setDisplayedLevelsDb (-100.0f);
    EXPECT_FLOAT_EQ (meter.levelToDb (0.0f), -100.0f);
    // 1e-9 would be -180 dB by the logarithm; the result is held at the floor set by
    // setBallistics, just as zero is.
    EXPECT_FLOAT_EQ (meter.levelToDb (1.0e-9f), -100.0f);
}

// In film strip mode the atomics carry decibels of gain reduction rather than linear gain, and the
// frame follows at the first paint, without a ramp.
TEST (LevelMeter, TheFilmStripShowsTheFrameOfTheGainReduction)
{
    registerUiResources();
    std::atomic<float> left{0.0f}, right{0.0f};
    VUMeter meter (&left, &right);
    meter.useFilmStrip = true;
    meter.setBounds (0, 0, 20, 99);

    struct Case
    {
        float db;
        int frame;
    };
    // The 60 dB range is spread over frames 0 to 18, which is 0.3 frames per dB: -10 dB gives
    // frame 3 and -30 dB frame 9. Positive values stay on frame 0, and anything below -60 dB stays
    // on frame 18.
    for (const auto& c :
         {Case{0.0f, 0}, Case{3.0f, 0}, Case{-10.0f, 3}, Case{-30.0f, 9}, Case{-60.0f, 18}, Case{-90.0f, 18}})
        EXPECT_EQ (meter.filmStripFrameFor (c.db), c.frame) << c.db;

    left = -30.0f;
    right = -60.0f;
    const auto image = meter.createComponentSnapshot (meter.getLocalBounds());
    EXPECT_EQ (meter.getLastView()[0].frame, 9);
    EXPECT_EQ (meter.getLastView()[1].frame, 18);
    // The red value read back equals the frame number, so the pixel shows which frame was really
    // drawn, not just which one was chosen.
    EXPECT_EQ (image.getPixelAt (10, 50).getRed(), 18); // channel 2's frame is drawn last, from x 4

    meter.stripRangeDb = 0.0f; // no range: the first frame, no division by zero
    EXPECT_EQ (meter.filmStripFrameFor (-30.0f), 0);

    // Without a strip nothing is drawn; without a hit area clicks pass through.
    meter.filmStrip = {};
    // The range is restored first, so that the empty picture below is due to the missing strip and
    // not to the zero range.
    meter.stripRangeDb = 60.0f;
    EXPECT_EQ (countVisiblePixels (meter.createComponentSnapshot (meter.getLocalBounds())), 0);
    EXPECT_FALSE (meter.hitTest (5, 5));
    EXPECT_EQ (meter.getComponentAt (5, 5), nullptr);
}

// Layout comes before use: the click regions and source slices exist only after layoutRegions().
// Each accepted press is then expected to be one complete gesture on the parameter.
TEST (ModeSelectorTest, ClickRegionsSplitTheBoundsAndSelectChoicesAsGestures)
{
    PresetFixture fixture;
    ModeSelector selector (fixture.state, "mode_test", "Mode");
    selector.setBounds (0, 0, 21, 10);
    // JUCE's getComponentAt() does not find a hidden component. Without this line the last check
    // would pass whatever the hit area was.
    selector.setVisible (true);
    EXPECT_EQ (selector.getComponentID(), "Mode");

    // Not laid out yet: presses do nothing and nothing is drawn.
    selector.mouseDown (mouseEvent (selector, {15, 5}));
    EXPECT_EQ (selector.getCurrentIndex(), 0);
    EXPECT_EQ (countVisiblePixels (selector.createComponentSnapshot (selector.getLocalBounds())), 0);

    selector.layoutRegions();
    // The list holds one entry more than there are positions, and the extra last one is empty. The
    // same holds for three positions, which give four regions.
    ASSERT_EQ (selector.clickRegions.size(), 3u);
    EXPECT_EQ (selector.clickRegions[0], juce::Rectangle<int> (0, 0, 10, 10));
    EXPECT_EQ (selector.clickRegions[1], juce::Rectangle<int> (10, 0, 11, 10)); // odd width: the right is wider
    EXPECT_TRUE (selector.clickRegions[2].isEmpty());
    // Slices are measured in the pixels of the image, stacked downwards, so the width is 20
    // although the selector is 21 wide.
    EXPECT_EQ (selector.sourceRects[1], juce::Rectangle<float> (0.0f, 10.0f, 20.0f, 10.0f));

    // Attached after the presses above, so the counts below cover only the two presses that
    // follow.
    GestureCounter gestures (*selector.getParameter());
    selector.mouseDown (mouseEvent (selector, {15, 5}));
    EXPECT_EQ (selector.getCurrentIndex(), 1);
    selector.mouseDown (mouseEvent (selector, {15, 5})); // the same position notifies again
    EXPECT_EQ (gestures.changes, 2);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);

    // With Ctrl held, a press on the first region leaves the index at 1. The plain press at the
    // same point then selects 0, which proves that the point itself was valid.
    selector.mouseDown (mouseEvent (selector, {3, 5}, ctrlPress));
    EXPECT_EQ (selector.getCurrentIndex(), 1);
    selector.mouseDown (mouseEvent (selector, {3, 5}));
    EXPECT_EQ (selector.getCurrentIndex(), 0);

    // A narrowed hit area refuses the mouse elsewhere.
    selector.hitArea = {0, 0, 5, 10};
    EXPECT_EQ (selector.getComponentAt (15, 5), nullptr);
}

// The drawn slice follows the parameter whoever changes it, so the picture is compared after a
// change made outside the selector.
TEST (ModeSelectorTest, TheSliceOfTheCurrentChoiceIsDrawnAfterAnyChange)
{
    PresetFixture fixture;
    ModeSelector selector (fixture.state, "mode_test", "Mode");
    selector.setBounds (0, 0, 20, 10);
    selector.layoutRegions();

    EXPECT_EQ (selector.createComponentSnapshot (selector.getLocalBounds()).getPixelAt (10, 5), juce::Colours::red);

    // An automation change from another thread reaches the drawing through the message thread.
    std::thread host ([&] { fixture.state.getParameter ("Mode")->setValueNotifyingHost (1.0f); });
    // Joining first guarantees that the parameter has changed before the loop is pumped; otherwise
    // the snapshot could be taken too early.
    host.join();
    pumpMessages (30);
    EXPECT_EQ (selector.createComponentSnapshot (selector.getLocalBounds()).getPixelAt (10, 5), juce::Colours::blue);

    // A missing image draws nothing while clicks still select.
    ModeSelector blind (fixture.state, "no_such_image", "Mode");
    blind.setBounds (0, 0, 20, 10);
    blind.layoutRegions();
    EXPECT_TRUE (blind.sourceRects[0].isEmpty());
    blind.mouseDown (mouseEvent (blind, {2, 5}));
    // The host change above left the shared parameter at its top value, so 0 can only come from
    // this press.
    EXPECT_EQ (blind.getCurrentIndex(), 0);
}

// Covers the options that switch off the Ctrl check, the hit area and the component ID, along with
// layouts of three positions across and down.
TEST (ModeSelectorTest, OtherFormsSplitIntoMorePositionsOrVertically)
{
    PresetFixture fixture;
    ModeSelector::Options kalvoForm;
    kalvoForm.ignoreCtrlPress = false;
    kalvoForm.useHitArea = false;
    kalvoForm.identifyAndPoint = false;
    ModeSelector selector (fixture.state, "mode3_test.png", "Voicing", kalvoForm);
    selector.setBounds (0, 0, 11, 30);
    EXPECT_TRUE (selector.getComponentID().isEmpty());

    selector.layoutRegions (3);
    ASSERT_EQ (selector.clickRegions.size(), 4u);
    // Each edge is the position times the width, divided by 3 and rounded down: 0, 3, 7 and 11.
    // The widths are therefore 3, 4 and 4, with no gap and no pixel left over.
    EXPECT_EQ (selector.clickRegions[0].getWidth(), 3);
    EXPECT_EQ (selector.clickRegions[1].getWidth(), 4);
    EXPECT_EQ (selector.clickRegions[2], juce::Rectangle<int> (7, 0, 4, 30));
    EXPECT_FLOAT_EQ (selector.sourceRects[2].getY(), 20.0f);

    selector.mouseDown (mouseEvent (selector, {9, 5}, ctrlPress)); // this form has no Ctrl check
    EXPECT_EQ (selector.getCurrentIndex(), 2);
    EXPECT_EQ (selector.createComponentSnapshot (selector.getLocalBounds()).getPixelAt (5, 15), juce::Colours::blue);

    // A second call replaces the earlier regions instead of adding to them: region 1 is now the
    // middle third of the 30 pixel height, and y = 12 falls inside it.
    selector.layoutRegions (3, ModeSelector::Direction::vertical);
    EXPECT_EQ (selector.clickRegions[1], juce::Rectangle<int> (0, 10, 11, 10));
    selector.mouseDown (mouseEvent (selector, {5, 12}));
    EXPECT_EQ (selector.getCurrentIndex(), 1);
}

TEST (Panels, TheLevelReadoutShowsDecibelsAboveMinus97)
{
    struct Case
    {
        float level;
        const char* text;
    };
    // The text is 20 * log10 of the level with one decimal. 1.5e-5 is -96.48 dB and still shown,
    // while 1e-5 is -100 dB and gives an empty text, as zero and negative levels do.
    for (const auto& c : {Case{0.5f, "-6.0 dB"}, Case{1.0f, "0.0 dB"}, Case{2.0f, "6.0 dB"}, Case{0.0f, ""},
                          Case{-0.5f, ""}, Case{1.0e-5f, ""}, Case{1.5e-5f, "-96.5 dB"}})
        EXPECT_EQ (levelReadoutText (c.level), c.text) << c.level;

    // A panel's offset moves the shown value, and the -97 dB limit applies to the sum.
    EXPECT_EQ (levelReadoutText (1.0f, 3.0f), "3.0 dB");
    // 0.001 is -60 dB, and the offset of 3 makes it -57. Silence stays empty whatever the offset
    // is.
    EXPECT_EQ (levelReadoutText (0.001f, 3.0f), "-57.0 dB");
    EXPECT_EQ (levelReadoutText (1.5e-5f, 3.0f), "-93.5 dB");
    EXPECT_EQ (levelReadoutText (0.0f, 3.0f), "");
}

TEST (Panels, TheGenericPanelPlacesItsMetersAndReadouts)
{
    registerUiResources();
    Levels levels;
    GenericPanel panel (levels.sources());
    panel.setSize (500, 625);

    // The meters end at y = 99 + 445 = 544, and the readouts begin one pixel below at 545. Each
    // readout is wider than its meter, 40 against 14 pixels, so a change to one has to leave room
    // for the other.
    EXPECT_EQ (panel.inputMeter.getBounds(), juce::Rectangle<int> (14, 99, 14, 445));
    EXPECT_EQ (panel.outputMeter.getBounds(), juce::Rectangle<int> (473, 99, 14, 445));
    EXPECT_EQ (panel.inputReadoutArea, juce::Rectangle<int> (3, 545, 40, 19));
    EXPECT_EQ (panel.outputReadoutArea, juce::Rectangle<int> (459, 545, 40, 19));
    EXPECT_EQ (panel.inputMeter.topColour, juce::Colour (0xFFFFFFFF));
    EXPECT_FLOAT_EQ (panel.outputMeter.cornerSize, 1.0f);
    EXPECT_TRUE (panel.inputMeter.isVisible());

    // The main panel prepares everything but shows nothing itself.
    struct Panel : OrvaneMainPanel
    {
        using OrvaneMainPanel::OrvaneMainPanel;
        // An empty callback keeps timer work out of these checks, which look only at the state
        // after construction.
        void timerCallback() override {}
    };
    std::atomic<bool> mono{true};
    Panel main ({nullptr, levels.sources(), &mono, nullptr});
    EXPECT_EQ (main.getNumChildComponents(), 0);
    // Written after the panel was built, so the meter has to read the live atomic and not a value
    // taken in the constructor.
    levels.values[2] = 0.25f;
    EXPECT_FLOAT_EQ (main.inputMeter.getReadoutLevel(), 0.25f);
    EXPECT_TRUE (main.optionsButton.getTriggeredOnMouseDown());
    EXPECT_TRUE (main.monoInput->load());

    // A plug-in object's meter values feed the panel's meters in the record's order.
    MeterValues input, output;
    // Both records are declared before the panel that points into them, so they are destroyed
    // after it.
    input.level = 0.5f;
    output.level = 0.125f;
    Panel onPlugin ({nullptr, PanelMeterSources::from (input, output), nullptr, nullptr});
    EXPECT_FLOAT_EQ (onPlugin.inputMeter.getReadoutLevel(), 0.5f);
    EXPECT_FLOAT_EQ (onPlugin.outputMeter.getReadoutLevel(), 0.125f);
    // Comparing addresses shows that the panel refers to the plug-in's own value and not to a
    // copy.
    EXPECT_EQ (onPlugin.meterSources.outputRight, &output.right);
}

TEST (Panels, TheOptionsWindowHighlightsRowsAndReportsAPress)
{
    registerUiResources();
    bool alternate = false;
    // The window keeps a reference to the flag: changing the local variable further down alters
    // the next paint without any call to the window.
    OptionsWindow window (alternate);
    window.setBounds (0, 0, 40, 110);
    window.setVisible (true);

    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } listener;
    window.addChangeListener (&listener);

    // The pairs sit on both sides of each row edge. Row 2 covers y = 48 to 80, so 47 still belongs
    // to row 1 and 81 already to row 3.
    for (const auto& [y, row] :
         {std::pair{30, 1}, std::pair{47, 1}, std::pair{48, 2}, std::pair{80, 2}, std::pair{81, 3}})
    {
        window.mouseMove (mouseEvent (window, {5, y}));
        EXPECT_EQ (window.hoveredRow, row) << y;
    }
    EXPECT_EQ (window.createComponentSnapshot (window.getLocalBounds()).getPixelAt (5, 50), juce::Colours::purple);
    alternate = true;
    EXPECT_EQ (window.createComponentSnapshot (window.getLocalBounds()).getPixelAt (5, 50), juce::Colours::yellow);

    window.mouseDown (mouseEvent (window, {5, 90}));
    EXPECT_FALSE (window.isVisible());
    // The press hides the window within the call, but a ChangeBroadcaster delivers its message
    // later through the message loop, so the count has to be waited for.
    pumpUntil ([&] { return listener.calls > 0; }, 500);
    EXPECT_EQ (listener.calls, 1);

    window.setVisible (true);
    window.mouseExit (mouseEvent (window, {50, 50}));
    EXPECT_FALSE (window.isVisible());
    // Leaving the window also puts the highlight back to row 1, whichever row was hovered last.
    EXPECT_EQ (window.hoveredRow, 1);
    // The listener is declared after the window and so is destroyed first; removing it keeps the
    // window from holding a dead pointer.
    window.removeChangeListener (&listener);
}

TEST (LevelMeter, HorizontalBarsAreCutShortByTheWholeDecibelsBelowFullScale)
{
    registerUiResources();
    std::atomic<float> left{1.0f}, right{0.0f};
    VUMeter meter (&left, &right);
    meter.horizontalBars = true;
    // In this form the ramp runs on decibels below full scale, so a start of 100 means -100 dB,
    // not +100. One of five steps towards 0 leaves 80 below.
    meter.setBallistics ({-100.0f, 100.0f, 5});
    meter.setBounds (0, 0, 144, 14);

    // From 100 dB below, a 5-paint ramp: full width for the left bar, nothing for the right one.
    paintOnce (meter);
    EXPECT_FLOAT_EQ (meter.getLastView()[0].displayedDb, -80.0f);
    for (int i = 0; i < 4; ++i)
        paintOnce (meter);
    EXPECT_FLOAT_EQ (meter.getLastView()[0].displayedDb, 0.0f);
    EXPECT_FLOAT_EQ (meter.getLastView()[1].displayedDb, -100.0f);

    // Targets are whole dB: 0.5 (-6.02 dB) reads 6 below.
    left = 0.5f;
    for (int i = 0; i < 5; ++i)
        paintOnce (meter);
    EXPECT_FLOAT_EQ (meter.getLastView()[0].displayedDb, -6.0f);
}

TEST (LevelMeter, WholeDecibelBarsSinkBelowTheTopAndABadLevelReadsAsTheFloor)
{
    registerUiResources();
    // NaN compares false with everything, so a plain test for levels at or below zero would let it
    // through. It has to end on the -100 dB floor like silence.
    std::atomic<float> left{0.1f}, right{std::numeric_limits<float>::quiet_NaN()};
    VUMeter meter (&left, &right);
    meter.wholeDbBars = true;
    meter.topColour = juce::Colours::white;
    meter.barWidthFactor = 0.37f;
    meter.secondBarFactor = 1.0f;
    meter.setBallistics ({-100.0f, 100.0f, 5});
    meter.setBounds (0, 0, 40, 200);

    // -20 dB sinks the left bar by a fifth once the five-paint ramp from 100 below has run.
    for (int i = 0; i < 5; ++i)
        paintOnce (meter);
    EXPECT_FLOAT_EQ (meter.getLastView()[0].displayedDb, -20.0f);
    // The 200 pixels span 100 dB, so 20 dB below full scale lowers the top by 20 / 100 * 200 = 40
    // pixels.
    EXPECT_FLOAT_EQ (meter.getLastView()[0].barTop, 40.0f);
    EXPECT_FLOAT_EQ (meter.getLastView()[1].displayedDb, -100.0f);
    EXPECT_FLOAT_EQ (meter.getLastView()[1].barTop, 200.0f);

    const auto image = meter.createComponentSnapshot (meter.getLocalBounds());
    // A bar is 0.37 * 40 = 14.8 pixels wide and the right one starts at 25.2, so x = 5 and x = 35
    // each fall well inside one bar. The extra snapshot changes nothing, because the ramp has
    // ended.
    EXPECT_EQ (image.getPixelAt (5, 100).getAlpha(), 255) << "inside the left bar";
    EXPECT_EQ (image.getPixelAt (5, 20).getAlpha(), 0) << "above the left bar";
    EXPECT_EQ (image.getPixelAt (35, 100).getAlpha(), 0) << "the right bar is empty";
}

TEST (LevelMeter, OutlinedSolidBarsShowTheirWholeHeightWhenSilent)
{
    registerUiResources();
    std::atomic<float> left{0.0f}, right{1.0f};
    VUMeter meter (&left, &right);
    meter.solidBars = true;
    meter.topColour = meter.outlineColour = juce::Colours::white;
    meter.barWidthFactor = 0.37f;
    meter.secondBarFactor = 1.0f;
    // With zero ramp paints the bars reach their levels at the first paint, so a single snapshot
    // is enough.
    meter.setBallistics ({-120.0f, -120.0f, 0});
    meter.setBounds (0, 0, 41, 200);

    const auto image = meter.createComponentSnapshot (meter.getLocalBounds());
    EXPECT_GT (image.getPixelAt (1, 100).getAlpha(), 0) << "the silent bar's outline";
    // The left bar covers x = 0 to about 15: x = 1 meets its outline, and x = 7 its hollow middle.
    EXPECT_EQ (image.getPixelAt (7, 100).getAlpha(), 0) << "inside the silent bar's outline";
    EXPECT_EQ (image.getPixelAt (33, 100).getAlpha(), 255) << "the full bar, one solid colour";
    // Equal pixels at two heights rule out a gradient along the bar.
    EXPECT_EQ (image.getPixelAt (33, 100), image.getPixelAt (33, 190));
}
