#pragma once

#include "framework/effects/filters/TptFilterEffect.h"

namespace orvane
{
/** Type "TPT HP": the state-variable filter's high-pass output. */
struct MorphTPTHighpass final : public TptFilterEffect
{
    MorphTPTHighpass (MacroChainEssentials& essentials, juce::ValueTree& element);
};
} // namespace orvane
