#include "products/tobrin/TobrinProcessor.h"
#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<tobrin::AudioPluginAudioProcessor>;
} // namespace

TEST (TobrinSections, EverySectionChangesTheSound)
{
    // Each section switch and choice of the chain, moved from its value to the others, wet.
    auto rows = switchedSections<Instance> ({{"Blend", 1.0f}});
    expectSectionsChangeTheSound<Instance> (rows);
}
