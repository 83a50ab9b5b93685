/*
 * Runs the plug-in bundle in the separate host program and checks what it reports and its exit
 * code: 0 for a known preset, 7 for an unknown name.
 */
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (TobrinBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost ("Tobrin", "Oversampling=1", {"latency: 10", "Frequency = 59 Hz", "Input = -4.5 dB"});

    const auto bundle = productBundle();
    juce::String row;
    EXPECT_EQ (runHost ({bundle.getFullPathName(), "--preset", "Default", "--row"}, row), 0) << row;
    juce::String missing;
    EXPECT_EQ (runHost ({bundle.getFullPathName(), "--preset", "No Such Preset"}, missing), 7) << missing;
}
