/*
 * Maps volume and tone to resistances in the transistor output stage and runs the audio through
 * it. Parameter reads only store the two values; processWet hands them to the circuits in the
 * callback given to runCircuits.
 */
#include "framework/effects/circuit/MorphOutputFilter.h"

#include "framework/identifiers/ChainIds.h"

#include <algorithm>
#include <cmath>

namespace orvane
{
void OutputFilterCircuit::prepare (double sampleRate)
{
    c100.prepare (sampleRate);
    c470a.prepare (sampleRate);
    c220.prepare (sampleRate);
    c470b.prepare (sampleRate);
    cOut.prepare (sampleRate);
    ib.setCurrent (-0.000169104f);
    root.setCurrent (0.0509002f);
    vSupply.setVoltage (-15.0f);
    // processSample reads the load before the new wave reaches it, so a leftover wave here would
    // sound in the first output sample.
    rOut.a = 0.0f;
}

void OutputFilterCircuit::reset() noexcept
{
    c100.reset();
    c470a.reset();
    c220.reset();
    c470b.reset();
    cOut.reset();
    rOut.a = 0.0f;
}

void OutputFilterCircuit::setVolume (float volume)
{
    const auto squared = volume * volume;
    // The limits keep both halves of the pot above zero: volume 0.5 gives 75 k and 25 k, volume 1
    // gives 100 ohms and 99.9 k.
    const auto d = squared < 0.001f ? 0.001f : std::min (squared, 0.999f);
    rva.setResistanceValue (100000.0f * (1.0f - d));
    rvb.setResistanceValue (100000.0f * d);
}

void OutputFilterCircuit::setTone (float tone)
{
    // The square root needs a tone of at least 0. Tone 0.25 gives 5 k and tone 1 gives 10 ohms.
    const auto s = std::sqrt (tone);
    rt.setResistanceValue (s < 0.001f ? 9990.0f : 10000.0f * (1.0f - std::min (s, 0.999f)));
}

//==============================================================================
MorphOutputFilter::MorphOutputFilter (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphCircuitArrayEffect (essentials, element)
{
}

void MorphOutputFilter::readParameters()
{
    volume = limited (readDouble (ChainIds::volume), 0.0f, 1.0f, volume);
    tone = limited (readDouble (ChainIds::tone), 0.0f, 1.0f, tone);
}

void MorphOutputFilter::processWet (juce::dsp::AudioBlock<float>& block) noexcept
{
    runCircuits (block,
                 [this] (OutputFilterCircuit& circuit)
                 {
                     circuit.setVolume (volume);
                     circuit.setTone (tone);
                 });
}
} // namespace orvane
