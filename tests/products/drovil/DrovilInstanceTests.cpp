/*
 * Checks, through shared helpers, that processor instances find their embedded resources and keep
 * the parameter values a host sets; both helpers receive a processor factory, so they can build
 * instances for themselves.
 */
#include "DrovilBinaryData.h"
#include "DrovilProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = drovil::AudioPluginAudioProcessor;

TEST (DrovilInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        DrovilBinaryData::originalFilenames,
                                                        DrovilBinaryData::namedResourceListSize);
}

TEST (DrovilInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
