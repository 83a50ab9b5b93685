/*
 * Hands a factory for the processor to two shared checks, one working with the names and count of
 * the embedded resource index, the other with parameter values set as a host would set them.
 */
#include "BreloFXBinaryData.h"
#include "BreloFxProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = brelofx::AudioPluginAudioProcessor;

TEST (BreloFxInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        BreloFXBinaryData::originalFilenames,
                                                        BreloFXBinaryData::namedResourceListSize);
}

TEST (BreloFxInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
