#pragma once

#include "framework/effects/dynamics/SidechainDynamicsEffect.h"

namespace orvane
{
/** Type "CompressorSC": a peak compressor keyed by its own input, optionally through a high-pass key filter.
    Its compressor's lastGain (per channel, linear) is the meter value; gainReductionDb stays 0. */
struct MorphCompSC final : public SidechainDynamicsEffect<dynamics::SidechainCompressor>
{
    MorphCompSC (MacroChainEssentials& essentials, juce::ValueTree& element);

    dynamics::SidechainCompressor& compressor = gainComputer;
};
} // namespace orvane
