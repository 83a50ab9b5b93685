/*
 * Drives the Visker editor through the shared panel checks, with the editor and instance types as
 * template arguments; what is particular to Visker is the table of value box texts and typed
 * entries.
 */
#include "ViskerEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<visker::AudioPluginAudioProcessor>;
using Editor = visker::AudioPluginAudioProcessorEditor;
} // namespace

TEST (ViskerPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (ViskerPanel, EveryValueBoxShowsItsKnobsTextAndTakesATypedValue)
{
    // The boxes have texts of their own: full Filter reads 5.5 KHz here, where the host's text is
    // 5500 Hz. Typed numbers go back through the range: -6 dB is (-6 + 12) / 24 = 0.25, and 2775
    // Hz is (2775 - 50) / 5450 = 0.5.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"Input", 0.0f, "-12.0 dB"},  {"Input", 0.5f, "0.0 dB"},   {"Input", 1.0f, "+12.0 dB"},
         {"Output", 0.0f, "-12.0 dB"}, {"Output", 0.75f, "+6.0 dB"}, {"Output", 1.0f, "+12.0 dB"},
         {"Rate", 0.0f, "0.05 Hz"},    {"Rate", 0.2f, "0.24 Hz"},   {"Rate", 1.0f, "1.00 Hz"},
         {"Filter", 0.0f, "50 Hz"},    {"Filter", 0.1f, "595 Hz"},  {"Filter", 1.0f, "5.5 KHz"},
         {"Feedback", 0.0f, "0 %"},    {"Feedback", 0.4f, "40 %"},  {"Feedback", 1.0f, "100 %"},
         {"Depth", 0.0f, "0 %"},       {"Depth", 0.5f, "50 %"},     {"Depth", 1.0f, "100 %"},
         {"Blend", 0.0f, "0 %"},       {"Blend", 0.25f, "25 %"},    {"Blend", 1.0f, "100 %"},
         {"Width", 0.0f, "0 %"},       {"Width", 0.75f, "75 %"},    {"Width", 1.0f, "100 %"}},
        {{"Input", "-6", 0.25f}, {"Filter", "2775", 0.5f}, {"Feedback", "40", 0.4f}});
}
