#pragma once

#include "framework/core/ChainDryWetMixer.h"
#include "framework/core/MorphableEffect.h"
#include "framework/effects/filters/Ladder.h"

namespace orvane
{
/** Type "LadderFilter": a ladder filter with the law of JUCE's (filters::Ladder), with cutoff "frequency" (Hz),
    "resonance" (0..1), "drive" (1 or more) and a 1-based "mode" (1 LPF12, 2 HPF12, 3 BPF12, 4 LPF24, 5 HPF24,
    6 BPF24; other values are taken as the nearest of these), followed by a dry/wet "mix" (0..1). Values outside
    what the ladder accepts are brought to the nearest one it does (a missing drive reads as 0, which would make
    its gain infinite). No latency. */
struct MorphLadder final : public MorphableEffect
{
    MorphLadder (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Resets the ladder and the mixer. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** JUCE's ladder mode for a 1-based mode number, clamped to the six modes. */
    static juce::dsp::LadderFilterMode modeFor (int oneBasedMode) noexcept;

    filters::Ladder ladder;
    /** JUCE's linear dry/wet mix; fully wet and settled, it leaves the filtered block as it is. */
    ChainDryWetMixer mixer{0};
};
} // namespace orvane
