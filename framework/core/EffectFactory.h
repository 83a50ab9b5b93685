#pragma once

#include "framework/core/MorphableEffect.h"

#include <memory>
#include <vector>

namespace orvane
{
/** What a creator is given: the chain's shared record, the "Effect" element being built, and the
    chain's effect list, which holds the effects built before this one (in effect-index order), for
    creators that link to an earlier effect or run others by index. */
struct EffectBuildContext
{
    MacroChainEssentials& essentials;
    juce::ValueTree& element;
    const juce::OwnedArray<MorphableEffect>& earlierEffects;
};

/** Creates one effect; returns null when it cannot (the chain then puts a pass-through in its place). */
using EffectCreator = std::unique_ptr<MorphableEffect> (*) (const EffectBuildContext&);

/** What the generic effect checks need to know of a type. */
struct EffectTraits
{
    bool reportsLatency = false;     ///< the product's latency includes this effect's
    bool usesOversampling = false;   ///< runs an oversampler (latency depends on its factor)
    bool passThrough = false;        ///< the class is not part of this build: a pass-through stands in
    const char* exemption = nullptr; ///< why the type is left out of the generic signal checks, if it is
};

/** One row of the registry. */
struct EffectRegistration
{
    juce::Identifier type;
    EffectCreator create = nullptr;
    EffectTraits traits;
};

/** The creator of every effect class built from (essentials, element). */
template <typename EffectClass>
std::unique_ptr<MorphableEffect> makeEffect (const EffectBuildContext& context)
{
    return std::make_unique<EffectClass> (context.essentials, context.element);
}

/** Every factory key with its creator and traits: the effect types in the order of the identifier
    set, the five studio node kinds, then the circuit models. */
const std::vector<EffectRegistration>& getEffectRegistry();

/** The row of a type key, or null for a key the factory does not know. */
const EffectRegistration* findEffectRegistration (const juce::Identifier& type);
} // namespace orvane
