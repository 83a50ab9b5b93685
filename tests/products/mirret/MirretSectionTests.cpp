#include "products/mirret/MirretProcessor.h"
#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<mirret::AudioPluginAudioProcessor>;
} // namespace

TEST (MirretSections, EverySectionChangesTheSound)
{
    // Each section switch and choice of the chain, moved from its value to the others, wet; "Home"
    // and "Studio" follow "MirretType", whose rows cover them.
    auto rows = switchedSections<Instance> ({{"Blend", 1.0f}}, {"Home", "Studio"});
    expectSectionsChangeTheSound<Instance> (rows);
}
