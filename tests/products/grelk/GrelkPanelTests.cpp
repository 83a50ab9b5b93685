/*
 * Runs the shared preset bar and value box checks on Grelk's editor, then looks at its meters and
 * at the ring of the blend knob. The value box check takes two tables, one from normalised values
 * to the text shown and one from typed text to the normalised value. The ring is checked by
 * painting the knob into an image and reading its pixels.
 */
#include "GrelkEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<grelk::GrelkVerbAudioProcessor>;
using Editor = grelk::GrelkVerbAudioProcessorEditor;
} // namespace

TEST (GrelkPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (GrelkPanel, EveryValueBoxShowsItsRangesTextAndTakesATypedValue)
{
    // Time covers 140 to 4000 ms, so 0.5 shows 2070 ms and typing 2070 gives 0.5 back. OutGain
    // covers 36 dB from -18, so -9 is 0.25. LowPass is typed in hertz although it is shown in KHz.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"preDrive", 0.0f, "0%"},        {"preDrive", 0.5f, "50%"},         {"preDrive", 1.0f, "100%"},
         {"postDrive", 0.0f, "0%"},       {"postDrive", 0.25f, "25%"},       {"postDrive", 1.0f, "100%"},
         {"Gate", 0.0f, "0%"},            {"Gate", 0.25f, "25%"},            {"Gate", 1.0f, "100%"},
         {"BlendAmount", 0.0f, "0%"},     {"BlendAmount", 0.25f, "25%"},     {"BlendAmount", 1.0f, "100%"},
         {"Time", 0.0f, "140 ms"},        {"Time", 0.5f, "2070 ms"},         {"Time", 1.0f, "4000 ms"},
         {"LowPass", 0.0f, "LP: 1.0 KHz"}, {"LowPass", 0.5f, "LP: 6.5 KHz"}, {"LowPass", 1.0f, "LP: 12.0 KHz"},
         {"HighPass", 0.0f, "HP: 41 Hz"}, {"HighPass", 0.25f, "HP: 655 Hz"}, {"HighPass", 1.0f, "HP: 2.5 KHz"},
         {"PreDelay", 0.0f, "0 ms"},      {"PreDelay", 0.56f, "84 ms"},      {"PreDelay", 1.0f, "150 ms"},
         {"OutGain", 0.0f, "-18 dB"},     {"OutGain", 0.5f, "0 dB"},         {"OutGain", 21.7f / 36.0f, "3.7 dB"}},
        {{"preDrive", "50", 0.5f},
         {"Time", "2070", 0.5f},
         {"LowPass", "6500", 0.5f},
         {"HighPass", "41", 0.0f},
         {"PreDelay", "75", 0.5f},
         {"OutGain", "-9", 0.25f},
         {"BlendAmount", "30", 0.3f}});
}

TEST (GrelkPanel, TheMetersOpenAtTheFloorAndTheSmallKnobsRingsAreSolid)
{
    Instance grelk;
    auto editor = openEditor<Editor> (grelk);
    ASSERT_NE (editor, nullptr);
    auto& panel = editor->mainPanel;
    for (auto* meter : {&panel.inputMeter, &panel.outputMeter})
    {
        EXPECT_EQ (meter->getBallistics().floorDb, -100.0f);
        EXPECT_EQ (meter->getBallistics().startDb, -100.0f);
        EXPECT_EQ (meter->getBallistics().rampPaints, 5);
    }

    // At full scale the ring shows only the one colour.
    grelk.set ("BlendAmount", 1.0f);
    auto& knob = panel.blendKnob.getKnob();
    // The image starts fully transparent, so an opaque pixel can only come from the knob's own
    // painting.
    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    {
        juce::Graphics g (image);
        knob.paintEntireComponent (g, true);
    }
    int ring = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Smoothed edges are partly transparent and are left out; each opaque pixel must have
            // the exact colour.
            if (pixel.getAlpha() == 255)
            {
                ++ring;
                EXPECT_EQ (pixel, juce::Colour (0xFFFAA65A)) << x << ", " << y;
            }
        }
    // Without this count a knob that painted nothing would pass.
    EXPECT_GT (ring, 100);
    closeEditor (grelk, editor);
}
