#include "framework/effects/circuit/MorphCurrentDivider.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphCurrentDivider::MorphCurrentDivider (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphCircuitEffect (essentials, element)
{
}

void MorphCurrentDivider::readParameters()
{
    r1.store (limited (readDouble (ChainIds::R1), divider::minimumOhms, divider::maximumOhms, r1.load()));
    r2.store (limited (readDouble (ChainIds::R2), divider::minimumOhms, divider::maximumOhms, r2.load()));
}

void MorphCurrentDivider::processWet (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto first = static_cast<double> (r1.load()), second = static_cast<double> (r2.load());
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto& circuit = circuits[ch];
        circuit.setResistances (first, second);
        auto* data = block.getChannelPointer (ch);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            data[i] = circuit.processSample (data[i]);
    }
}
} // namespace orvane
