/*
 * Builds the plug-in through one shared factory and hands it to two checks, one that embedded
 * files are found from every instance, the other that host-set values stay; the assertions sit in
 * those checks.
 */
#include "MirretBinaryData.h"
#include "MirretProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = mirret::AudioPluginAudioProcessor;

TEST (MirretInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        MirretBinaryData::originalFilenames,
                                                        MirretBinaryData::namedResourceListSize);
}

TEST (MirretInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
