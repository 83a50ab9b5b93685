/*
 * Drives image buttons and knobs with synthetic mouse events and clicks, then reads back the
 * parameter, the counted gestures, the bounds or the pixels drawn. Where a test needs parameter
 * state, the fixture holding it is declared first, so the controls are destroyed before the state
 * they refer to. Mouse handlers are called directly and checked at once, while triggered clicks
 * and parameter changes on their way to a button need the message loop pumped first. The film
 * strip tests need no such state: they set a strip on a look and check which frame rectangle a
 * slider position maps to.
 */
#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/CtrlClickFlag.h"
#include "framework/ui/kit/ImageButtons.h"
#include "framework/ui/kit/Knobs.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::uitest;
using orvane::test::pumpMessages;

namespace
{
const auto ctrlPress = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
const auto altPress = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

// The raw value is a float, so a switch counts as on from 0.5 upwards.
bool isOn (juce::AudioProcessorValueTreeState& state, const char* id)
{
    return state.getRawParameterValue (id)->load() >= 0.5f;
}
} // namespace

TEST (ImageButtons, TheOnOffSwitchTakesTheMouseOnlyInsideItsHitArea)
{
    PresetFixture fixture;
    modern::OnOffButton onOff (fixture.state, "Bypass");
    onOff.setBounds (0, 0, 170, 114);
    onOff.setVisible (true);
    onOff.setupButtonImages();

    auto& toggle = onOff.getToggle();
    EXPECT_EQ (toggle.getComponentID(), "Bypass");
    EXPECT_TRUE (toggle.isBound());
    EXPECT_EQ (toggle.normalImage.getBounds(), juce::Rectangle<int> (0, 0, 170, 114));
    EXPECT_EQ (toggle.hitArea, juce::Rectangle<int> (8, 2, 62, 44));

    struct Case
    {
        int x, y;
        bool takesMouse;
    };
    // The hit area is half-open: starting at (8, 2) with a size of 62 x 44 it reaches x 69 and y
    // 45, so x 70 and y 46 are already outside. The rejected points still lie within the 170 x 114
    // component, which shows that the hit area and not the bounds decides.
    for (const auto& c :
         {Case{8, 2, true}, Case{69, 45, true}, Case{70, 10, false}, Case{7, 10, false}, Case{30, 46, false}})
        EXPECT_EQ (onOff.getComponentAt (c.x, c.y) == &toggle, c.takesMouse) << c.x << "," << c.y;

    // The images are the strip's frames: off on top for on/off, on on top for oversampling.
    EXPECT_EQ (toggle.normalImage.getPixelAt (5, 5), juce::Colour (0xFF505050));
    EXPECT_EQ (toggle.onImage.getPixelAt (5, 5), juce::Colour (0xFF20C040));
    modern::OversamplingButton oversampling (fixture.state, "Oversampling");
    oversampling.setupButtonImages();
    EXPECT_EQ (oversampling.getToggle().onImage.getPixelAt (5, 5), juce::Colour (0xFF20C040));
    EXPECT_EQ (oversampling.getToggle().normalImage.getPixelAt (5, 5), juce::Colour (0xFF505050));
    EXPECT_EQ (oversampling.getToggle().hitArea, juce::Rectangle<int> (5, 7, 122, 44));
}

TEST (ImageButtons, ClicksToggleTheParameterAsAGestureAndCtrlClicksChangeNothing)
{
    PresetFixture fixture;
    OrvaneImageToggleButton toggle (fixture.state, "Oversampling");
    toggle.setBounds (0, 0, 40, 40);
    toggle.setVisible (true);
    GestureCounter gestures (*fixture.state.getParameter ("Oversampling"));

    // Without a hit area the button never receives the mouse.
    EXPECT_FALSE (toggle.hitTest (10, 10));
    toggle.hitArea = {0, 0, 40, 40};
    EXPECT_TRUE (toggle.hitTest (10, 10));

    // The gesture counter is already listening, so the count of exactly 1 after the later click
    // also proves that this press started no gesture.
    toggle.mouseDown (mouseEvent (toggle, {10, 10}, ctrlPress));
    EXPECT_FALSE (toggle.isDown());
    EXPECT_TRUE (CtrlClickFlag::isSet());

    // Only posts the click; the toggle changes when the message loop runs, so the checks have to
    // wait for the pump.
    toggle.triggerClick();
    pumpMessages (30);
    EXPECT_TRUE (isOn (fixture.state, "Oversampling"));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // The toggle follows the parameter in the other direction too.
    fixture.setParameter ("Oversampling", 0.0f);
    pumpMessages (30);
    EXPECT_FALSE (toggle.getToggleState());

    // An empty id gives a working, unbound toggle.
    OrvaneImageToggleButton unbound (fixture.state, "");
    EXPECT_FALSE (unbound.isBound());
    unbound.triggerClick();
    pumpMessages (30);
    EXPECT_TRUE (unbound.getToggleState());
}

TEST (ImageButtons, TriggerButtonsActOnPressAndPresetButtonsShowTheirPicture)
{
    registerUiResources();
    OrvanePresetButton button (OrvanePresetButton::Kind::save);
    button.setBounds (0, 0, 27, 27);
    button.setVisible (true);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    button.mouseDown (mouseEvent (button, {5, 5}, ctrlPress));
    EXPECT_EQ (clicks, 0);
    button.mouseDown (mouseEvent (button, {5, 5}));
    EXPECT_EQ (clicks, 1); // acts on the press, before any release

    EXPECT_EQ (button.getName(), "BaseButton");
    EXPECT_EQ (button.normalImage.getPixelAt (3, 3), juce::Colours::green);
    EXPECT_EQ (OrvanePresetButton::imageNameFor (OrvanePresetButton::Kind::remove), "delete");
    EXPECT_EQ (OrvanePresetButton::imageNameFor (OrvanePresetButton::Kind::previous), "prev");
    EXPECT_EQ (OrvanePresetButton::imageNameFor (OrvanePresetButton::Kind::next), "next");
}

TEST (KnobFilmStrips, NonSquareFramesOfAKnownCountAreDrawnWholeAtTheFrameStep)
{
    // 121 frames of 20 x 22: a square cut would take 20 rows and drift into the next frame.
    OrvaneKnobLookAndFeel look;
    // The strip is 20 x 2662. Dividing by the given count yields 22 rows per frame, where square
    // frames would yield 133 of them and the wrong step.
    look.setFilmStrip (juce::Image (juce::Image::ARGB, 20, 121 * 22, true), 121);
    EXPECT_EQ (look.frameCount, 121);
    EXPECT_EQ (look.frameHeight, 22);
    EXPECT_EQ (look.sourceRectFor (0.0f), juce::Rectangle<int> (0, 0, 20, 22));
    // The index is the position times the last index: 0.5 * 120 = 60, so the cut starts at row
    // 1320. At 1.0 it starts at 2640 and ends at 2662, exactly the bottom of the strip.
    EXPECT_EQ (look.sourceRectFor (0.5f), juce::Rectangle<int> (0, 60 * 22, 20, 22));
    EXPECT_EQ (look.sourceRectFor (1.0f), juce::Rectangle<int> (0, 120 * 22, 20, 22));

    // The named form keeps its square cut.
    look.setFilmStrip ("tobrin_knob", juce::Image (juce::Image::ARGB, 100, 12100, true));
    // The same look held full-height frames a moment ago; setting a named strip has to clear that
    // mode, or it would carry over.
    EXPECT_FALSE (look.fullFrameHeight);
    EXPECT_EQ (look.sourceRectFor (1.0f), juce::Rectangle<int> (0, 12000, 100, 100));
}

TEST (KnobFilmStrips, FrameCountsComeFromTheTableOrFromTheStripsAspect)
{
    registerUiResources();
    OrvaneKnobLookAndFeel look;

    look.setFilmStrip ("vombel_knob", getImageNamed ("vombel_knob")); // 12 x 1452
    EXPECT_EQ (look.frameCount, 121);
    EXPECT_EQ (look.frameHeight, 12);
    EXPECT_EQ (look.sourceRectFor (1.0f), juce::Rectangle<int> (0, 1440, 12, 12));
    EXPECT_EQ (look.sourceRectFor (0.0f), juce::Rectangle<int> (0, 0, 12, 12));

    look.setFilmStrip ("filter_knob", getImageNamed ("filter_knob"));
    EXPECT_EQ (look.frameCount, 300);
    // 0.5 * 299 is 149.5, and the index is cut down rather than rounded up.
    EXPECT_EQ (look.frameIndexFor (0.5f), 149);

    // A 121-frame strip 100 px wide and 12100 px high steps 100 px.
    look.setFilmStrip ("tobrin_knob", juce::Image (juce::Image::ARGB, 100, 12100, true));
    EXPECT_EQ (look.frameHeight, 100);
    EXPECT_EQ (look.sourceRectFor (1.0f), juce::Rectangle<int> (0, 12000, 100, 100));

    // A strip the table doesn't know: its square frames; no strip at all: nothing to draw.
    look.setFilmStrip ("mystery_knob", getImageNamed ("mystery_knob"));
    EXPECT_EQ (look.frameCount, 5);
    EXPECT_EQ (look.frameHeight, 10);
    look.setFilmStrip ("not_there", juce::Image());
    // One frame rather than none keeps the last index at 0 instead of -1.
    EXPECT_EQ (look.frameCount, 1);
    EXPECT_EQ (look.frameHeight, 0);
    // Converting NaN to an integer is undefined in C++, so the look has to catch it first and fall
    // back to the first frame.
    EXPECT_EQ (look.frameIndexFor (std::numeric_limits<float>::quiet_NaN()), 0);

    juce::Image canvas (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (canvas);
    juce::Slider slider;
    // The empty strip is still installed, so this draws with a frame height of 0 and must leave
    // the canvas untouched.
    look.drawRotarySlider (g, 0, 0, 20, 20, 0.5f, 0.0f, 5.0f, slider);
    EXPECT_EQ (countVisiblePixels (canvas), 0);
}

TEST (KnobFilmStrips, TheVectorKnobDrawsItsRingsAndTheReversedArcFromTheMinimum)
{
    // The shorter side, 30, less 2 px on each edge gives 26; centring puts the square at (40 - 26)
    // / 2 = 7 and (30 - 26) / 2 = 2.
    const auto square = PlainKnobLookAndFeel::knobSquare (0, 0, 40, 30);
    EXPECT_EQ (square, juce::Rectangle<float> (7.0f, 2.0f, 26.0f, 26.0f));

    // A quarter of the way from 1 to 5 is 1 + 0.25 * 4 = 2.
    const auto normal = PlainKnobLookAndFeel::valueArc (0.25f, 1.0f, 5.0f, false);
    EXPECT_FLOAT_EQ (normal.getStart(), 1.0f);
    EXPECT_FLOAT_EQ (normal.getEnd(), 2.0f);
    // Reversed, position 0 fills the whole arc instead of none of it, and the arc still starts at
    // the minimum angle.
    const auto reversed = PlainKnobLookAndFeel::valueArc (0.0f, 1.0f, 5.0f, true);
    EXPECT_FLOAT_EQ (reversed.getStart(), 1.0f);
    EXPECT_FLOAT_EQ (reversed.getEnd(), 5.0f);
}

TEST (Knobs, SetKnobImageChoosesTheStripAndInstallsItsLook)
{
    PresetFixture fixture;
    classics::Plain::PercentageOnBottom knob (fixture.state, "Blend", 0.0f, 100.0f);
    knob.setKnobImage ("vombel_knob");

    auto* inner = knob.getKnob();
    EXPECT_EQ (inner->knobLookAndFeel.frameCount, 121);
    // Compares addresses: the slider has to use the look that is its own member, the one
    // setKnobImage has just loaded.
    EXPECT_EQ (&inner->getLookAndFeel(), &inner->knobLookAndFeel);
    EXPECT_EQ (knob.getComponentID(), "Blend");
    EXPECT_EQ (inner->getComponentID(), "Blend");
    EXPECT_EQ (inner->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (inner->getTextBoxPosition(), juce::Slider::NoTextBox);
    // The slider holds the parameter's own 0.5, not 50, so the 0 to 100 given to the constructor
    // does not scale its value.
    EXPECT_DOUBLE_EQ (inner->getValue(), 0.5); // follows its parameter at once

    knob.setKnobImage ("no_such_strip"); // no frame count: nothing divides by zero
    EXPECT_EQ (inner->knobLookAndFeel.frameHeight, 0);
}

TEST (Knobs, TheHolderTakesTheMouseOnlyInsideItsHitArea)
{
    PresetFixture fixture;
    classics::Plain::PercentageOnBottom knob (fixture.state, "Blend", 0.0f, 100.0f);
    knob.setVisible (true);

    // Before resized sets the hit area nothing takes the mouse.
    EXPECT_EQ (knob.getComponentAt (20, 10), nullptr);

    // setBounds triggers resized, which lays out the parts. The 34 px knob is centred in 54, at
    // (54 - 34) / 2 = 10; the 30 px high box sits on the bottom edge, at 62 - 30 = 32, and so
    // overlaps the knob's bounds by 2 px.
    knob.setBounds (0, 0, 54, 62);
    EXPECT_EQ (knob.getKnob()->getBounds(), juce::Rectangle<int> (10, 0, 34, 34));
    EXPECT_EQ (knob.textBox.getBounds(), juce::Rectangle<int> (2, 32, 50, 30));
    EXPECT_EQ (knob.hitArea, juce::Rectangle<int> (10, 0, 34, 34));
    EXPECT_EQ (knob.getComponentAt (20, 10), knob.getKnob());
    // This point lies within the text box's bounds but outside the hit area, and nothing takes it.
    // The next one is the first column past the knob, 10 + 34 = 44.
    EXPECT_EQ (knob.getComponentAt (5, 40), nullptr);
    EXPECT_EQ (knob.getComponentAt (44, 10), nullptr);
}

// Walks one holder through a chain of states, so the order of the steps matters: a check that the
// box is hidden or shown builds on what the step before left behind.
TEST (Knobs, TheValueBoxFollowsPressDoubleClickAndLeaving)
{
    PresetFixture fixture;
    classics::Plain::PercentageOnBottom holder (fixture.state, "Blend", 0.0f, 100.0f);
    holder.setBounds (0, 0, 54, 62);
    holder.setVisible (true);
    auto& knob = *holder.getKnob();
    // Gives the reset a target of 0. The plain double click below must leave the value at 0.5 all
    // the same; the one with Alt goes to 0.
    knob.setDoubleClickReturnValue (true, 0.0);

    // With forwarding off, hovering shows nothing.
    knob.mouseEnter (mouseEvent (knob, {5, 5}));
    EXPECT_FALSE (holder.textBox.isVisible());

    // A Ctrl press does not show the box; a plain press shows it disabled.
    knob.mouseDown (mouseEvent (knob, {5, 5}, ctrlPress));
    knob.mouseUp (mouseEvent (knob, {5, 5}, ctrlPress));
    EXPECT_FALSE (holder.textBox.isVisible());
    knob.mouseDown (mouseEvent (knob, {5, 5}));
    knob.mouseUp (mouseEvent (knob, {5, 5}));
    EXPECT_TRUE (holder.textBox.isVisible());
    EXPECT_FALSE (holder.textBox.isEnabled());

    // Leaving hides it.
    knob.mouseExit (mouseEvent (knob, {60, 60}));
    EXPECT_FALSE (holder.textBox.isVisible());

    // A plain double click opens value entry and keeps the value.
    knob.mouseDoubleClick (mouseEvent (knob, {5, 5}, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE (holder.textBox.isVisible());
    EXPECT_TRUE (holder.textBox.isEnabled());
    EXPECT_TRUE (holder.textBox.getEditor().isCaretVisible());
    EXPECT_FLOAT_EQ (fixture.state.getRawParameterValue ("Blend")->load(), 0.5f);

    // Leaving while typing hides the box and drops the caret.
    knob.mouseExit (mouseEvent (knob, {60, 60}));
    EXPECT_FALSE (holder.textBox.isVisible());
    EXPECT_FALSE (holder.textBox.getEditor().isCaretVisible());

    // A double click with Alt resets the value as one gesture and opens nothing.
    GestureCounter gestures (*fixture.state.getParameter ("Blend"));
    knob.mouseDoubleClick (mouseEvent (knob, {5, 5}, altPress, 2));
    EXPECT_FALSE (holder.textBox.isVisible());
    EXPECT_FLOAT_EQ (fixture.state.getRawParameterValue ("Blend")->load(), 0.0f);
    // The counter was created just before the Alt double click, so it counts that reset alone.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // Events that start at the holder itself are ignored.
    holder.mouseDoubleClick (mouseEvent (holder, {20, 5}, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_FALSE (holder.textBox.isVisible());
}

TEST (Knobs, AWheelMoveReachesTheHostAsOneGesture)
{
    PresetFixture fixture;
    classics::Plain::PercentageOnBottom holder (fixture.state, "Drive", 0.0f, 100.0f);
    holder.setBounds (0, 0, 54, 62);
    auto& knob = *holder.getKnob();
    GestureCounter gestures (*fixture.state.getParameter ("Drive"));

    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.5f;
    knob.mouseWheelMove (mouseEvent (knob, {5, 5}, {}), wheel);

    EXPECT_GT (fixture.state.getRawParameterValue ("Drive")->load(), 0.25f);
    // The number of gestures is left open, but each one begun has to be ended and there must be at
    // least one; a host may treat an unended gesture as a control still held.
    EXPECT_EQ (gestures.begins, gestures.ends);
    EXPECT_GE (gestures.begins, 1);

    // A knob whose id names no parameter is unbound and changes nothing.
    OrvaneRotaryKnobWithTextBox unbound (fixture.state, "NoSuchParameter", 0.0f, 1.0f);
    EXPECT_FALSE (unbound.getKnob()->isBound());
}
