/*
 * Runs the Mirret bundle in a host and checks the text it reports, then that a second run with
 * oversampling set also succeeds.
 */
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (MirretBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    const auto output = expectBundleRendersInHost (
        "Mirret", "Drive=0.5", {"latency: 0", "parameters: 15", "Drive = 50%", "Input = 0.0 dB", "Style = Home"});
    EXPECT_TRUE (output.contains ("programs: 0")) << "one program: VST3 shows no program list\n" << output;

    // Collected only to explain a failed run.
    juce::String oversampled;
    EXPECT_EQ (runHost ({productBundle().getFullPathName(), "--set", "Oversampling=1", "--row"}, oversampled), 0)
        << oversampled;
}
