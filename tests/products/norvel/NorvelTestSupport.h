#pragma once

#include "NorvelProcessor.h"

#include "tests/support/AmpFamilyChecks.h"
#include "tests/support/ProductInstance.h"

namespace norvel::test
{
using Instance = orvane::test::ProductInstance<AudioPluginAudioProcessor>;

using orvane::test::convolutionAt;

/** Runs silence through the prepared instance until its three convolutions (the two cabinets and
    the spring) have decoded their embedded responses and those that run have taken them over. */
inline bool waitForImpulseResponses (Instance& norvel)
{
    return orvane::test::waitForConvolutions (norvel, {4, 5, 8});
}
} // namespace norvel::test
