/*
 * Runs the shared instance checks on the Ekkart processor. They receive a factory instead of a
 * finished processor, so they create the instances themselves, and the resource check also takes
 * the embedded file name table with its length.
 */
#include "EkkartBinaryData.h"
#include "EkkartProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = ekkart::EkkartReverbAudioProcessor;

TEST (EkkartInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        EkkartBinaryData::originalFilenames,
                                                        EkkartBinaryData::namedResourceListSize);
}

TEST (EkkartInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
