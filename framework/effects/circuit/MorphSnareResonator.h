#pragma once

#include "framework/effects/circuit/MorphCircuitEffect.h"
#include "framework/effects/circuit/ResonatorWDF.h"

namespace orvane
{
/** Type "SnareResonator": the snare form of the drum resonator. "frequency" (Hz, limited to 1 Hz ..
    0.45 of the sample rate) and "resonance" (0..1; higher is wider and lower) set the
    components once per block and channel; "mix" is the wet proportion. */
struct MorphSnareResonator final : public MorphCircuitEffect
{
    MorphSnareResonator (MacroChainEssentials& essentials, juce::ValueTree& element);

    SnareResonatorWDF circuits[numCircuits];
    float frequency = 1000.0f, resonance = 0.0f;

private:
    void prepareCircuits (double sampleRate) override;
    void resetCircuits() noexcept override;
    void readParameters() override;
    void processWet (juce::dsp::AudioBlock<float>& block) noexcept override;
};
} // namespace orvane
