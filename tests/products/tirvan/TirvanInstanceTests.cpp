/*
 * Runs this product's processor through two shared instance checks, passing each a factory so the
 * check can build instances itself, and passing the first the embedded file-name table with its
 * length as well.
 */
#include "TirvanBinaryData.h"
#include "TirvanProcessor.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

using Processor = tirvan::AudioPluginAudioProcessor;

TEST (TirvanInstances, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (orvane::test::factoryOf<Processor>(),
                                                        TirvanBinaryData::originalFilenames,
                                                        TirvanBinaryData::namedResourceListSize);
}

TEST (TirvanInstances, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (orvane::test::factoryOf<Processor>());
}
