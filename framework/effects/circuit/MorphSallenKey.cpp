/*
 * Filters each channel through a Sallen-Key low-pass whose cut-off glides towards the requested
 * frequency. The cut-off sets R1 and R2, and the junction's up-port resistance comes from a closed
 * formula before its scattering matrix is solved. The frequency limit is applied per block, so it
 * follows the current sample rate.
 */
#include "framework/effects/circuit/MorphSallenKey.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
namespace
{
// Nodes: G 0, A 1, B 2, OUT 3, INT 4.
constexpr auto sallenKeyJunction = wdft::RtypeNetwork (5)
                                       .withPort (1, 0) // 0: up-port, A to G
                                       .withPort (3, 1) // 1: C1, OUT to A
                                       .withPort (2, 1) // 2: R2, B to A
                                       .withPort (2, 0) // 3: C2, B to G
                                       .withResistor (2, 3, 1.0e9)
                                       .withControlledSource (4, 0, 2, 3, 100.0)
                                       .withResistor (4, 3, -0.1);
constexpr auto sallenKeySolver = wdft::makeRtypeSolver<sallenKeyJunction>();

constexpr double smoothingSeconds = 0.02;
constexpr double resistorRatio = 0.64174;
} // namespace

bool SallenKeyLPF::ImpedanceCalc::calcImpedance (wdft::PortResistances<4>& r, wdft::ScatteringMatrix<4>& s)
{
    const auto a = r[1], b = r[2], c = r[3];
    // The constants come from the amplifier values in the junction: 1.01e11 is (100 + 1) x 1e9 and
    // 1e8 is 0.1 x 1e9, so a change there must be repeated here. With a = b = c = 1000 the result
    // is about 995 ohms.
    const auto n = a * b * c - 0.1 * b * c + 1.01e11 * a * (b + c) - 1.0e8 * (b + c);
    const auto d = b * c + a * c + 1.0e9 * c + 1.01e11 * (a + b) - 1.0e8;
    // Must precede the solver call, which reads r[0] as an input.
    r[0] = n / d;
    return sallenKeySolver.computeScattering (r, s);
}

bool SallenKeyLPF::computeResistanceSeenAtUpPort (const wdft::PortResistances<4>& r, double& resistance) noexcept
{
    return sallenKeySolver.computeResistanceSeenAt (0, r, resistance);
}

bool SallenKeyLPF::computeScattering (const wdft::PortResistances<4>& r, wdft::ScatteringMatrix<4>& s) noexcept
{
    return sallenKeySolver.computeScattering (r, s);
}

void SallenKeyCircuit::setCutoff (float frequencyHz)
{
    // The ratio cancels in R1 x R2 = g^2, so it does not move the cut-off. 1000 Hz gives g of
    // about 15.9 k, R1 10.2 k and R2 24.8 k. The frequency must be above 0.
    const auto g = 1.0 / (static_cast<double> (frequencyHz) * 6.283185e-8);
    R1.setResistanceValue (g * resistorRatio);
    R2.setResistanceValue (g / resistorRatio);
}

//==============================================================================
MorphSallenKey::MorphSallenKey (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphCircuitArrayEffect (essentials, element)
{
    // A multiplicative glide scales by a factor at each step, so it cannot start from 0.
    for (auto& smoother : frequencySmoothers)
        smoother.setCurrentAndTargetValue (1.0f);
}

void MorphSallenKey::prepareCircuits (double sampleRate)
{
    for (auto& smoother : frequencySmoothers)
    {
        smoother.reset (sampleRate, smoothingSeconds);
        // Ends any glide at its last target; a different target in the next block starts a new
        // one.
        smoother.setCurrentAndTargetValue (smoother.getTargetValue());
    }
    MorphCircuitArrayEffect::prepareCircuits (sampleRate);
}

void MorphSallenKey::readParameters()
{
    frequency = limited (readDouble (ChainIds::frequency), -1.0e9f, 1.0e9f, frequency);
}

void MorphSallenKey::processWet (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto target = limitFrequency (frequency);
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto& smoother = frequencySmoothers[ch];
        auto& circuit = circuits[ch];
        auto* data = block.getChannelPointer (ch);
        smoother.setTargetValue (target);

        if (!smoother.isSmoothing())
        {
            // Without a glide one update per block is enough.
            circuit.setCutoff (smoother.getTargetValue());
            for (size_t i = 0; i < block.getNumSamples(); ++i)
                data[i] = circuit.processSample (data[i]);
            continue;
        }

        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            // The resistances must change before the sample that uses them; after the glide ends,
            // this keeps returning the target.
            circuit.setCutoff (smoother.getNextValue());
            data[i] = circuit.processSample (data[i]);
        }
    }
}
} // namespace orvane
