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
