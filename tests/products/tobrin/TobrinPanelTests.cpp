/*
 * Runs the shared preset bar and value box checks on this product's editor, supplying the expected
 * texts and typed values.
 */
#include "TobrinEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<tobrin::AudioPluginAudioProcessor>;
using Editor = tobrin::AudioPluginAudioProcessorEditor;
} // namespace

TEST (TobrinPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (TobrinPanel, EveryValueBoxShowsItsDecibelsPercentOrHertzAndTakesATypedValue)
{
    // The first table maps normalised values to shown text, the second typed text to normalised
    // values. Typing -6 for Output gives (-6 + 12) / 24 = 0.25, and 76 for Frequency gives (76 -
    // 33) / 86 = 0.5.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"Input", 0.0f, "-12.0 dB"}, {"Input", 0.5f, "0.0 dB"}, {"Input", 1.0f, "+12.0 dB"},
         {"Output", 0.0f, "-12.0 dB"}, {"Output", 0.5f, "0.0 dB"}, {"Output", 1.0f, "+12.0 dB"},
         {"Drive", 0.0f, "0 %"}, {"Drive", 0.5f, "50 %"}, {"Drive", 1.0f, "100 %"},
         {"Resonance", 0.0f, "0 %"}, {"Resonance", 0.25f, "25 %"}, {"Resonance", 1.0f, "100 %"},
         {"Frequency", 0.0f, "33 Hz"}, {"Frequency", 0.5f, "76 Hz"}, {"Frequency", 1.0f, "119 Hz"},
         {"Blend", 0.0f, "0 %"}, {"Blend", 0.75f, "75 %"}, {"Blend", 1.0f, "100 %"}},
        {{"Frequency", "76", 0.5f}, {"Output", "-6", 0.25f}, {"Drive", "40", 0.4f}});
}
