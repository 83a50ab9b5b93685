/*
 * Loads the built plug-in in a host and checks its render, latency and parameter texts.
 */
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (QuenbyBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost ("Quenby", "Mode=0.5", {"latency: 0", "Mode = BYP", "Input = -0.6 dB", "Mark = MK 2"});
}
