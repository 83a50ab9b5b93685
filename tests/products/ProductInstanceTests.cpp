// The instance checks every product shares, built into each product's test executable: the
// processor is the one the product's bundle makes (its createPluginFilter), the embedded files
// those of its binary data (ORVANE_PRODUCT_DATA_HEADER, namespace ORVANE_PRODUCT_DATA).
#include ORVANE_PRODUCT_DATA_HEADER

#include "tests/support/InstanceChecks.h"
#include "tests/support/ResetChecks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

namespace
{
/** The product's floats that hold a mode (whole-number steps that are its values, which snap),
    left out of the check of the host's values; a product not named has none. */
struct ModeFloats
{
    const char* product;
    std::initializer_list<const char*> ids;
};

const ModeFloats modeFloats[]{
    {"Pimbel", {"EchoMode"}},
};

juce::StringArray modeFloatsOf (const char* product)
{
    juce::StringArray ids;
    for (const auto& row : modeFloats)
        if (std::strcmp (row.product, product) == 0)
            for (const auto* id : row.ids)
                ids.add (id);
    return ids;
}

std::unique_ptr<juce::AudioProcessor> createProduct()
{
    return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
}
} // namespace

TEST (ORVANE_PRODUCT_INSTANCES, EveryInstanceFindsItsResourcesAndTheIndexKeepsItsSize)
{
    orvane::test::expectEveryInstanceFindsItsResources (createProduct, ORVANE_PRODUCT_DATA::originalFilenames,
                                                        ORVANE_PRODUCT_DATA::namedResourceListSize);
}

TEST (ORVANE_PRODUCT_INSTANCES, ContinuousParametersKeepTheValuesTheHostSets)
{
    orvane::test::expectTheHostsValuesAreKept (createProduct, modeFloatsOf (ORVANE_PRODUCT_NAME));
}

TEST (ORVANE_PRODUCT_INSTANCES, AHostsResetForgetsTheAudioBeforeIt)
{
    orvane::test::expectAHostsResetForgetsPastAudio (createProduct);
}
