#include "products/tirvan/TirvanProcessor.h"
#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<tirvan::AudioPluginAudioProcessor>;
} // namespace

TEST (TirvanSections, EverySectionChangesTheSound)
{
    // Each band and drive switch moved from its value to the other, with the bands' gains and
    // drives at full.
    auto rows = switchedSections<Instance> ({{"midDrive", 1.0f},
                                             {"highDrive", 1.0f},
                                             {"lowDrive", 1.0f},
                                             {"midGain", 1.0f},
                                             {"highGain", 1.0f},
                                             {"lowGain", 1.0f}});
    expectSectionsChangeTheSound<Instance> (rows);
}
