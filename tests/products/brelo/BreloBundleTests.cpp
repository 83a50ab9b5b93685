/*
 * Runs the Brelo bundle in a host: one test reads the host's output for the expected parameter
 * texts and a latency that is not zero with oversampling on, the other compares the host's
 * repeated renders.
 */
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (BreloBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    const auto output = expectBundleRendersInHost ("Brelo", "Oversampling=1",
                                                   {"Effect = Effect On", "Output = 4.0 dB", "Microphone = Condenser"});
    EXPECT_FALSE (output.contains ("latency: 0")) << "oversampling reports its latency";
}

TEST (BreloBundle, RendersTheSameEveryRunInTheHost)
{
    // The host renders offline, so every block waits for the responses it needs.
    EXPECT_EQ (orvane::test::checkHostRendersAreTheSameEveryRun(), juce::String());
}
