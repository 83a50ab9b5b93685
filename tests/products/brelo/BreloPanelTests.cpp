/*
 * Runs the shared preset bar and value box checks on Brelo's real editor; what belongs to Brelo
 * here is the table of parameter values and the texts they must show, and the texts typed back in.
 */
#include "BreloEditor.h"
#include "BreloTestSupport.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = brelo::test::Instance;
using Editor = brelo::AudioPluginAudioProcessorEditor;
} // namespace

TEST (BreloPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (BreloPanel, EveryValueBoxShowsItsStylesTextAndTakesATypedValue)
{
    // The first list gives a parameter, its normalised value and the text shown; the second a
    // parameter, the typed text and the normalised value it must give. Input runs from -12 to +12
    // dB, so a typed 6 is (6 + 12) / 24 = 0.75. Speed runs from 60 to 400 ms, so 0.5 is 60 + 170 =
    // 230.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"Input", 0.0f, "-12.0 dB"},     {"Input", 0.5f, "0.0 dB"},        {"Input", 1.0f, "+12.0 dB"},
         {"Output", 0.0f, "-12.0 dB"},    {"Output", 0.75f, "+6.0 dB"},     {"Output", 1.0f, "+12.0 dB"},
         {"Blend", 0.0f, "0 %"},          {"Blend", 0.5f, "50 %"},          {"Blend", 1.0f, "100 %"},
         {"Gain", 0.0f, "Gain: 0"},       {"Gain", 0.5f, "Gain: 5"},        {"Gain", 1.0f, "Gain: 10"},
         {"Treble", 0.0f, "Treble: -6"},  {"Treble", 0.5f, "Treble: 0"},    {"Treble", 1.0f, "Treble: 6"},
         {"Mid", 0.0f, "Mid: -6"},        {"Mid", 0.75f, "Mid: 3"},         {"Mid", 1.0f, "Mid: 6"},
         {"Bass", 0.0f, "Bass: -6"},      {"Bass", 0.25f, "Bass: -3"},      {"Bass", 1.0f, "Bass: 6"},
         {"Reverb", 0.0f, "Reverb: 0"},   {"Reverb", 0.5f, "Reverb: 5"},    {"Reverb", 1.0f, "Reverb: 10"},
         {"Speed", 0.0f, "Speed: 60 ms"}, {"Speed", 0.5f, "Speed: 230 ms"}, {"Speed", 1.0f, "Speed: 400 ms"},
         {"Intensity", 0.0f, "Int: 0"},   {"Intensity", 0.5f, "Int: 5"},    {"Intensity", 1.0f, "Int: 10"}},
        {{"Input", "6", 0.75f}, {"Gain", "5", 0.5f}, {"Treble", "-3", 0.25f}, {"Speed", "230", 0.5f}});
}
