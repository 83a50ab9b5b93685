// The instance checks every product shares, built into each product's test executable: the
// processor is the one the product's bundle makes (its createPluginFilter), the embedded files
// those of its binary data (ORVANE_PRODUCT_DATA_HEADER, namespace ORVANE_PRODUCT_DATA).
#include ORVANE_PRODUCT_DATA_HEADER

#include "tests/support/GainLinkChecks.h"
#include "tests/support/InstanceChecks.h"
#include "tests/support/ResetChecks.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextChecks.h"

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

/** The products whose input and output gains are linked, with the gains' and the switch's ids; a
    product not named has no gain link ("AutoGain" of Mazzel is a timed pass of its own). */
struct GainLink
{
    const char* product;
    orvane::test::GainLinkIds ids;
};

const GainLink gainLinks[]{
    {"Brelo FX", {"Input", "Output", "AutoGain"}}, {"Drovil", {"Input", "Output", "AutoGain"}},
    {"Fremble", {"InGain", "OutGain", "AutoGain"}}, {"Kalvo", {"Input", "Output", "AutoGain"}},
    {"Mirret", {"Input", "Output", "AutoGain"}},    {"Norvel", {"Input", "Output", "AutoGain"}},
    {"Norvel FX", {"Input", "Output", "AutoGain"}}, {"Osmik", {"Input", "Output", "AutoGain"}},
    {"Pimbel", {"InGain", "OutGain", "AutoGain"}},  {"Rendavo", {"InGain", "OutGain", "AutoGain"}},
    {"Tobrin", {"Input", "Output", "AutoGain"}},    {"Visker", {"Input", "Output", "AutoGain"}},
    {"Yuvik", {"InGain", "OutGain", "AutoGain"}},
};

const GainLink* gainLinkOf (const char* product)
{
    for (const auto& row : gainLinks)
        if (std::strcmp (row.product, product) == 0)
            return &row;
    return nullptr;
}

/** The products with a noise of their own, with the parameters that set it: the reset check
    also runs them with that noise at its least, where old audio can't hide under it. */
struct OwnNoise
{
    const char* product;
    std::initializer_list<const char*> ids;
};

const OwnNoise ownNoises[]{
    {"Pimbel", {"NoiseAmount"}},
    {"Rendavo", {"NoiseAmount"}},
};

juce::StringArray ownNoiseOf (const char* product)
{
    juce::StringArray ids;
    for (const auto& row : ownNoises)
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

TEST (ORVANE_PRODUCT_INSTANCES, TheGainLinkFollowsTheOrderOfTheHostsWrites)
{
    const auto* link = gainLinkOf (ORVANE_PRODUCT_NAME);
    if (link == nullptr)
        GTEST_SKIP() << ORVANE_PRODUCT_NAME << " has no gain link";
    orvane::test::expectTheGainLinkFollowsTheOrderOfWrites (createProduct, link->ids);
}

TEST (ORVANE_PRODUCT_INSTANCES, EveryParameterTakesBackTheTextsItShows)
{
    const auto product = createProduct();
    orvane::test::expectShownTextsReadBack (ORVANE_PRODUCT_NAME, orvane::test::readBackOfShownTexts (*product));
}

TEST (ORVANE_PRODUCT_INSTANCES, EveryParameterOfTheBundleTakesBackTheTextsItShows)
{
    bool loaded = false;
    const auto product = createProduct();
    const auto readBack = orvane::test::readBackOfHostedTexts (orvane::test::productBundle(), *product, loaded);
    ASSERT_TRUE (loaded) << orvane::test::productBundle().getFullPathName();
    orvane::test::expectShownTextsReadBack (ORVANE_PRODUCT_NAME " (hosted)", readBack);
}

TEST (ORVANE_PRODUCT_INSTANCES, AHostsResetForgetsTheAudioBeforeIt)
{
    orvane::test::expectAHostsResetForgetsPastAudio (createProduct, ownNoiseOf (ORVANE_PRODUCT_NAME));
}
