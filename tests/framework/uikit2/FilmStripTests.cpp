/*
 * Tests the widgets drawn from film strips and pictures: the cutting of strips into frames, rotary
 * knobs, toggling lamps, trigger buttons and the areas that react to the mouse. Widgets are bound
 * to a KitProcessor by parameter id. A typical check sets a parameter, renders the widget into an
 * image and reads the pixel in its centre, whose colour identifies the frame or picture. Other
 * tests call the geometry functions directly and compare exact rectangles, or send mouse events to
 * the widget without a window.
 */
#include "KitTestSupport.h"

#include "framework/ui/filmstrip/FilmStrip.h"
#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/filmstrip/RotaryKnob.h"
#include "framework/ui/filmstrip/TriggerButton.h"
#include "framework/ui/kit/CtrlClickFlag.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace
{
// The processor is constructed before SetUp registers the pictures, and the widgets are made after
// it, in the test bodies. Being local there, they are destroyed before the processor they are
// bound to.
struct FilmStripWidgets : ::testing::Test
{
    void SetUp() override { registerKitResources(); }
    KitProcessor processor;
};

// Renders anew on each call and so shows the widget's current state. Where nothing was painted the
// colour is transparent.
juce::Colour centreColour (juce::Component& component)
{
    const auto image = snapshotOf (component);
    return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
}

bool anyPainted (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;
    return false;
}
} // namespace

TEST_F (FilmStripWidgets, FramesForAPositionFollowEachWayOfCuttingAStrip)
{
    struct Case
    {
        const char* what;
        FilmStrip strip;
        double position;
        int frame;
        juce::Rectangle<int> source;
    };

    // "Knob": 40 px frames, 101 of them, 7 spare rows; "Strip121": 30 x 3630.
    const auto knob = FilmStrip::fromResource ("Knob");
    const auto fixed = FilmStrip::fromResource ("Strip121", 121);
    const auto fromFirst = FilmStrip::fromResource ("Strip121", 121, 1);
    const auto tall = FilmStrip::fromResource ("Strip121", 121, 0, false);
    // Frames are truncated, not rounded: 0.57f as a double times 100 is just below 57 and gives
    // 56, while a product in float would round up to 57. The strip read from frame 1 fits position
    // x 120 + 1, which makes 61 in the middle and is held at the last frame, 120, at the end.
    // Positions past 1 stop at the last frame, and NaN gives the first.
    const Case cases[] = {
        {"square, start", knob, 0.0, 0, {0, 0, 40, 40}},
        {"square, end", knob, 1.0, 100, {0, 4000, 40, 40}},
        {"square, middle", knob, 0.5, 50, {0, 2000, 40, 40}},
        {"square, truncated in double", knob, (double)0.57f, 56, {0, 2240, 40, 40}},
        {"square, past the end", knob, 1.7, 100, {0, 4000, 40, 40}},
        {"square, NaN", knob, std::numeric_limits<double>::quiet_NaN(), 0, {0, 0, 40, 40}},
        {"121 fixed, end", fixed, 1.0, 120, {0, 3600, 30, 30}},
        {"121 from frame 1, start", fromFirst, 0.0, 1, {0, 30, 30, 30}},
        {"121 from frame 1, end", fromFirst, 1.0, 120, {0, 3600, 30, 30}},
        {"121 from frame 1, middle", fromFirst, 0.5, 61, {0, 1830, 30, 30}},
        {"frame-height source", tall, 0.25, 30, {0, 900, 30, 30}},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.strip.frameIndexFor (c.position), c.frame) << c.what;
        EXPECT_EQ (c.strip.sourceFor (c.position), c.source) << c.what;
    }

    EXPECT_EQ (knob.getNumFrames(), 101); // the spare rows are ignored
    EXPECT_EQ (FilmStrip().getNumFrames(), 0);
    EXPECT_FALSE (FilmStrip::fromResource ("Missing").isDrawable());
    // Ten rows are less than one square frame of width 30, but an image that exists still counts
    // as one frame.
    EXPECT_EQ (FilmStrip (juce::Image (juce::Image::ARGB, 30, 10, true)).getNumFrames(), 1);
    EXPECT_EQ (FilmStrip::frameCountFromTable ("silverKnob"), 91);
    EXPECT_EQ (FilmStrip::frameCountFromTable ("not a strip"), 0);
}

TEST_F (FilmStripWidgets, FilmStripKnobDrawsTheFrameOfItsParameter)
{
    RotaryKnob knob (processor.state, "Mix", RotaryKnob::filmStripMode);
    knob.setSize (40, 40);
    EXPECT_TRUE (knob.isBound());
    EXPECT_EQ (knob.getStyle().imageName, "Knob");

    // A strip of 101 frames has 100 steps, so 0.25 selects frame 25 and 1.0 the last, frame 100.
    const std::pair<float, int> positions[] = {{0.0f, 0}, {0.5f, 50}, {1.0f, 100}, {0.25f, 25}};
    for (const auto& [mix, frame] : positions)
    {
        processor.setPlain ("Mix", mix);
        // The test waits for nothing after setPlain, so the knob has to hold the new value by the
        // time that call returns.
        EXPECT_FLOAT_EQ ((float)knob.getValue(), mix);
        EXPECT_EQ (frameOfColour (centreColour (knob)), frame) << mix;
    }
    saveSnapshot (snapshotOf (knob), "RotaryKnob_filmStrip");
}

TEST_F (FilmStripWidgets, VectorKnobDrawsAnArcFromTheStartAngleOnly)
{
    RotaryKnob knob (processor.state, "Mix", 0);
    knob.setSize (60, 60);
    EXPECT_EQ (knob.getStyle().drawing, RotaryKnob::Drawing::vectorArc);

    // At the start angle the arc has no length, and this style draws no track beneath it, so the
    // image stays fully transparent.
    processor.setPlain ("Mix", 0.0f);
    EXPECT_FALSE (anyPainted (snapshotOf (knob)));

    processor.setPlain ("Mix", 1.0f);
    const auto full = snapshotOf (knob);
    EXPECT_TRUE (anyPainted (full));
    EXPECT_EQ (full.getPixelAt (30, 30).getAlpha(), 0);  // nothing in the middle
    EXPECT_EQ (full.getPixelAt (3, 30).getAlpha(), 255); // on the ring, left: radius 28
    EXPECT_EQ (full.getPixelAt (30, 3).getAlpha(), 255); // top
    saveSnapshot (full, "RotaryKnob_vectorArc");

    const auto params = knob.getRotaryParameters();
    // The path of a 60 px knob starts at x 2, which is 30 minus the radius of 28. This is the line
    // that the pixels at 3 above fall on.
    const auto path = RotaryKnob::RotaryKnobLookAndFeel::arcPath (0, 0, 60, 60, 1.0f, params.startAngleRadians,
                                                                  params.endAngleRadians);
    EXPECT_NEAR (path.getBounds().getX(), 2.0f, 0.01f);
    // Position zero gives an empty path. So does a size of 3 x 3 on the next line, where half the
    // size less the margin of 2 is below zero.
    EXPECT_TRUE (RotaryKnob::RotaryKnobLookAndFeel::arcPath (0, 0, 60, 60, 0.0f, 1.0f, 5.0f).isEmpty());
    EXPECT_TRUE (RotaryKnob::RotaryKnobLookAndFeel::arcPath (0, 0, 3, 3, 1.0f, 1.0f, 5.0f).isEmpty());
}

TEST_F (FilmStripWidgets, VectorKnobWithATrackDrawsThePlainRingInItsColours)
{
    RotaryKnob::Style style;
    style.drawing = RotaryKnob::Drawing::vectorArc;
    style.ringColour = juce::Colour (0xFFFF0000);
    style.trackColour = juce::Colour (0xFF0000FF);
    RotaryKnob knob (processor.state, "Mix", style);
    knob.setSize (60, 60);

    // The default sweep runs clockwise from the left-bottom through the top to the right-bottom.
    processor.setPlain ("Mix", 0.0f);
    auto image = snapshotOf (knob);
    EXPECT_EQ (image.getPixelAt (30, 3), juce::Colour (0xFF0000FF)) << "the track spans the whole range";
    EXPECT_EQ (image.getPixelAt (30, 30).getAlpha(), 0) << "nothing in the middle";

    // At full value the ring covers the track, so the pixel at the top turns from blue to red.
    processor.setPlain ("Mix", 1.0f);
    image = snapshotOf (knob);
    EXPECT_EQ (image.getPixelAt (30, 3), juce::Colour (0xFFFF0000)) << "the value ring in the ring colour";
    EXPECT_EQ (image.getPixelAt (3, 30), juce::Colour (0xFFFF0000));
}

TEST_F (FilmStripWidgets, HitAreasFollowTheirRules)
{
    struct Case
    {
        const char* what;
        HitArea area;
        int width, height;
        juce::Rectangle<int> expected;
    };
    // The lamp area begins a quarter of the width from the left and is half as wide: 48 gives 12
    // and 24, 40 gives 10 and 20. A component too small for it gets its whole area instead. An
    // inset larger than the knob leaves a size of zero, not a negative one, and a fixed area
    // ignores the component's size.
    const Case cases[] = {
        {"whole", HitArea::whole(), 50, 40, {0, 0, 50, 40}},
        {"lamp 48 x 48", HitArea::lampArea(), 48, 48, {12, 4, 24, 24}},
        {"lamp 40 x 30", HitArea::lampArea(), 40, 30, {10, 5, 20, 10}},
        {"lamp too small", HitArea::lampArea(), 3, 0, {0, 0, 3, 0}},
        {"inset 20", HitArea::insetBy (20), 100, 80, {20, 20, 60, 40}},
        {"inset wider than the knob", HitArea::insetBy (20), 30, 30, {20, 20, 0, 0}},
        {"fixed", HitArea::fixedArea ({24, 23, 94, 104}), 144, 144, {24, 23, 94, 104}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.area.resolve (c.width, c.height), c.expected) << c.what;

    auto style = RotaryKnob::styleForMode (1);
    style.hitArea = HitArea::fixedArea ({24, 23, 94, 104});
    RotaryKnob knob (processor.state, "Mix", style);
    knob.setSize (144, 144);
    // The right and bottom edges are excluded: 24 + 94 = 118 and 23 + 104 = 127, so the last point
    // inside is 117, 126.
    EXPECT_TRUE (knob.hitTest (24, 23));
    EXPECT_TRUE (knob.hitTest (117, 126));
    EXPECT_FALSE (knob.hitTest (23, 50));
    EXPECT_FALSE (knob.hitTest (118, 50));

    ImageToggleButton::Look look;
    look.hitArea = HitArea::lampArea();
    ImageToggleButton lamp (processor.state, "Switch", look);
    lamp.setSize (48, 48);
    // The same rule for the lamp: 12 + 24 = 36 and 4 + 24 = 28, so 35, 27 is still inside and 36,
    // 28 is not.
    EXPECT_TRUE (lamp.hitTest (12, 4));
    EXPECT_TRUE (lamp.hitTest (35, 27));
    EXPECT_FALSE (lamp.hitTest (11, 4));
    EXPECT_FALSE (lamp.hitTest (36, 28));
}

TEST_F (FilmStripWidgets, AKnobWithoutItsParameterDrawsAndDragsButChangesNothing)
{
    RotaryKnob knob (processor.state, "NotInTheTree", RotaryKnob::filmStripMode);
    knob.setSize (40, 40);
    EXPECT_FALSE (knob.isBound());
    // Mix is read before and after to show that moving the unbound knob does not reach a parameter
    // that does exist.
    const auto before = processor.state.getParameter ("Mix")->getValue();
    knob.setValue (9.0, juce::sendNotificationSync);     // an unbound slider keeps its own range, 0 to 10
    EXPECT_EQ (frameOfColour (centreColour (knob)), 89); // 100 x 0.9f truncates to 89
    EXPECT_EQ (processor.state.getParameter ("Mix")->getValue(), before);

    // The kit's knobs draw the strip in full when asked for a strip that is missing: nothing.
    auto style = RotaryKnob::styleForMode (1);
    style.imageName = "Missing";
    RotaryKnob blank (processor.state, "Mix", style);
    blank.setSize (40, 40);
    EXPECT_FALSE (anyPainted (snapshotOf (blank)));
}

TEST_F (FilmStripWidgets, LampTogglesItsParameterOrItselfAndShowsItsPictures)
{
    ImageToggleButton lamp (processor.state, "Switch");
    lamp.setSize (24, 24);
    EXPECT_TRUE (lamp.isBound());
    EXPECT_EQ (lamp.getName(), "imageToggleButton");
    EXPECT_EQ (centreColour (lamp), juce::Colour (0xFF303030));
    saveSnapshot (snapshotOf (lamp), "ImageToggleButton_off");

    // triggerClick only posts a message, so the toggle happens once messages are pumped.
    lamp.triggerClick();
    pumpUntil ([&] { return lamp.getToggleState(); });
    EXPECT_GE (processor.state.getParameter ("Switch")->getValue(), 0.5f);
    EXPECT_EQ (centreColour (lamp), juce::Colour (0xFF00C000));
    saveSnapshot (snapshotOf (lamp), "ImageToggleButton_on");

    // The opposite direction, from the parameter to the lamp, is checked without waiting.
    processor.setPlain ("Switch", 0.0f);
    EXPECT_FALSE (lamp.getToggleState());

    // An empty id binds the lamp to nothing, and a click then changes only its own toggle state.
    ImageToggleButton unbound (processor.state, {});
    unbound.setSize (24, 24);
    EXPECT_FALSE (unbound.isBound());
    unbound.triggerClick();
    pumpUntil ([&] { return unbound.getToggleState(); });
    EXPECT_TRUE (unbound.getToggleState());
    EXPECT_EQ (centreColour (unbound), juce::Colour (0xFF00C000));

    // Both states cut from one picture: on = top half (red), off = bottom half (blue).
    ImageToggleButton::Look oneStrip;
    oneStrip.offImageName = oneStrip.onImageName = "Lamps";
    oneStrip.offArea = {0, 25, 20, 25};
    oneStrip.onArea = {0, 0, 20, 25};
    oneStrip.style = juce::DrawableButton::ImageFitted;
    ImageToggleButton cut (processor.state, "Bypass", oneStrip);
    // Leaves a margin of 3 px on each side of the 20 x 25 picture.
    cut.setSize (26, 31);
    EXPECT_EQ (centreColour (cut), juce::Colour (0xFF0000FF));
    // The synchronous notification lets the next line render the new state without pumping
    // messages.
    cut.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (centreColour (cut), juce::Colour (0xFFFF0000));

    // An area wholly outside the 20 x 50 picture gives a null image. One that sticks out is cut to
    // the overlap: from 10, 40 there remain 20 - 10 = 10 columns and 50 - 40 = 10 rows.
    EXPECT_TRUE (ImageToggleButton::cutImage ("Lamps", {100, 100, 5, 5}).isNull());
    EXPECT_EQ (ImageToggleButton::cutImage ("Lamps", {10, 40, 50, 50}).getBounds(),
               juce::Rectangle<int> (0, 0, 10, 10));
}

TEST_F (FilmStripWidgets, ALampThatIgnoresCtrlPressesRecordsEachPressAndActsOnlyOnPlainOnes)
{
    const juce::ModifierKeys ctrl (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys plain (juce::ModifierKeys::leftButtonModifier);
    // Calls the handlers directly, so a click is finished when this returns. The lamp is passed as
    // a Component because JUCE's Button declares its mouse handlers protected, while those of
    // Component are public.
    const auto click = [] (juce::Component& lamp, juce::ModifierKeys mods)
    {
        const auto event = mouseEventFor (lamp, {12.0f, 12.0f}, mods);
        lamp.mouseDown (event);
        lamp.mouseUp (event);
    };

    ImageToggleButton::Look look;
    look.ignoresCtrlPress = true;
    ImageToggleButton lamp (processor.state, "Switch", look);
    lamp.setSize (24, 24);
    // A JUCE button enters its pressed state only while visible, so without this even the plain
    // click would do nothing.
    lamp.setVisible (true);

    click (lamp, ctrl);
    EXPECT_FALSE (lamp.getToggleState());
    EXPECT_TRUE (CtrlClickFlag::isSet());
    // The plain press has two effects: it toggles the lamp, and it clears the flag that the Ctrl
    // press had set.
    click (lamp, plain);
    EXPECT_TRUE (lamp.getToggleState());
    EXPECT_FALSE (CtrlClickFlag::isSet());

    // By default a Ctrl press toggles like any other and the flag is left alone.
    ImageToggleButton standard (processor.state, "Bypass");
    standard.setSize (24, 24);
    standard.setVisible (true);
    // The flag belongs to no single lamp, so it is put into a known state first. Finding it still
    // clear below then shows that the standard lamp did not record its Ctrl press.
    CtrlClickFlag::set (false);
    click (standard, ctrl);
    EXPECT_TRUE (standard.getToggleState());
    EXPECT_FALSE (CtrlClickFlag::isSet());
}

TEST_F (FilmStripWidgets, TriggerButtonsShowTheirPictureAndFireOnMouseDown)
{
    const std::pair<int, juce::Colour> types[] = {{0, juce::Colour (0xFF2040FF)},
                                                  {1, juce::Colour (0xFFFF2020)},
                                                  {2, juce::Colour (0xFFFFFF00)},
                                                  {3, juce::Colour (0xFF00FFFF)}};
    for (const auto& [type, colour] : types)
    {
        TriggerButton button (type);
        button.setSize (25, 25);
        EXPECT_EQ (button.getName(), "triggerButton");
        EXPECT_TRUE (button.getTriggeredOnMouseDown());
        EXPECT_EQ (centreColour (button), colour) << type;
        saveSnapshot (snapshotOf (button), "TriggerButton_" + TriggerButton::imageNameFor (type));
    }

    // A type without a picture still makes a working button: its image is null, but it fires like
    // the others.
    TriggerButton unknown (4);
    unknown.setSize (25, 25);
    EXPECT_EQ (unknown.getNormalImage(), nullptr);
    int clicks = 0;
    unknown.onClick = [&] { ++clicks; };
    unknown.setVisible (true);
    // No mouse-up follows, so the one click counted can only come from the press. The cast reaches
    // the public handler of Component.
    static_cast<juce::Component&> (unknown).mouseDown (mouseEventFor (unknown, {5.0f, 5.0f}));
    EXPECT_EQ (clicks, 1);
}

TEST_F (FilmStripWidgets, ValueBubbleIsABlackRoundedBodyWithAWhiteOutline)
{
    // The smallest possible bubble: its content draws nothing, so the pixels read below come from
    // drawBubble alone.
    struct Bubble final : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    // Made opaque first, so the later check proves that drawBubble turned this off. The rounded
    // corners leave parts of the component unpainted, which an opaque component must not do.
    bubble.setOpaque (true);

    RotaryKnob knob (processor.state, "Mix", 0);
    juce::Image image (juce::Image::ARGB, 60, 30, true);
    {
        juce::Graphics g (image);
        // The body covers x 5 to 55 and y 5 to 25. The points read below are therefore its centre
        // at 30, 15, the middle of its top edge at 30, 5 and its top left corner at 5, 5.
        knob.getKnobLookAndFeel().drawBubble (g, bubble, {0.0f, 0.0f}, {5.0f, 5.0f, 50.0f, 20.0f});
    }
    EXPECT_FALSE (bubble.isOpaque());
    EXPECT_EQ (image.getPixelAt (30, 15), juce::Colour (0xFF000000));
    EXPECT_GT (image.getPixelAt (30, 5).getBrightness(), 0.5f); // the white outline along the top edge
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);          // rounded corner
}
