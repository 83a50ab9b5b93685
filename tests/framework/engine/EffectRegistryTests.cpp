/*
 * Checks that the registry of effect creators and the identifier lists agree, and that its rows
 * can be used to build effects. One test walks the rows by index against the expected keys; the
 * other runs each creator on a small element and keeps what it returns, so that later creators can
 * find earlier effects.
 */
#include "EngineFixture.h"

#include "framework/core/EffectFactory.h"
#include "framework/identifiers/ChainIds.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

TEST (EffectRegistry, ListsEveryFactoryKeyOnceInTheOrderOfTheIdentifierSet)
{
    std::vector<juce::Identifier> expected (ChainIds::effectFactoryKeys.begin(), ChainIds::effectFactoryKeys.end());
    expected.insert (expected.end(), ChainIds::circuitFactoryKeys.begin(), ChainIds::circuitFactoryKeys.end());

    const auto& registry = getEffectRegistry();
    ASSERT_EQ (registry.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (registry[i].type, expected[i]) << i;
        EXPECT_NE (registry[i].create, nullptr) << expected[i].toString();
        // Comparing addresses means the lookup has to return the row inside the registry itself;
        // an equal copy would fail.
        EXPECT_EQ (findEffectRegistration (expected[i]), &registry[i]);
    }

    EXPECT_EQ (findEffectRegistration (ChainIds::VoreCompressor), nullptr);
    EXPECT_EQ (findEffectRegistration (juce::Identifier ("gain")), nullptr);
}

TEST (EffectRegistry, EveryCreatorBuildsAnEffectThatKeepsItsElement)
{
    ChainParameters parameters;
    juce::OwnedArray<MorphableEffect> built;

    for (const auto& row : getEffectRegistry())
    {
        juce::ValueTree element (ChainIds::Effect);
        element.setProperty (ChainIds::Type, row.type.toString(), nullptr);
        element.setProperty (ChainIds::OnMacro, 1, nullptr);
        EffectBuildContext context{parameters.essentials, element, built};

        auto effect = row.create (context);
        if (effect == nullptr) // a creator that needs an earlier partner (the mid/side decoder) may refuse
            continue;
        EXPECT_EQ (effect->effectTree, element) << row.type.toString();
        EXPECT_EQ (effect->effectType, row.type.toString());
        built.add (effect.release());
    }
    // One refusal at most is accepted, so with N rows at least N - 1 effects must have been kept.
    EXPECT_GE (built.size(), static_cast<int> (getEffectRegistry().size()) - 1);
}
