/*
 * Runs two shared instance checks on the Dunsk processor: one looks up the embedded resources by
 * the generated name list and its size, the other sets continuous parameters as a host would.
 */
#include "DunskBinaryData.h"
#include "DunskProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = dunsk::DunskDelayAudioProcessor;

TEST (DunskInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        DunskBinaryData::originalFilenames,
                                                        DunskBinaryData::namedResourceListSize);
}

TEST (DunskInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
