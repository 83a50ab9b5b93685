/*
 * Runs the shared instance checks on this processor, handing each a factory so that it can build
 * processors itself.
 */
#include "YuvikBinaryData.h"
#include "YuvikProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = yuvik::YuvikAudioProcessor;

TEST (YuvikInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    // The expected resource names and their count come from the product's binary data, so no list
    // is repeated here.
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        YuvikBinaryData::originalFilenames,
                                                        YuvikBinaryData::namedResourceListSize);
}

TEST (YuvikInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
