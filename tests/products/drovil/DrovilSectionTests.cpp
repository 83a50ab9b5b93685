#include "DrovilProcessor.h"

#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<drovil::AudioPluginAudioProcessor>;
} // namespace

TEST (DrovilSections, EverySectionChangesTheSound)
{
    // Wet throughout, in the Glue style unless a row says otherwise. The bus stages are gentle (the
    // Glue stage mixes in 2 % of its drive): a change of -40 dB is a stage that acts; one that is
    // not run changes nothing at all.
    const auto row =
        [] (const char* id, std::initializer_list<std::pair<const char*, float>> extra, float burstLevel = 0.5f)
    {
        SectionRow section{id, {{"Blend", 1.0f}, {"DrovilType", 0.0f}}, {{id, 1.0f}}, -40.0f};
        section.off.insert (section.off.end(), extra.begin(), extra.end());
        section.off.push_back ({id, 0.0f});
        section.burstLevel = burstLevel;
        return section;
    };
    const std::vector<SectionRow> rows{
        row ("MidSideOn", {{"MSMatrix", 1.0f}}),
        row ("Glue", {}),
        row ("Gravity", {{"DrovilType", 1.0f}}),
        row ("CompOn", {}),
        row ("AnimalOn", {}),
        row ("ClipOn", {{"Input", 1.0f}}, 1.0f),
        row ("SaturationOn", {{"TapeTube", 1.0f}}),
        {"Gravity style", {{"Blend", 1.0f}, {"DrovilType", 0.0f}}, {{"DrovilType", 1.0f}}, -40.0f}};
    expectSectionsChangeTheSound<Instance> (rows);
}
