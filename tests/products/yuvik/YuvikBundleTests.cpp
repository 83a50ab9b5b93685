/*
 * Renders the built plug-in bundle in a host and checks the reported lines.
 */
#include "tests/support/ProductChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (YuvikBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost ("Yuvik", "Mode=1", {"latency: 60", "parameters: 11", "Mode = MIXBUS"});
}
