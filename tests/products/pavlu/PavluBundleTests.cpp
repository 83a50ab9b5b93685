/*
 * Runs the Pavlu bundle through the shared host check, then searches the returned text for a zero
 * latency.
 */
#include "tests/support/ProductChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (PavluBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    const auto output =
        expectBundleRendersInHost ("Pavlu", "Oversampling=1", {"Gain Type = Gain 1", "Output = 2.9 dB"});
    EXPECT_FALSE (output.contains ("latency: 0")) << "oversampling reports its latency";
}
