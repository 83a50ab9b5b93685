/*
 * Runs two shared checks on the Fremble processor, passing a factory so that the checks build
 * their instances themselves.
 */
#include "FrembleBinaryData.h"
#include "FrembleProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = fremble::FrembleReverbAudioProcessor;

TEST (FrembleInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    // The table of names is a bare array without a length, so its size goes along.
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        FrembleBinaryData::originalFilenames,
                                                        FrembleBinaryData::namedResourceListSize);
}

TEST (FrembleInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
