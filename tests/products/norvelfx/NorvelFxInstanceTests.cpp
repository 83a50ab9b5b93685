/*
 * Passes a factory for the processor to shared checks, which create instances themselves to look
 * up the embedded resources and to set continuous parameters as a host does.
 */
#include "NorvelFXBinaryData.h"
#include "NorvelFxProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = norvelfx::AudioPluginAudioProcessor;

TEST (NorvelFxInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    // The name array carries no length of its own, so its size goes along with it.
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        NorvelFXBinaryData::originalFilenames,
                                                        NorvelFXBinaryData::namedResourceListSize);
}

TEST (NorvelFxInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
