#include "tests/support/ConvolutionChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (PimbelBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost ("Pimbel", "Treble=0.75",
                               {"latency: 0", "parameters: 21", "Bypass = Off (0.0000)", "Treble = 6.0 dB",
                                "DelayIntensity = 29%"});
}

TEST (PimbelBundle, RendersTheSameEveryRunInTheHost)
{
    // The host renders offline, so every block waits for the responses it needs.
    EXPECT_EQ (orvane::test::checkHostRendersAreTheSameEveryRun(), juce::String());
}
