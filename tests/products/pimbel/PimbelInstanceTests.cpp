/*
 * Hands a factory of processors to two shared checks, one on embedded resources and one on
 * parameter values the host sets.
 */
#include "PimbelBinaryData.h"
#include "PimbelProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = pimbel::PimbelAudioProcessor;

TEST (PimbelInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        PimbelBinaryData::originalFilenames,
                                                        PimbelBinaryData::namedResourceListSize);
}

TEST (PimbelInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    // EchoMode is named because it snaps to whole modes, so a value between two modes cannot stay.
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>(), {"EchoMode"});
}
