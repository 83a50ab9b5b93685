#pragma once

#include "framework/core/ChainDryWetMixer.h"
#include "framework/core/MorphableEffect.h"
#include "framework/effects/dynamics/KeyFilter.h"
#include "framework/effects/dynamics/SidechainCompressor.h"
#include "framework/effects/dynamics/SidechainNoiseGate.h"

#include <atomic>

namespace orvane
{
/** The shared body of the two keyed dynamics effects ("CompressorSC", "GateSC"): the key is the effect's own
    input, optionally filtered by the key filter at "frequency" (inside the gain computer's detector loop).

    Switch attributes: "ScOn" (1-based switch) puts the key filter into the key path; "ScListen" makes the
    effect output the filtered input instead of the processed signal. An attribute that binds no switch
    leaves its state as it was: keying through the filter stays on, listening stays off (an unbound
    listen switch never replaces the output with the key).

    Parameters: "attack", "release" (ms), "thresh" (dB), "ratio" to the gain computer; "frequency" (Hz) to the
    key filter; "gain" (dB) to the output gain; "mix" (0..1) to the dry/wet mixer. No latency. */
template <typename GainComputer> struct SidechainDynamicsEffect : public MorphableEffect
{
    SidechainDynamicsEffect (MacroChainEssentials& essentials, juce::ValueTree& element, bool isGate);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Zeroes the gain computer, resets the mixer and key filter. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    /** Re-binds the switches when a switch or macro moved, then takes pending values. Audio thread. */
    void updateParameters() override;

    /** Level change (dB) of the gate stage in the latest block ("GateSC" only; "CompressorSC" leaves it at 0
        and offers its compressor's lastGain instead). Any thread. */
    std::atomic<float> gainReductionDb{0.0f};

    GainComputer gainComputer;
    juce::dsp::Gain<float> outputGain;
    ChainDryWetMixer mixer{0}; // JUCE's linear mixer; fully wet it leaves the block alone
    dynamics::KeyFilter keyFilter;

    juce::AudioParameterBool* scOnSwitch = nullptr;
    bool scOn = true;
    juce::AudioParameterBool* scListenSwitch = nullptr;
    bool scListen = false;

private:
    void processChunk (juce::dsp::AudioBlock<float> chunk, bool measure);

    const bool gateMode;
    int scOnIndex = 0, scListenIndex = 0;
};
} // namespace orvane
