/*
 * Runs the shared instance checks on the Visker processor: a factory builds the instances, which
 * must find their embedded resources, with the generated index passed in, and must hold the values
 * a host sets.
 */
#include "ViskerBinaryData.h"
#include "ViskerProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = visker::AudioPluginAudioProcessor;

TEST (ViskerInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        ViskerBinaryData::originalFilenames,
                                                        ViskerBinaryData::namedResourceListSize);
}

TEST (ViskerInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
