/*
 * Checks the preset bar and the absence of a value box through shared helpers, then paints the
 * output meter into an image and probes single pixels.
 */
#include "EkkartEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<ekkart::EkkartReverbAudioProcessor>;
using Editor = ekkart::EkkartReverbAudioProcessorEditor;
} // namespace

TEST (EkkartPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (EkkartPanel, TheEditorHasNoValueBox)
{
    expectNoValueBox<Editor, Instance>();
}

TEST (EkkartPanel, TheOutputMeterDrawsTheLeftBarInTheTopAndTheRightInTheBottomOfItsHeight)
{
    Instance ekkart;
    auto editor = openEditor<Editor> (ekkart);
    ASSERT_NE (editor, nullptr);
    auto& meter = editor->mainPanel.outputMeter;
    // The levels are written straight into the plugin's meter, so no audio has to run. A gain of
    // 0.01 is -40 dB, and 60 % fits a scale from -100 to 0 dB.
    ekkart.plugin().outputMeter.left = 1.0f;   // 0 dB: the whole width
    ekkart.plugin().outputMeter.right = 0.01f; // -40 dB: 60 % of it
    juce::Image image;
    for (int paint = 0; paint < 8; ++paint)
    {
        // A cleared image for each pass means only the eighth paint is examined.
        image = juce::Image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
        juce::Graphics g (image);
        meter.paint (g);
    }
    ASSERT_EQ (image.getHeight(), 12);
    const auto lit = [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 128; };
    // With a height of 12, the left bar ends at 4.32 and the right one starts at 7.68, so rows 2,
    // 6 and 9 hit left, gap and right.
    EXPECT_TRUE (lit (31, 2)) << "the left bar in the top 0.36";
    EXPECT_TRUE (lit (58, 2)) << "the left bar across the whole width";
    EXPECT_FALSE (lit (31, 6)) << "nothing between the bars";
    EXPECT_TRUE (lit (20, 9)) << "the right bar from 0.64 down";
    EXPECT_FALSE (lit (45, 9)) << "the right bar ends at 60 % of the width";
    closeEditor (ekkart, editor);
}
