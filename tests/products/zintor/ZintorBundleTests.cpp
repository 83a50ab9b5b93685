/*
 * Passes one setting and the expected report texts to a shared check that runs the bundle.
 */
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (ZintorBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost ("Zintor", "Blend=0.5", {"latency: 0", "parameters: 32", "Input = -12.0 dB", "Width = 32%", "state: round trip ok"});
}
