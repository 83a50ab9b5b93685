/*
 * Runs two shared editor checks with this product's editor and instance types; the second also
 * takes tables of expected texts and typed entries.
 */
#include "MirretEditor.h"
#include "MirretTestSupport.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = mirret::test::Instance;
using Editor = mirret::AudioPluginAudioProcessorEditor;
} // namespace

TEST (MirretPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (MirretPanel, EveryValueBoxShowsItsDecibelsOrPercentAndTakesATypedValue)
{
    // Rows hold parameter, normalised value and text. Input and Output spread 0 to 1 over -12 to
    // +12 dB, so typing 6 must give (6 + 12) / 24 = 0.75. Drive at 0.175 has to read 17 %, not 18
    // %.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"Input", 0.0f, "-12.0 dB"}, {"Input", 0.5f, "0.0 dB"}, {"Input", 1.0f, "+12.0 dB"},
         {"Output", 0.0f, "-12.0 dB"}, {"Output", 0.5f, "0.0 dB"}, {"Output", 1.0f, "+12.0 dB"},
         {"Drive", 0.0f, "0 %"}, {"Drive", 0.175f, "17 %"}, {"Drive", 1.0f, "100 %"},
         {"Compress", 0.0f, "0 %"}, {"Compress", 0.45f, "45 %"}, {"Compress", 1.0f, "100 %"},
         {"Wobble", 0.0f, "0 %"}, {"Wobble", 0.5f, "50 %"}, {"Wobble", 1.0f, "100 %"},
         {"Blend", 0.0f, "0 %"}, {"Blend", 0.25f, "25 %"}, {"Blend", 1.0f, "100 %"}},
        {{"Input", "6", 0.75f}, {"Drive", "40", 0.4f}, {"Blend", "75", 0.75f}});
}
