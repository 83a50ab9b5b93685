/*
 * Checks the preset bar and the knobs' value boxes through an open editor. Shared helpers do the
 * work for two of the tests; the middle one opens its own editor to inspect the look-and-feel
 * behind the preset list.
 */
#include "NorvelEditor.h"
#include "NorvelTestSupport.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = norvel::test::Instance;
using Editor = norvel::AudioPluginAudioProcessorEditor;
} // namespace

TEST (NorvelPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (NorvelPanel, ThePresetListDrawsItsHeaderSeparatorsAndCurrentEntryInTheAccentColour)
{
    Instance norvel;
    auto editor = openEditor<Editor> (norvel);
    ASSERT_NE (editor, nullptr);
    auto* box = dynamic_cast<orvane::AmpsTransparentPresetBox*> (findPresetBox (*editor));
    ASSERT_NE (box, nullptr);
    ASSERT_NE (box->getNameLookAndFeel(), nullptr);
    // A JUCE combo box hands its own look-and-feel to its pop-up menu, so sharing this one object
    // gives the list the accent colour checked below.
    EXPECT_EQ (&box->presetComboBox.getLookAndFeel(), box->getNameLookAndFeel()) << "the pop-up draws with it";
    EXPECT_EQ (box->getNameLookAndFeel()->accentColour, juce::Colour (0xFF787878));
    closeEditor (norvel, editor);
}

TEST (NorvelPanel, EveryValueBoxShowsItsStylesTextAndTakesATypedValue)
{
    // The first rows pair a normalised value with its text, the second a typed text with the value
    // it must set. Input spans 24 dB from -12, so typing 6 gives (6 + 12) / 24 = 0.75; Tone spans
    // 12 dB from -6, so -3 gives 3 / 12 = 0.25.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"Input", 0.0f, "-12.0 dB"},  {"Input", 0.5f, "0.0 dB"},      {"Input", 1.0f, "+12.0 dB"},
         {"Output", 0.0f, "-12.0 dB"}, {"Output", 0.75f, "+6.0 dB"},   {"Output", 1.0f, "+12.0 dB"},
         {"Blend", 0.0f, "0 %"},       {"Blend", 0.25f, "25 %"},       {"Blend", 1.0f, "100 %"},
         {"Tone", 0.0f, "Tone: -6 dB"}, {"Tone", 0.5f, "Tone: 0 dB"},  {"Tone", 1.0f, "Tone: 6 dB"},
         {"Gain", 0.0f, "Gain: 0 %"},  {"Gain", 0.5f, "Gain: 50 %"},   {"Gain", 1.0f, "Gain: 100 %"},
         {"Spring", 0.0f, "Spring: 0 %"}, {"Spring", 0.25f, "Spring: 25 %"}, {"Spring", 1.0f, "Spring: 100 %"},
         {"Slap", 0.0f, "Slap: 0 %"},  {"Slap", 0.75f, "Slap: 75 %"},  {"Slap", 1.0f, "Slap: 100 %"}},
        {{"Input", "6", 0.75f}, {"Blend", "40", 0.4f}, {"Tone", "-3", 0.25f}, {"Slap", "20", 0.2f}});
}
