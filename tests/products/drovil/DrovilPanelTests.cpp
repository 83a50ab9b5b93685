#include "DrovilEditor.h"

#include "tests/support/PresetBarChecks.h"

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
