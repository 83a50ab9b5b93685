#pragma once

#include "BreloProcessor.h"

#include "tests/support/AmpFamilyChecks.h"
#include "tests/support/ProductInstance.h"

namespace brelo::test
{
using Instance = orvane::test::ProductInstance<AudioPluginAudioProcessor>;

using orvane::test::convolutionAt;

/** Runs silence through the prepared instance until its three convolutions (the two cabinets and
    the reverb) have decoded their embedded responses and those that run have taken them over. */
inline bool waitForImpulseResponses (Instance& brelo)
{
    return orvane::test::waitForConvolutions (brelo, {8, 9, 10});
}
} // namespace brelo::test
