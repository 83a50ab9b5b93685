/*
 * Drives the plugin's editor through shared templates that take the editor class and the instance
 * wrapper as types. One test covers the preset bar, the other the value boxes, whose tables give
 * the texts expected at set positions and the positions expected from typed texts.
 */
#include "DrovilEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<drovil::AudioPluginAudioProcessor>;
using Editor = drovil::AudioPluginAudioProcessorEditor;
} // namespace

TEST (DrovilPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

// The knobs' boxes stay hidden while the read-out shows the value under the pointer; a double
// click on a knob opens its box for typing.
TEST (DrovilPanel, EveryValueBoxShowsItsTextAndTakesATypedValue)
{
    // Each row of the first list pairs a parameter and its 0 to 1 position with the box's text;
    // the second list goes back from typed text to position. Input spans -12 to 12 dB, so typing 6
    // gives (6 + 12) / 24 = 0.75. A space at the end of a text is part of what is compared.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"Input", 0.0f, "-12.0 dB"},  {"Input", 0.5f, "0.0 dB"},    {"Input", 1.0f, "12.0 dB"},
         {"Output", 0.0f, "-12.0 dB"}, {"Output", 0.5f, "-6.0 dB"},  {"Output", 1.0f, "0.0 dB"},
         {"SCF", 0.0f, "30 Hz"},       {"SCF", 0.5f, "90 Hz"},       {"SCF", 1.0f, "150 Hz"},
         {"Thresh", 0.0f, "-23.0 dB"}, {"Thresh", 0.5f, "-11.5 dB"}, {"Thresh", 1.0f, "0.0 dB"},
         {"Attack", 0.0f, "26 ms"},    {"Attack", 0.5f, "210 ms"},   {"Attack", 1.0f, "395 ms"},
         {"Ratio", 0.0f, "1.2 "},      {"Ratio", 0.5f, "4.6 "},      {"Ratio", 1.0f, "8.0 "},
         {"Release", 0.0f, "7 ms"},    {"Release", 0.5f, "95 ms"},   {"Release", 1.0f, "183 ms"},
         {"TapeTube", 0.0f, "0 "},     {"TapeTube", 0.3f, "30 "},    {"TapeTube", 1.0f, "100 "},
         {"MSMatrix", 0.0f, "0 "},     {"MSMatrix", 0.53f, "53 "},   {"MSMatrix", 1.0f, "100 "},
         {"Blend", 0.0f, "0 %"},       {"Blend", 0.5f, "50 %"},      {"Blend", 1.0f, "100 %"}},
        {{"Input", "6", 0.75f}, {"Thresh", "-11.5", 0.5f}, {"Release", "95", 0.5f}, {"Blend", "25", 0.25f}});
}
