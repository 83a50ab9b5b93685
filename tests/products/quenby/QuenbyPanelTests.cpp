/*
 * Runs the shared preset bar and value box checks on Quenby's own editor and processor types,
 * which the helpers take as template arguments.
 */
#include "QuenbyEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<quenby::AudioPluginAudioProcessor>;
using Editor = quenby::AudioPluginAudioProcessorEditor;
} // namespace

TEST (QuenbyPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (QuenbyPanel, EveryValueBoxShowsItsDecibelsOrPercentAndTakesATypedValue)
{
    // The first table maps a value to its shown text, the second typed text to a value. Input
    // spans 36 dB from -24, so 0.5 shows -6.0 dB and typing -6 gives 0.5 back.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"Input", 0.0f, "-24.0 dB"},  {"Input", 0.5f, "-6.0 dB"},  {"Input", 1.0f, "+12.0 dB"},
         {"Output", 0.0f, "-12.0 dB"}, {"Output", 0.5f, "0.0 dB"},  {"Output", 1.0f, "+12.0 dB"},
         {"Tone", 0.0f, "-12.0 dB"},   {"Tone", 0.75f, "+6.0 dB"},  {"Tone", 1.0f, "+12.0 dB"},
         {"Blend", 0.0f, "0 %"},       {"Blend", 0.25f, "25 %"},    {"Blend", 1.0f, "100 %"}},
        {{"Input", "-6", 0.5f}, {"Tone", "-6", 0.25f}, {"Blend", "40", 0.4f}});
}
