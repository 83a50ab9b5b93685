/*
 * Has the Fremble bundle rendered in a host with Blend at 0.57, and checks the host's report for
 * the expected lines.
 */
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (FrembleBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost ("Fremble", "Blend=0.57",
                               {"latency: 0", "Bypass = Off (0.0000)", "Blend = 57%", "In Gain = -2.0 dB",
                                "Reverb Type = Spring"});
}
