/*
 * Runs the shared preset bar and value box checks on this product's editor and processor types,
 * passed as template arguments.
 */
#include "BreloFxEditor.h"
#include "BreloFxTestSupport.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = brelofx::test::Instance;
using Editor = brelofx::AudioPluginAudioProcessorEditor;
} // namespace

TEST (BreloFxPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (BreloFxPanel, EveryValueBoxShowsItsStylesTextAndTakesATypedValue)
{
    // The first list pairs a normalised value with the text shown, the second a typed text with
    // the value it must give. Typed numbers go back through the control's range: -6 in -12 to +12
    // dB is 6 / 24 = 0.25, and 230 in 60 to 400 ms is 170 / 340 = 0.5.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"Input", 0.0f, "-12.0 dB"}, {"Input", 0.5f, "0.0 dB"}, {"Input", 1.0f, "+12.0 dB"},
         {"Output", 0.0f, "-12.0 dB"}, {"Output", 0.5f, "0.0 dB"}, {"Output", 1.0f, "+12.0 dB"},
         {"Blend", 0.0f, "0 %"}, {"Blend", 0.5f, "50 %"}, {"Blend", 1.0f, "100 %"},
         {"Reverb", 0.0f, "Reverb: 0"}, {"Reverb", 0.5f, "Reverb: 5"}, {"Reverb", 1.0f, "Reverb: 10"},
         {"Speed", 0.0f, "Speed: 60 ms"}, {"Speed", 0.5f, "Speed: 230 ms"}, {"Speed", 1.0f, "Speed: 400 ms"},
         {"Intensity", 0.0f, "Int: 0"}, {"Intensity", 0.5f, "Int: 5"}, {"Intensity", 1.0f, "Int: 10"}},
        {{"Input", "-6", 0.25f}, {"Speed", "230", 0.5f}, {"Reverb", "5", 0.5f}});
}
