/*
 * Runs the shared checks of the preset bar and the value boxes on this product's editor, with the
 * expected texts and typed entries given as data.
 */
#include "NorvelFxEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<norvelfx::AudioPluginAudioProcessor>;
using Editor = norvelfx::AudioPluginAudioProcessorEditor;
} // namespace

TEST (NorvelFxPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (NorvelFxPanel, EveryValueBoxShowsItsStylesTextAndTakesATypedValue)
{
    // The first list goes from value to text, the second from typed text to value. A typed 6 for
    // Output means decibels within -12 to +12, so (6 + 12) / 24 = 0.75; a typed 30 for Spring is a
    // percentage and gives 0.3.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"Input", 0.0f, "-12.0 dB"}, {"Input", 0.5f, "0.0 dB"}, {"Input", 1.0f, "+12.0 dB"},
         {"Output", 0.0f, "-12.0 dB"}, {"Output", 0.5f, "0.0 dB"}, {"Output", 1.0f, "+12.0 dB"},
         {"Blend", 0.0f, "0 %"}, {"Blend", 0.5f, "50 %"}, {"Blend", 1.0f, "100 %"},
         {"Spring", 0.0f, "Spring: 0 %"}, {"Spring", 0.25f, "Spring: 25 %"}, {"Spring", 1.0f, "Spring: 100 %"},
         {"Slap", 0.0f, "Slap: 0 %"}, {"Slap", 0.75f, "Slap: 75 %"}, {"Slap", 1.0f, "Slap: 100 %"}},
        {{"Output", "6", 0.75f}, {"Spring", "30", 0.3f}});
}
