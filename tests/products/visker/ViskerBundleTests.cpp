/*
 * Runs the Visker bundle in a host with Depth at 0.5 and expects the listed texts.
 */
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (ViskerBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost (
        "Visker", "Depth=0.5",
        {"latency: 0", "parameters: 13", "Filter = 2775 Hz", "Rate = 0.21 Hz", "Input = 3.6 dB"});
}
