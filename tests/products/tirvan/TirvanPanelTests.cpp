/*
 * Names this product's processor and editor types once, then runs the shared preset-bar and
 * value-box checks on them, giving the latter its table of positions, texts and typed entries.
 */
#include "TirvanEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<tirvan::AudioPluginAudioProcessor>;
using Editor = tirvan::AudioPluginAudioProcessorEditor;
} // namespace

TEST (TirvanPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (TirvanPanel, EveryValueBoxShowsItsDecibelsOrHertzAndTakesATypedValue)
{
    // Positions map straight onto each range: midGain at 0.75 gives -10 + 0.75 * 20 = 5 dB. The
    // second list goes the other way, so a typed 8500 gives (8500 - 4000) / 18000 = 0.25.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"lowGain", 0.0f, "-12.0 dB"},  {"lowGain", 0.5f, "0.0 dB"},     {"lowGain", 1.0f, "12.0 dB"},
         {"midGain", 0.0f, "-10.0 dB"},  {"midGain", 0.75f, "5.0 dB"},    {"midGain", 1.0f, "10.0 dB"},
         {"highGain", 0.0f, "-12.0 dB"}, {"highGain", 0.25f, "-6.0 dB"},  {"highGain", 1.0f, "12.0 dB"},
         {"lowFreq", 0.0f, "18 Hz"},     {"lowFreq", 0.5f, "109 Hz"},     {"lowFreq", 1.0f, "200 Hz"},
         {"midFreq", 0.0f, "180 Hz"},    {"midFreq", 0.5f, "3590 Hz"},    {"midFreq", 1.0f, "7000 Hz"},
         {"highFreq", 0.0f, "4000 Hz"},  {"highFreq", 0.5f, "13000 Hz"},  {"highFreq", 1.0f, "22000 Hz"}},
        {{"lowGain", "6", 0.75f}, {"midFreq", "3590", 0.5f}, {"highFreq", "8500", 0.25f}});
}
