#pragma once

#include "framework/effects/circuit/MorphCircuitEffect.h"
#include "framework/effects/circuit/ResonatorWDF.h"

namespace orvane
{
/** Type "HatResonator": the hat form of the drum resonator. "frequency" (Hz, limited to 1 Hz ..
    0.45 of the sample rate) and "resonance" (0..1; higher is narrower and louder) set the
    components once per block and channel; "mix" is the wet proportion. */
struct MorphHatResonator final : public MorphCircuitEffect
{
    MorphHatResonator (MacroChainEssentials& essentials, juce::ValueTree& element);

    HatResonatorWDF circuits[numCircuits];
    float frequency = 1000.0f, resonance = 0.0f;

private:
    void prepareCircuits (double sampleRate) override;
    void resetCircuits() noexcept override;
    void readParameters() override;
    void processWet (juce::dsp::AudioBlock<float>& block) noexcept override;
};
} // namespace orvane
