/*
 * Runs each block in place through an input gain, the diode clipper circuits and an output gain.
 * Parameter reads turn decibels into linear factors and the corner frequency into R1. Both a
 * parameter read and a new sample rate go through applyFrequency, which derives the resistance
 * again from the stored frequency.
 */
#include "framework/effects/circuit/MorphDiodeClipper.h"

#include "framework/identifiers/ChainIds.h"

#include <cmath>

namespace orvane
{
namespace
{
constexpr double twoPi = 6.2831855; // the single-precision constant
constexpr double capacitance = 4.7e-8;
constexpr double maximumGainDb = 48.0;
} // namespace

double DiodeClipperCircuit::resistanceForCutoff (float frequencyHz) noexcept
{
    // The frequency must not be 0; 720 Hz gives about 4703 ohms.
    return 1.0 / (twoPi * static_cast<double> (frequencyHz) * capacitance);
}

MorphDiodeClipper::MorphDiodeClipper (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphCircuitArrayEffect (essentials, element)
{
    inputGain.setGainLinear (1.0f);
    outputGain.setGainLinear (1.0f);
}

float MorphDiodeClipper::decibelsToGain (double gainDb) noexcept
{
    if (!(gainDb > -100.0)) // NaN as well
        return 0.0f;
    // 0 dB gives 1, -20 dB gives 0.1, and the cap holds the result to about 251.
    return static_cast<float> (std::pow (10.0, 0.05 * std::min (gainDb, maximumGainDb)));
}

void MorphDiodeClipper::prepareCircuits (double sampleRate)
{
    MorphCircuitArrayEffect::prepareCircuits (sampleRate);
    applyFrequency(); // the corner limit follows the new rate

    const juce::dsp::ProcessSpec gainSpec{sampleRate, std::max<juce::uint32> (1, spec.maximumBlockSize), 2};
    inputGain.prepare (gainSpec);
    outputGain.prepare (gainSpec);
}

void MorphDiodeClipper::readParameters()
{
    // Stored without the rate-dependent limit, so a higher sample rate later can restore the
    // requested corner.
    frequency = limited (readDouble (ChainIds::frequency), -1.0e9f, 1.0e9f, frequency);
    applyFrequency();
    inputGain.setGainLinear (decibelsToGain (readDouble (ChainIds::inGain)));
    outputGain.setGainLinear (decibelsToGain (readDouble (ChainIds::outGain)));
}

void MorphDiodeClipper::applyFrequency()
{
    const auto resistance = DiodeClipperCircuit::resistanceForCutoff (limitFrequency (frequency));
    for (auto& circuit : circuits)
        circuit.setResistance (resistance);
}

void MorphDiodeClipper::processWet (juce::dsp::AudioBlock<float>& block) noexcept
{
    // The context refers to the block's own samples, so the output gain sees what the circuits
    // wrote.
    juce::dsp::ProcessContextReplacing<float> context (block);
    inputGain.process (context);

    runCircuits (block);
    outputGain.process (context);
}
} // namespace orvane
