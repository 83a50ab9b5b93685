/*
 * Runs two of the shared instance checks on Brelo's processor class, made directly through
 * factoryOf: one for the embedded resources and their index, one for parameter values set by the
 * host, with no parameter left out.
 */
#include "BreloBinaryData.h"
#include "BreloProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = brelo::AudioPluginAudioProcessor;

TEST (BreloInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        BreloBinaryData::originalFilenames,
                                                        BreloBinaryData::namedResourceListSize);
}

TEST (BreloInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
