/*
 * Checks that switching a plugin's mode parameter alters its output, by building one row per mode
 * and handing the rows to a shared section check.
 */
#include "products/yuvik/YuvikProcessor.h"

#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<yuvik::YuvikAudioProcessor>;
} // namespace

TEST (YuvikSections, EveryModeChangesTheSound)
{
    // Each mode of "Mode" against the first, wet.
    Instance probe;
    auto& mode = probe.parameter ("Mode");
    const auto count = static_cast<int> (mode.getNumSteps());
    std::vector<SectionRow> rows;
    // Starts at 1 because mode 0 is the reference in each row, and comparing it with itself would
    // show no change.
    for (int index = 1; index < count; ++index)
        rows.push_back ({"Mode " + std::to_string (index),
                         {{"BlendAmount", 1.0f}, {"Mode", 0.0f}},
                         {{"Mode", mode.convertTo0to1 (static_cast<float> (index))}},
                         -40.0f});
    ASSERT_FALSE (rows.empty());
    expectSectionsChangeTheSound<Instance> (rows);
}
