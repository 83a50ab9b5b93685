/*
 * Hands the editor and instance types to shared checks, which work the preset bar through the
 * editor and hold the panel to having no value box.
 */
#include "OsmikEditor.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<osmik::AudioPluginAudioProcessor>;
using Editor = osmik::AudioPluginAudioProcessorEditor;
} // namespace

TEST (OsmikPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (OsmikPanel, TheEditorHasNoValueBox)
{
    expectNoValueBox<Editor, Instance>();
}
