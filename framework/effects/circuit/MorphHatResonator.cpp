#include "framework/effects/circuit/MorphHatResonator.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphHatResonator::MorphHatResonator (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphCircuitEffect (essentials, element)
{
}

void MorphHatResonator::prepareCircuits (double sampleRate)
{
    for (auto& circuit : circuits)
        circuit.prepare (sampleRate);
}

void MorphHatResonator::resetCircuits() noexcept
{
    for (auto& circuit : circuits)
        circuit.reset();
}

void MorphHatResonator::readParameters()
{
    frequency = limited (readDouble (ChainIds::frequency), -1.0e9f, 1.0e9f, frequency);
    resonance = limited (readDouble (ChainIds::resonance), 0.0f, 1.0f, resonance);
}

void MorphHatResonator::processWet (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto components = resonator::hatComponents (limitFrequency (frequency), resonance);
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto& circuit = circuits[ch];
        circuit.setComponents (components);
        auto* data = block.getChannelPointer (ch);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            data[i] = circuit.processSample (data[i]);
    }
}
} // namespace orvane
