/*
 * Gives the shared instance checks a factory for the Pavlu processor instead of a finished object,
 * and for the resource check also the list of original file names with its length.
 */
#include "PavluBinaryData.h"
#include "PavluProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = pavlu::AudioPluginAudioProcessor;

TEST (PavluInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        PavluBinaryData::originalFilenames,
                                                        PavluBinaryData::namedResourceListSize);
}

TEST (PavluInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
