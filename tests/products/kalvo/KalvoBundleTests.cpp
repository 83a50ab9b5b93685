/*
 * Checks the bundle through the host, first its rendered state text, then its presets: "Default"
 * must exit with 0, while an unknown name must give exit code 7, with the host's text shown on
 * failure.
 */
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (KalvoBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    expectBundleRendersInHost ("Kalvo", "Oversampling=1",
                               {"latency: 5", "Output = 0.0 dB", "Style = Analog", "Input = -12.0 dB"});

    const auto bundle = productBundle();
    juce::String row;
    EXPECT_EQ (runHost ({bundle.getFullPathName(), "--preset", "Default", "--row"}, row), 0) << row;
    juce::String missing;
    EXPECT_EQ (runHost ({bundle.getFullPathName(), "--preset", "No Such Preset"}, missing), 7) << missing;
}
