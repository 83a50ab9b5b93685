#pragma once

#include "framework/effects/circuit/MorphCircuitEffect.h"
#include "framework/effects/circuit/ResonatorWDF.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
/** The effect frame both drum resonators share: "frequency" (Hz, limited to 1 Hz .. 0.45 of the
    sample rate) and "resonance" (0..1) give the components through componentsFor (frequency,
    resonance), set on every circuit once per chunk; "mix" is the wet proportion. */
template <typename Circuit, resonator::Components (*componentsFor) (float, float) noexcept>
struct MorphDrumResonator : public MorphCircuitArrayEffect<Circuit>
{
    using MorphCircuitArrayEffect<Circuit>::MorphCircuitArrayEffect;

    float frequency = 1000.0f, resonance = 0.0f;

private:
    void readParameters() override
    {
        frequency = this->limited (this->readDouble (ChainIds::frequency), -1.0e9f, 1.0e9f, frequency);
        resonance = this->limited (this->readDouble (ChainIds::resonance), 0.0f, 1.0f, resonance);
    }

    void processWet (juce::dsp::AudioBlock<float>& block) noexcept override
    {
        const auto components = componentsFor (this->limitFrequency (frequency), resonance);
        this->runCircuits (block, [&components] (Circuit& circuit) { circuit.setComponents (components); });
    }
};
} // namespace orvane
