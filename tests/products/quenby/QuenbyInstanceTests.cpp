/*
 * Hands a processor factory to two shared checks, so that they build the instances themselves: one
 * looks for the embedded resources by their original file names, the other for host-set values
 * being kept.
 */
#include "QuenbyBinaryData.h"
#include "QuenbyProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = quenby::AudioPluginAudioProcessor;

TEST (QuenbyInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        QuenbyBinaryData::originalFilenames,
                                                        QuenbyBinaryData::namedResourceListSize);
}

TEST (QuenbyInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
