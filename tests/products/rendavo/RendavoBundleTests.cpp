/*
 * Loads the built bundle in a host program and checks what it reports, then checks a run that must
 * fail.
 */
#include "tests/support/ProductChecks.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (RendavoBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    // The 1 is a normalised value, so it lands on the last decade, the 80s.
    expectBundleRendersInHost ("Rendavo", "DecadeSelection=1",
                               {"latency: 2", "DecadeSelection = 80's", "NoiseAmount = -48.0", "CompressorMix = 0.50"});

    const auto bundle = productBundle();
    juce::String missing;
    EXPECT_EQ (runHost ({bundle.getFullPathName(), "--preset", "No Such Preset"}, missing), 7) << missing;
}
