#include "tests/support/ConvolutionChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (GrelkBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost ("Grelk", "OutGain=0.6", {"latency: 0", "parameters: 18", "OutGain = 3.6 dB"});
}

TEST (GrelkBundle, RendersTheSameEveryRunInTheHost)
{
    // The host renders offline, so every block waits for the responses it needs.
    EXPECT_EQ (orvane::test::checkHostRendersAreTheSameEveryRun(), juce::String());
}
