/*
 * Runs two shared checks on Grelk processors made by a factory: one that the embedded resources
 * named in GrelkBinaryData are found, and one that parameter values set by the host are kept.
 */
#include "GrelkBinaryData.h"
#include "GrelkProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = grelk::GrelkVerbAudioProcessor;

TEST (GrelkInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        GrelkBinaryData::originalFilenames,
                                                        GrelkBinaryData::namedResourceListSize);
}

TEST (GrelkInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
