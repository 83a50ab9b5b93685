/*
 * Runs the shared preset bar and value box checks against Kalvo's real editor and processor.
 */
#include "KalvoEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<kalvo::AudioPluginAudioProcessor>;
using Editor = kalvo::AudioPluginAudioProcessorEditor;
} // namespace

TEST (KalvoPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (KalvoPanel, EveryValueBoxShowsItsRangesTextAndTakesATypedValue)
{
    // The first table gives the text expected at a normalised position, the second the position
    // expected after typing. Input spans -12 to +12 dB, so a typed -6 lands at 6 / 24 = 0.25,
    // while on Output's -24 to 0 dB it lands at 18 / 24 = 0.75.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"Input", 0.0f, "-12.0 dB"},  {"Input", 0.5f, "0.0 dB"},   {"Input", 1.0f, "+12.0 dB"},
         {"Output", 0.0f, "-24.0 dB"}, {"Output", 0.5f, "-12.0 dB"}, {"Output", 1.0f, "0.0 dB"},
         {"Mojo", 0.0f, "0 %"},        {"Mojo", 0.25f, "25 %"},     {"Mojo", 1.0f, "100 %"},
         {"Sub", 0.0f, "0 %"},         {"Sub", 0.5f, "50 %"},       {"Sub", 1.0f, "100 %"},
         {"Blend", 0.0f, "0 %"},       {"Blend", 0.75f, "75 %"},    {"Blend", 1.0f, "100 %"}},
        {{"Output", "-6", 0.75f}, {"Input", "-6", 0.25f}, {"Mojo", "40", 0.4f}});
}
