#include "framework/effects/circuit/MorphSnareResonator.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphSnareResonator::MorphSnareResonator (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphCircuitEffect (essentials, element)
{
}

void MorphSnareResonator::prepareCircuits (double sampleRate)
{
    for (auto& circuit : circuits)
        circuit.prepare (sampleRate);
}

void MorphSnareResonator::resetCircuits() noexcept
{
    for (auto& circuit : circuits)
        circuit.reset();
}

void MorphSnareResonator::readParameters()
{
    frequency = limited (readDouble (ChainIds::frequency), -1.0e9f, 1.0e9f, frequency);
    resonance = limited (readDouble (ChainIds::resonance), 0.0f, 1.0f, resonance);
}

void MorphSnareResonator::processWet (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto components = resonator::snareComponents (limitFrequency (frequency), resonance);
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
