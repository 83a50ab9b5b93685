/*
 * Runs the built bundle in the host program: its texts must survive a render and restore, and
 * asking for a preset name that does not exist must end the host with exit code 7.
 */
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (DrovilBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost ("Drovil", "Oversampling=1", {"Style = Gravity", "Attack = 299 ms", "Output = 0.0 dB"});

    const auto bundle = productBundle();
    juce::String missing;
    EXPECT_EQ (runHost ({bundle.getFullPathName(), "--preset", "No Such Preset"}, missing), 7) << missing;
}
