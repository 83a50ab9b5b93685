/*
 * Paints through the custom look into small images and reads single pixels or child bounds back,
 * then takes the scrolling label through hovering, the delay and the scroll itself. The label
 * tests paint once before they ask whether the text overflows and before they send the pointer in.
 * The delayed start arrives through the message loop and needs pumping; after that the tests call
 * the timer callback themselves, which ties progress to the number of ticks and not to elapsed
 * time.
 */
#include "framework/ui/kit/CustomLookAndFeel.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::uitest;
using orvane::test::pumpMessages;
using orvane::test::pumpUntil;

namespace
{
/** A scrolling label whose pointer position the test decides. */
struct ScriptedLabel : TextScrollLabel
{
    bool pointerOver = false;
    bool isPointerOver() const override { return pointerOver; }
};

// The snapshot is thrown away; making it runs the component's paint without a window on screen.
void paintOnce (juce::Component& c)
{
    c.createComponentSnapshot (c.getLocalBounds());
}
} // namespace

TEST (PanelLook, ComboTextIsARightAlignedBlockOfAtMost200Pixels)
{
    CustomLookAndFeel look;
    juce::ComboBox narrow, wide;
    narrow.setLookAndFeel (&look);
    wide.setLookAndFeel (&look);
    narrow.setSize (150, 24);
    wide.setSize (320, 26);

    auto* narrowLabel = dynamic_cast<TextScrollLabel*> (narrow.getChildComponent (0));
    auto* wideLabel = dynamic_cast<TextScrollLabel*> (wide.getChildComponent (0));
    ASSERT_NE (narrowLabel, nullptr);
    ASSERT_NE (wideLabel, nullptr);
    EXPECT_EQ (narrowLabel->getBounds(), juce::Rectangle<int> (0, 0, 150, 24));
    // 320 - 200 = 120, so the text block ends at the right edge. The 150 px box is narrower than
    // the limit, and its label fills it.
    EXPECT_EQ (wideLabel->getBounds(), juce::Rectangle<int> (120, 0, 200, 26));
    EXPECT_EQ (wideLabel->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_FLOAT_EQ (wideLabel->getFont().getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (wideLabel->getFont().getExtraKerningFactor(), 0.15f);

    narrow.setLookAndFeel (nullptr);
    wide.setLookAndFeel (nullptr);
}

TEST (PanelLook, PopupItemsAndSeparatorsUseTheAccentColour)
{
    CustomLookAndFeel look;
    juce::Image canvas (juce::Image::ARGB, 100, 20, true);
    {
        // The inner scope ends the Graphics before pixels are read, since some JUCE renderers
        // finish their drawing only when it is destroyed.
        juce::Graphics g (canvas);
        look.drawPopupMenuItem (g, {0, 0, 100, 20}, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }
    EXPECT_EQ (countVisiblePixels (canvas), 0); // the accent colour is transparent until set

    look.accentColour = juce::Colour (0xFF737373);
    {
        juce::Graphics g (canvas);
        look.drawPopupMenuItem (g, {0, 0, 100, 20}, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }
    EXPECT_GT (canvas.getPixelAt (50, 10).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (5, 10).getAlpha(), 0); // the line runs from 1/8 to 7/8 of the width

    juce::Image ticked (juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g (ticked);
        look.drawPopupMenuItem (g, {0, 0, 100, 20}, false, true, false, true, false, "Warm", {}, nullptr, nullptr);
    }
    EXPECT_EQ (ticked.getPixelAt (8, 10), juce::Colour (0xFF737373)); // filled inside the 3 px inset
    EXPECT_EQ (ticked.getPixelAt (1, 10).getAlpha(), 0);
}

TEST (PanelLook, LinearSlidersGetAGradientBarUpToTheirPosition)
{
    CustomLookAndFeel look;
    look.accentColour = juce::Colour (0xFFE12766);
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setSize (100, 10);
    juce::Image canvas (juce::Image::ARGB, 100, 10, true);
    {
        juce::Graphics g (canvas);
        look.drawLinearSlider (g, 0, 0, 100, 10, 50.0f, 0.0f, 100.0f, juce::Slider::LinearHorizontal, slider);
    }
    // The bar gains opacity towards its end at x 50, so x 45 has more alpha than x 5.
    EXPECT_GT (canvas.getPixelAt (45, 5).getAlpha(), canvas.getPixelAt (5, 5).getAlpha());
    EXPECT_LT (canvas.getPixelAt (70, 5).getAlpha(), 0x30); // past the position only the faint outline
}

TEST (ScrollingLabel, TextThatFitsNeverScrolls)
{
    ScriptedLabel label;
    label.setSize (200, 20);
    label.setText ("Short", juce::dontSendNotification);
    label.pointerOver = true;
    paintOnce (label);
    EXPECT_FALSE (label.isOverflowing());

    label.scrollDelayMs = 10;
    label.mouseEnter (mouseEvent (label, {5, 5}));
    pumpMessages (60);
    EXPECT_FALSE (label.isScrolling());
}

TEST (ScrollingLabel, OverflowingTextEasesIntoViewWhileThePointerRests)
{
    ScriptedLabel label;
    label.setSize (40, 20);
    label.setText ("A preset name far too long for its box", juce::dontSendNotification);
    paintOnce (label);
    ASSERT_TRUE (label.isOverflowing());

    label.scrollDelayMs = 10;
    label.pointerOver = true;
    label.mouseEnter (mouseEvent (label, {5, 5}));
    ASSERT_TRUE (pumpUntil ([&] { return label.isScrolling(); }, 500));

    // 125 ticks reach 0.5, so one tick adds 0.004 and the end comes after 250. The tolerance is
    // smaller than one tick, and no real timer tick can slip in because the loop lets no messages
    // through. The 200 further ticks make 325, which also checks that progress stops at the end.
    for (int tick = 0; tick < 125; ++tick)
        label.timerCallback();
    EXPECT_NEAR (label.getScrollProgress(), 0.5f, 1.0e-4f);
    EXPECT_NEAR (label.getScrollOffset(), 0.5f, 1.0e-4f);
    for (int tick = 0; tick < 200; ++tick)
        label.timerCallback();
    EXPECT_FLOAT_EQ (label.getScrollOffset(), 1.0f);
    EXPECT_FALSE (label.isScrolling()); // done: the text stays at its end

    label.mouseExit (mouseEvent (label, {50, 50}));
    EXPECT_FLOAT_EQ (label.getScrollOffset(), 0.0f);
}

TEST (ScrollingLabel, LeavingBeforeTheDelayStopsAtTheFirstTickAndADeletedLabelIsSafe)
{
    auto label = std::make_unique<ScriptedLabel>();
    label->setSize (40, 20);
    label->setText ("A preset name far too long for its box", juce::dontSendNotification);
    paintOnce (*label);
    label->scrollDelayMs = 10;

    label->mouseEnter (mouseEvent (*label, {5, 5}));
    // pointerOver was never set to true, so the first tick after the delayed start finds no
    // pointer and stops.
    label->mouseExit (mouseEvent (*label, {50, 50}));
    ASSERT_TRUE (pumpUntil ([&] { return label->isScrolling(); }, 500)); // the delayed start still comes
    label->timerCallback();
    EXPECT_FALSE (label->isScrolling());
    EXPECT_FLOAT_EQ (label->getScrollOffset(), 0.0f);

    label->mouseEnter (mouseEvent (*label, {5, 5}));
    // The start is still pending when the label goes. Pumping for 40 ms, well past the 10 ms
    // delay, gives it the chance to fire, and it must not touch the deleted label.
    label.reset(); // gone before the delayed start
    pumpMessages (40);
}
