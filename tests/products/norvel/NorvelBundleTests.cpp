/*
 * Loads the built product in a host with Slap set to 0.5 and checks the parameter texts and the
 * latency in the host's output.
 */
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (NorvelBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    const auto output = expectBundleRendersInHost ("Norvel", "Slap=0.5",
                                                   {"Output = 3.0 dB", "Microphone = Condenser", "Oversampling = On"});
    EXPECT_FALSE (output.contains ("latency: 0")) << "the Default preset oversamples";
}
