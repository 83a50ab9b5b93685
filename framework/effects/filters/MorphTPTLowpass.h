#pragma once

#include "framework/effects/filters/TptFilterEffect.h"

namespace orvane
{
/** Type "TPT LP": the state-variable filter's low-pass output. */
struct MorphTPTLowpass final : public TptFilterEffect
{
    MorphTPTLowpass (MacroChainEssentials& essentials, juce::ValueTree& element);
};
} // namespace orvane
