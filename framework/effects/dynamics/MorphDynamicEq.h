#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/dynamics/DynamicEqBand.h"

#include <atomic>

namespace orvane
{
/** Type "DynamicEQ": a single-band dynamic equaliser. "frequency" (Hz) and "resonance" (Q) place the band,
    "attack", "release" (ms), "thresh" (dB) and "ratio" set how far it is cut once the band's level passes
    the threshold; "gain" (dB) and "mix" (0..1) follow. A "ScListen" switch outputs what the detector hears.
    The on-state follows the bound "OnMacro" switch only ("InverseOn" and group switches do not apply).
    No latency. */
struct MorphDynamicEq final : public MorphableEffect
{
    MorphDynamicEq (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Resets the output gain and the mixer; the band keeps its state. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    std::atomic<float> gainReductionDb{0.0f};
    /** Set at every parameter update; a display clears it. */
    std::atomic<bool> parametersChanged{false};
    juce::AudioParameterBool* scListenSwitch = nullptr;
    bool scListen = false;
    dynamics::DynamicEqBand band;
    juce::dsp::Gain<float> outputGain;
    juce::dsp::DryWetMixer<float> mixer{0};

private:
    int scListenIndex = 0;
};
} // namespace orvane
