/*
 * Runs the shared preset bar and value box checks against the Dunsk editor. The checks get the
 * editor and instance types as template arguments and open what they need, so this code supplies
 * just the types and the expected numbers.
 */
#include "products/dunsk/DunskEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<dunsk::DunskDelayAudioProcessor>;
using Editor = dunsk::DunskDelayAudioProcessorEditor;
} // namespace

TEST (DunskPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (DunskPanel, EveryValueBoxShowsTheDelaysNumbersAndTakesATypedValue)
{
    // The first table pairs a normalised position with the text shown, the second a typed text
    // with the normalised result. RandomSpeed is reversed: 300 ms is the plain value 1800, which
    // lies at (1800 - 100) / 1900.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"LowPassFreq", 0.0f, "180 Hz"},  {"LowPassFreq", 0.5f, "600 Hz"},    {"LowPassFreq", 1.0f, "12.0 KHz"},
         {"HighPassFreq", 0.0f, "30 Hz"},  {"HighPassFreq", 0.5f, "600 Hz"},   {"HighPassFreq", 1.0f, "6.0 KHz"},
         {"Drive", 0.0f, "0 %"},           {"Drive", 0.5f, "50 %"},            {"Drive", 1.0f, "100 %"},
         {"Repeats", 0.0f, "0 %"},         {"Repeats", 0.5f, "50 %"},          {"Repeats", 1.0f, "100 %"},
         {"Time", 0.0f, "1 ms"},           {"Time", 0.5f, "400 ms"},           {"Time", 1.0f, "3500 ms"},
         {"PingPongWidth", 0.0f, "0 %"},   {"PingPongWidth", 0.5f, "50 %"},    {"PingPongWidth", 1.0f, "100 %"},
         {"RandomSpeed", 0.0f, "2000 ms"}, {"RandomSpeed", 0.5f, "1050 ms"},   {"RandomSpeed", 1.0f, "100 ms"}},
        {{"Drive", "63", 0.63f},
         {"Repeats", "50", 0.5f},
         {"PingPongWidth", "25", 0.25f},
         {"RandomSpeed", "300", 1700.0f / 1900.0f},
         {"Time", "400", 0.5f},
         {"LowPassFreq", "600", 0.5f},
         {"HighPassFreq", "6000", 1.0f}});
}
