/*
 * Hands this product's editor and instance types to two shared template checks, which hold all the
 * expectations; the tests here only choose the types.
 */
#include "RendavoInstance.h"

#include "tests/support/PresetBarChecks.h"
#include "tests/support/ValueBoxChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = rendavo::test::Instance;
using Editor = rendavo::test::Editor;
} // namespace

TEST (RendavoPanel, ThePresetBarStepsChoosesSavesAndDeletesThroughTheEditorAndShowsItsControls)
{
    expectPresetBarWorksThroughTheEditor<Editor, Instance>();
}

TEST (RendavoPanel, TheEditorHasNoValueBox)
{
    expectNoValueBox<Editor, Instance>();
}
