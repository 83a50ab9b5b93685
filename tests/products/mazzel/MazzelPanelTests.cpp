/*
 * Runs the shared preset bar and value box checks on the real editor; this file supplies only the
 * types and the table of expected texts.
 */
#include "MazzelEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<mazzel::MazzelAudioProcessor>;
using Editor = mazzel::MazzelAudioProcessorEditor;
} // namespace

TEST (MazzelPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

// The first list pairs a normalised position with its text, the second a typed text with the
// position it must set: 12 dB is (12 + 24) / 48 = 0.75. OutGain and CrossOver are skewed, so their
// middles read -3 dB and 1.0 KHz, not -12 dB and 6530 Hz.
TEST (MazzelPanel, EveryValueBoxShowsItsUnitTextsValueAndTakesATypedValue)
{
    // The "dB" boxes match no unit exactly: the value with one decimal and no unit.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"LowEnergyGain", 0.0f, "-6.0"},  {"LowEnergyGain", 0.5f, "0.0"},   {"LowEnergyGain", 1.0f, "6.0"},
         {"HighEnergyGain", 0.0f, "-6.0"}, {"HighEnergyGain", 0.75f, "3.0"}, {"HighEnergyGain", 1.0f, "6.0"},
         {"InputGain", 0.0f, "-24.0"},     {"InputGain", 0.5f, "0.0"},       {"InputGain", 1.0f, "24.0"},
         {"Drive", 0.0f, "0 %"},           {"Drive", 0.5f, "50 %"},          {"Drive", 1.0f, "100 %"},
         {"Width", 0.0f, "0 %"},           {"Width", 0.25f, "25 %"},         {"Width", 1.0f, "100 %"},
         {"OutGain", 0.0f, "-24 dB"},      {"OutGain", 0.5f, "-3 dB"},       {"OutGain", 1.0f, "0 dB"},
         {"CrossOver", 0.0f, "60 Hz"},     {"CrossOver", 0.5f, "1.0 KHz"},   {"CrossOver", 1.0f, "13.0 KHz"}},
        {{"InputGain", "12", 0.75f}, {"Drive", "40", 0.4f}, {"CrossOver", "13000", 1.0f}});
}
