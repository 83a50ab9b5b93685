#include "tests/support/ConvolutionChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (EkkartBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost (
        "Ekkart", "Reverb=0.57",
        {"latency: 0", "parameters: 9", "Bypass = Off (0.0000)", "Reverb = 57%", "Out = 0.0 dB", "Width = 55%"});
}

TEST (EkkartBundle, RendersTheSameEveryRunInTheHost)
{
    // The host renders offline, so every block waits for the responses it needs.
    EXPECT_EQ (orvane::test::checkHostRendersAreTheSameEveryRun(), juce::String());
}
