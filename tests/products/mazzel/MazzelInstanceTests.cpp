/*
 * Passes the processor's factory to two shared checks: one has instances look up the names in the
 * binary data's index, the other sets continuous parameters as a host would and expects those
 * values kept.
 */
#include "MazzelBinaryData.h"
#include "MazzelProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = mazzel::MazzelAudioProcessor;

TEST (MazzelInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        MazzelBinaryData::originalFilenames,
                                                        MazzelBinaryData::namedResourceListSize);
}

TEST (MazzelInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
