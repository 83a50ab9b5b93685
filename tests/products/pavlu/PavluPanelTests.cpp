/*
 * Checks the Pavlu panel's preset bar and value boxes, mostly by passing the editor and instance
 * types to shared templates that carry out the steps. The last test opens an editor itself to read
 * the preset text colour and the small knobs' options.
 */
#include "PavluEditor.h"
#include "PavluTestSupport.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"


#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = pavlu::test::Instance;
using Editor = pavlu::AudioPluginAudioProcessorEditor;
} // namespace

TEST (PavluPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (PavluPanel, EveryValueBoxShowsItsRangesValueInItsUnitAndTakesATypedValue)
{
    // The first list pairs a normalised value with the text shown, the second a typed text with
    // the normalised value it must give. Ranges are linear: Sustain runs from -6 to 6 dB, so
    // typing 3 gives (3 + 6) / 12 = 0.75, and Output runs from -12 to 12 dB, so -6 gives 6 / 24 =
    // 0.25.
    expectValueBoxesShowAndTakeTheirValues<Editor, Instance> (
        {{"Sustain", 0.0f, "-6 dB"}, {"Sustain", 0.5f, "0 dB"},  {"Sustain", 1.0f, "6 dB"},
         {"Output", 0.0f, "-12 dB"}, {"Output", 0.25f, "-6 dB"}, {"Output", 1.0f, "12 dB"},
         {"Tone", 0.25f, "-3 dB"},   {"Tone", 0.5f, "0 dB"},     {"Tone", 0.75f, "3 dB"},
         {"Blend", 0.0f, "0 %"},     {"Blend", 0.25f, "25 %"},   {"Blend", 1.0f, "100 %"},
         {"Width", 0.0f, "0 %"},     {"Width", 0.5f, "50 %"},    {"Width", 1.0f, "100 %"}},
        {{"Sustain", "3", 0.75f}, {"Output", "-6", 0.25f}, {"Tone", "-3", 0.25f}, {"Blend", "40", 0.4f},
         {"Width", "70", 0.7f}});
}

TEST (PavluPanel, ThePresetNameIsWhiteAndTheSmallKnobsBoxesStayOpenOnTheWidget)
{
    Instance pavlu;
    auto editor = openEditor<Editor> (pavlu);
    ASSERT_NE (editor, nullptr);
    auto* box = findPresetBox (*editor);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->presetComboBox.findColour (juce::ComboBox::textColourId), juce::Colour (0xFFFFFFFF));
    // The small knobs keep their box open while the pointer moves from the knob onto it.
    for (auto* knob : {editor->mainPanel.toneKnob.get(), editor->mainPanel.blendKnob.get(),
                       editor->mainPanel.widthKnob.get()})
        EXPECT_TRUE (knob->getOptions().hideOnlyOutsideWidget);
    closeEditor (pavlu, editor);
}
