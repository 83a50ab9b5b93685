/*
 * Gives shared checks a factory for the processor, so that they can build the instances they need.
 * One also takes the embedded file list with its length, which a plain array does not carry.
 */
#include "OsmikBinaryData.h"
#include "OsmikProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = osmik::AudioPluginAudioProcessor;

TEST (OsmikInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        OsmikBinaryData::originalFilenames,
                                                        OsmikBinaryData::namedResourceListSize);
}

TEST (OsmikInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
