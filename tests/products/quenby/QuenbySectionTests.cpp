#include "products/quenby/QuenbyProcessor.h"
#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<quenby::AudioPluginAudioProcessor>;
} // namespace

TEST (QuenbySections, EverySectionChangesTheSound)
{
    // Each choice of the node graph moved from its default to every other index, wet; the node
    // graph's stages are gentle, so a change of -55 dB is a stage that acts.
    const SectionSettings wet{{"Blend", 1.0f}};
    std::vector<SectionRow> rows;
    for (const auto& [id, from] :
         {std::pair<const char*, int>{"Mode", 0}, {"Speed", 0}, {"MarkType", 1}, {"PrePostType", 0}})
        for (auto& row : choiceSections<Instance> (id, from, wet, -55.0f))
            rows.push_back (std::move (row));
    expectSectionsChangeTheSound<Instance> (rows);
}
