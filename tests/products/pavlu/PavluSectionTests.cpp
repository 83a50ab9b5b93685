#include "products/pavlu/PavluProcessor.h"
#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<pavlu::AudioPluginAudioProcessor>;
} // namespace

TEST (PavluSections, EverySectionChangesTheSound)
{
    // Each section switch and choice of the chain, moved from its value to the others, wet; the
    // gain-type switches follow "GainType", whose rows cover them.
    auto rows = switchedSections<Instance> ({{"Blend", 1.0f}}, {"Gain1", "Gain2", "Gain3", "Gain4"});
    expectSectionsChangeTheSound<Instance> (rows);
}
