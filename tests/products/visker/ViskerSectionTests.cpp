#include "products/visker/ViskerProcessor.h"
#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<visker::AudioPluginAudioProcessor>;
} // namespace

TEST (ViskerSections, EverySectionChangesTheSound)
{
    // Each section switch and choice of the chain, moved from its value to the others, wet.
    auto rows = switchedSections<Instance> ({{"Blend", 1.0f}});
    expectSectionsChangeTheSound<Instance> (rows);
}
