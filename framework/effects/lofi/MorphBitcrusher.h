#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/lofi/Bitcrusher.h"

namespace orvane
{
/** Type "Bitcrusher": noise ("noise", dB, -120..0; none at or below -100 dB), bit reduction ("bit", step
    2^-bit), sample hold ("rate", samples; 0 or 1 no hold), output gain ("gain", dB) and wet proportion
    ("mix"), on the Bitcrusher processor. Its noise is seeded once per instance and restarts from that
    seed at every prepare. */
struct MorphBitcrusher final : public MorphableEffect
{
    MorphBitcrusher (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() override { crusher.reset(); }
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    Bitcrusher crusher;
};
} // namespace orvane
