/*
 * Loads the Mazzel bundle in a host through the shared helper and expects input position 0.6 of
 * -24..24 dB to read 0.6 x 48 - 24 = 4.8 dB.
 */
#include "tests/support/ProductChecks.h"

#include <gtest/gtest.h>

TEST (MazzelBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    orvane::test::expectBundleRendersInHost ("Mazzel", "Input Gain=0.6", {"parameters: 16", "Input Gain = 4.8 dB"});
}
