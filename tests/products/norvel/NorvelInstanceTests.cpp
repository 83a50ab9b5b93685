/*
 * Runs two shared checks on processors made by a factory: that the instances find the embedded
 * resources listed in the name table, and that continuous parameters keep the values the host
 * sets.
 */
#include "NorvelBinaryData.h"
#include "NorvelProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = norvel::AudioPluginAudioProcessor;

TEST (NorvelInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        NorvelBinaryData::originalFilenames,
                                                        NorvelBinaryData::namedResourceListSize);
}

TEST (NorvelInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
