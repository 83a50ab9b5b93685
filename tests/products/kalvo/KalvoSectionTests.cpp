#include "products/kalvo/KalvoProcessor.h"
#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<kalvo::AudioPluginAudioProcessor>;
} // namespace

TEST (KalvoSections, EverySectionChangesTheSound)
{
    // Each section switch and choice of the chain, moved from its value to the others, wet; the
    // clip-type switches follow "ClipType", whose rows cover them.
    auto rows = switchedSections<Instance> ({{"Blend", 1.0f}}, {"Analog", "Modern", "Round"});
    expectSectionsChangeTheSound<Instance> (rows);
}
