#pragma once

#include "framework/core/ChainDryWetMixer.h"
#include "framework/core/MorphableEffect.h"
#include "framework/effects/dynamics/NoiseGate.h"

namespace orvane
{
/** Type "Gate": JUCE's noise gate ("attack", "release" in ms, "thresh" in dB, "ratio"; dynamics::NoiseGate,
    which computes as juce::dsp::NoiseGate does, its gain law's power within 1e-6 relative) with a dry/wet
    mix ("mix", 0..1). No read-out, no latency. A missing or sub-unity ratio is taken as 1 and a threshold at or
    below -200 dB as -199 dB, so silence never becomes NaN or an infinite gain. */
struct MorphGate final : public MorphableEffect
{
    MorphGate (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears the gate's followers and resets the mixer. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    dynamics::NoiseGate gate;
    ChainDryWetMixer mixer{0}; // JUCE's linear mixer; fully wet it leaves the block alone
};
} // namespace orvane
