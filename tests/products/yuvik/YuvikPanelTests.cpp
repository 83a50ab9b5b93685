/*
 * Checks the panel's preset bar, its knob film strips and the absence of a value box. Shared
 * checks drive the editor where they can; the other tests look at the images or the open editor
 * themselves.
 */
#include "YuvikEditor.h"

#include "framework/core/ResourceIndex.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<yuvik::YuvikAudioProcessor>;
using Editor = yuvik::YuvikAudioProcessorEditor;
} // namespace

TEST (YuvikPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (YuvikPanel, TheEditorHasNoValueBox)
{
    expectNoValueBox<Editor, Instance>();
}

TEST (YuvikPanel, TheKnobFilmStripsHaveFullSizeFrames)
{
    Instance yuvik; // registers the product's resources
    for (const auto* name : {"knob LEFT", "knob RIGHT"})
    {
        const auto strip = orvane::getImageNamed (name);
        EXPECT_EQ (strip.getWidth(), 433) << name;
        // The frame index int (120 x position) runs from 0 to 120, so a strip holds 121 frames:
        // 442 x 121 = 53482 pixels.
        EXPECT_EQ (strip.getHeight(), 442 * 121) << name;
    }
}

TEST (YuvikPanel, ThePresetBarIsTheKitsGlobalPresetBox)
{
    Instance yuvik;
    auto editor = openEditor<Editor> (yuvik);
    ASSERT_NE (editor, nullptr);
    auto* box = dynamic_cast<orvane::GlobalPresetBox*> (findPresetBox (*editor));
    // The cast gives null for a box of another type as well as for none.
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->presetComboBox.getWidth(), 227) << "long names fit";
    EXPECT_EQ (box->presetComboBox.getTextWhenNothingSelected(), "Default");
    closeEditor (yuvik, editor);
}
