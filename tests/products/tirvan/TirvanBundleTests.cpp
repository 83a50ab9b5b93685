/*
 * Loads the plugin in a host with one parameter changed and looks for the expected lines in the
 * report.
 */
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (TirvanBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost ("Tirvan", "Mid Gain=0.75",
                               {"latency: 0", "parameters: 19", "Out = 0.0 dB", "Mid Gain = 75%", "state: round trip ok"});
}
