/*
 * Runs two shared checks with this product's editor and instance types: the preset bar must work
 * through the editor, and a value box must be absent.
 */
#include "PimbelEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<pimbel::PimbelAudioProcessor>;
using Editor = pimbel::PimbelAudioProcessorEditor;
} // namespace

TEST (PimbelPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (PimbelPanel, TheEditorHasNoValueBox)
{
    expectNoValueBox<Editor, Instance>();
}
