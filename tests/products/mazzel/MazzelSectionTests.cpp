/*
 * Checks that four sections each change the sound when their switch goes from 0 to 1.
 */
#include "products/mazzel/MazzelProcessor.h"

#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<mazzel::MazzelAudioProcessor>;
} // namespace

TEST (MazzelSections, EverySectionChangesTheSound)
{
    const auto row = [] (const char* name, SectionSettings off, const char* on)
    {
        // The switch joins the section's amount in the off settings: the Drive row holds Drive 1
        // with DriveOn 0, against DriveOn 1.
        off.push_back ({on, 0.0f});
        return SectionRow{name, std::move (off), {{on, 1.0f}}, -40.0f};
    };
    const std::vector<SectionRow> rows{
        row ("Drive", {{"Drive", 1.0f}}, "DriveOn"), row ("High energy", {{"HighEnergyGain", 1.0f}}, "HighEnergyOn"),
        row ("Low energy", {{"LowEnergyGain", 1.0f}}, "LowEnergyOn"), row ("Width", {{"Width", 1.0f}}, "WidthOn")};
    expectSectionsChangeTheSound<Instance> (rows);
}
