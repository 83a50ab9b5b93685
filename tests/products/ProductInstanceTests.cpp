// The instance checks every product shares, built into each product's test executable: the
// processor is the one the product's bundle makes (its createPluginFilter), the embedded files
// those of its binary data (ORVANE_PRODUCT_DATA_HEADER, namespace ORVANE_PRODUCT_DATA).
#include ORVANE_PRODUCT_DATA_HEADER

#include "tests/support/GainLinkChecks.h"
#include "tests/support/InstanceChecks.h"
#include "tests/support/LatencyChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/RateChecks.h"
#include "tests/support/ResetChecks.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextChecks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace
{
/** A table's row of parameter ids for one product. */
struct ProductIds
{
    const char* product;
    std::initializer_list<const char*> ids;
};

/** The ids a table names for a product; none for a product it doesn't name. */
template <std::size_t rows>
juce::StringArray idsOf (const ProductIds (&table)[rows], const char* product)
{
    juce::StringArray ids;
    for (const auto& row : table)
        if (std::strcmp (row.product, product) == 0)
            for (const auto* id : row.ids)
                ids.add (id);
    return ids;
}

/** The product's floats that hold a mode (whole-number steps that are its values, which snap),
    left out of the check of the host's values; a product not named has none. */
const ProductIds modeFloats[]{
    {"Pimbel", {"EchoMode"}},
};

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

/** The products that convolve impulse responses, whose octave bands' gains the rate check compares
    too, up to the octave at highestOctaveHz; a product not named has no responses. Four leave out
    the 8 kHz octave: their default sound passes low-pass sections near the top of the band
    (Ekkart's, Fremble's and Zintor's equaliser cut bands at 14.8 to 20 kHz, Grelk's eight-section
    13 kHz low-pass), bilinear designs that the nearness of half the rate squeezes at 48 kHz, so
    that they cut the 8 kHz octave about 1 dB less there than at 88.2 kHz and above. Worked out
    from the designs: Ekkart 1.03 dB at 192 kHz, Fremble 1.32 dB at 88.2 kHz, Grelk 1.26 dB at
    192 kHz; rendered: 1.04, 1.33 and 1.09 dB. */
struct ResponseBands
{
    const char* product;
    double highestOctaveHz;
};

const ResponseBands responseBands[]{
    {"Brelo", 8000.0},  {"Brelo FX", 8000.0}, {"Ekkart", 4000.0},    {"Fremble", 4000.0}, {"Grelk", 4000.0},
    {"Norvel", 8000.0}, {"Norvel FX", 8000.0}, {"Pimbel", 8000.0}, {"Zintor", 4000.0},
};

double highestOctaveOf (const char* product)
{
    for (const auto& row : responseBands)
        if (std::strcmp (row.product, product) == 0)
            return row.highestOctaveHz;
    return 0.0;
}

/** The products with a noise of their own, with the parameters that set it: the reset check
    also runs them with that noise at its least, where old audio can't hide under it. */
const ProductIds ownNoises[]{
    {"Pimbel", {"NoiseAmount"}},
    {"Rendavo", {"NoiseAmount"}},
};

/** The products whose choices select switches (an effect switch's branches, a toggle-choice
    pair), with the choice and the switches of each link; a product not named has none. */
struct SwitchLinks
{
    const char* product;
    std::initializer_list<orvane::test::SwitchLink> links;
};

const SwitchLinks switchLinks[]{
    {"Brelo", {{"Microphone", {"Condenser", "Dynamic"}}}},
    {"Fremble", {{"RevType", {"Spring", "Plate"}}}},
    {"Kalvo", {{"ClipType", {"Analog", "Modern", "Round"}}}},
    {"Mirret", {{"MirretType", {"Home", "Studio"}}}},
    {"Norvel", {{"Microphone", {"Condenser", "Dynamic"}}}},
    {"Osmik", {{"Type", {"Reel", "Cassette"}}}},
    {"Pavlu", {{"GainType", {"Gain1", "Gain2", "Gain3", "Gain4"}}}},
    {"Zintor",
     {{"EQType", {"EQ1A", "EQ73", "EQ4A"}},
      {"CompType", {"CompFair", "Comp2A", "Comp76"}},
      {"GateType", {"SoftGate", "HardGate"}},
      {"FxType", {"Hall", "Spring"}}}},
};

const SwitchLinks* switchLinksOf (const char* product)
{
    for (const auto& row : switchLinks)
        if (std::strcmp (row.product, product) == 0)
            return &row;
    return nullptr;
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
    orvane::test::expectTheHostsValuesAreKept (createProduct, idsOf (modeFloats, ORVANE_PRODUCT_NAME));
}

TEST (ORVANE_PRODUCT_INSTANCES, TheGainLinkFollowsTheOrderOfTheHostsWrites)
{
    const auto* link = gainLinkOf (ORVANE_PRODUCT_NAME);
    if (link == nullptr)
        GTEST_SKIP() << ORVANE_PRODUCT_NAME << " has no gain link";
    orvane::test::expectTheGainLinkFollowsTheOrderOfWrites (createProduct, link->ids);
}

TEST (ORVANE_PRODUCT_INSTANCES, ARestoredStateKeepsItsValuesWhateverTheGainLinkOwed)
{
    const auto* link = gainLinkOf (ORVANE_PRODUCT_NAME);
    if (link == nullptr)
        GTEST_SKIP() << ORVANE_PRODUCT_NAME << " has no gain link";
    orvane::test::expectARestoredStateKeepsItsValues (createProduct, link->ids);
}

TEST (ORVANE_PRODUCT_INSTANCES, ARestoredStateKeepsItsLinkedSwitchesAsSaved)
{
    const auto* row = switchLinksOf (ORVANE_PRODUCT_NAME);
    if (row == nullptr)
        GTEST_SKIP() << ORVANE_PRODUCT_NAME << " links no switches to a choice";
    orvane::test::expectRestoredLinkedSwitchesStayAsSaved (createProduct, row->links);
}

TEST (ORVANE_PRODUCT_INSTANCES, AHostsWriteOfAGainStandsWhereverTheLinksPollFalls)
{
    const auto* link = gainLinkOf (ORVANE_PRODUCT_NAME);
    if (link == nullptr)
        GTEST_SKIP() << ORVANE_PRODUCT_NAME << " has no gain link";
    orvane::test::expectAHostsWriteStandsWhereverThePollFalls (createProduct, link->ids);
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

TEST (ORVANE_PRODUCT_INSTANCES, LivesThroughAHostOpeningAndClosingItBesideItsOwnTimers)
{
    orvane::test::expectInstanceLifecyclesInHost (ORVANE_PRODUCT_NAME);
}

TEST (ORVANE_PRODUCT_INSTANCES, AHostsResetForgetsTheAudioBeforeIt)
{
    orvane::test::expectAHostsResetForgetsPastAudio (createProduct, idsOf (ownNoises, ORVANE_PRODUCT_NAME));
}

TEST (ORVANE_PRODUCT_INSTANCES, SoundsTheSameAtEveryHostRate)
{
    orvane::test::expectTheSameSoundAtEveryRate (createProduct, highestOctaveOf (ORVANE_PRODUCT_NAME));
}

// The delay a setting adds against the latency it reports, and the blend's timing.
namespace
{
/** The products whose wet sound's delay is the effect itself, so that it lags the input by more
    than the latency and combs with the dry sound by design: left out of those two parts. */
struct WetDelayByDesign
{
    const char* product;
    const char* reason;
};

const WetDelayByDesign wetDelaysByDesign[]{
    {"Mirret", "the wobble's base delay (about 7 ms) is its wet sound"},
    {"Osmik", "the wobble's base delay is its wet sound"},
};

bool wetDelayIsTheEffect (const char* product)
{
    for (const auto& row : wetDelaysByDesign)
        if (std::strcmp (row.product, product) == 0)
            return true;
    return false;
}
} // namespace

TEST (ORVANE_PRODUCT_INSTANCES, TheDelayASettingAddsIsTheLatencyItReports)
{
    orvane::test::expectTheDelayAddedIsTheLatencyReported (createProduct, wetDelayIsTheEffect (ORVANE_PRODUCT_NAME));
}
