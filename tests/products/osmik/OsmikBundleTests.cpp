/*
 * Names the bundle, one setting and the report lines expected once a host has rendered it.
 */
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (OsmikBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost (
        "Osmik", "Grit=0.5", {"latency: 0", "parameters: 16", "Grit = 50%", "Input = -8.0 dB", "Type = Reel To Reel"});
}
