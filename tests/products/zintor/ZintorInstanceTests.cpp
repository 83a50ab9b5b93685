/*
 * Checks across separate instances that embedded resources are found and that continuous values
 * set by the host are kept. Both checks receive a factory, so they can create the processors
 * themselves.
 */
#include "ZintorBinaryData.h"
#include "ZintorProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = zintor::AudioPluginAudioProcessor;

TEST (ZintorInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        ZintorBinaryData::originalFilenames,
                                                        ZintorBinaryData::namedResourceListSize);
}

TEST (ZintorInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
