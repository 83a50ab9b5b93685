#pragma once

#include "framework/effects/dynamics/SidechainDynamicsEffect.h"

namespace orvane
{
/** Type "GateSC": a noise gate keyed by its own input, optionally through a band-pass key filter (resonance
    0.7). Publishes the gate stage's gain reduction (channels 0 and 1) in gainReductionDb. */
struct MorphGateSC final : public SidechainDynamicsEffect<dynamics::SidechainNoiseGate>
{
    MorphGateSC (MacroChainEssentials& essentials, juce::ValueTree& element);

    dynamics::SidechainNoiseGate& gate = gainComputer;
};
} // namespace orvane
