/*
 * Runs shared checks of the preset bar and the value boxes on this product's editor.
 */
#include "ZintorEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<zintor::AudioPluginAudioProcessor>;
using Editor = zintor::AudioPluginAudioProcessorEditor;
} // namespace

TEST (ZintorPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (ZintorPanel, EveryValueBoxShowsItsDecibelsAndTakesATypedValue)
{
    // The first list gives a normalised value and the text shown for it, the second a typed text
    // and the value it must set. Input spans 0 to 24 dB here, so 6 gives 6/24 = 0.25; EQMid starts
    // at -12, so -3 gives 9/24 = 0.375.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"Input", 0.0f, "0 dB"},     {"Input", 0.5f, "12 dB"},   {"Input", 1.0f, "24 dB"},
         {"Output", 0.0f, "-12 dB"},  {"Output", 0.5f, "0 dB"},   {"Output", 0.75f, "6 dB"},
         {"EQHigh", 0.0f, "-12 dB"},  {"EQHigh", 0.25f, "-6 dB"}, {"EQHigh", 1.0f, "12 dB"},
         {"EQMid", 0.0f, "-12 dB"},   {"EQMid", 0.5f, "0 dB"},    {"EQMid", 1.0f, "12 dB"},
         {"EQLow", 0.0f, "-12 dB"},   {"EQLow", 0.75f, "6 dB"},   {"EQLow", 1.0f, "12 dB"}},
        {{"Input", "6", 0.25f}, {"Output", "6", 0.75f}, {"EQMid", "-3", 0.375f}});
}
