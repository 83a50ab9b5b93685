/*
 * Checks, through the shared instance checks, that Kalvo processors find the resources listed in
 * the binary data's own name table, whose size is passed along, and that continuous parameters
 * keep what the host sets.
 */
#include "KalvoBinaryData.h"
#include "KalvoProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = kalvo::AudioPluginAudioProcessor;

TEST (KalvoInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        KalvoBinaryData::originalFilenames,
                                                        KalvoBinaryData::namedResourceListSize);
}

TEST (KalvoInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
