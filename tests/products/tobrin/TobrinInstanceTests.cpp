/*
 * Hands a factory for the processor to shared checks, which can then make as many instances as
 * they need, and passes the embedded file names and their count for the resource lookup.
 */
#include "TobrinBinaryData.h"
#include "TobrinProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = tobrin::AudioPluginAudioProcessor;

TEST (TobrinInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        TobrinBinaryData::originalFilenames,
                                                        TobrinBinaryData::namedResourceListSize);
}

TEST (TobrinInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
