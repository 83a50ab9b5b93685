/*
 * Simulates a bass and treble tone stack in two interchangeable wave digital forms and raises the
 * result by a fixed gain. Control values become pot positions, which glide per channel and then
 * set the resistances around a six-port junction. Both forms share the network description and
 * solver, but differ in how the input port is connected. Port resistances must be final before the
 * junction is recomputed, and the junction must be current before a sample runs.
 */
#include "framework/effects/circuit/MorphRederidor.h"

#include "framework/identifiers/ChainIds.h"

#include <cmath>

namespace orvane
{
namespace
{
// Nodes: C (ground) 0, A 1, B 2, D 3. Ports as (+, -).
constexpr auto baxandallJunction = wdft::RtypeNetwork (4)
                                       .withPort (2, 1)  // 0: B to A, treble upper
                                       .withPort (1, 0)  // 1: A to C, load and treble lower
                                       .withPort (3, 1)  // 2: D to A, 10 kohm
                                       .withPort (3, 0)  // 3: D to C, bass lower
                                       .withPort (2, 3)  // 4: B to D, bass upper
                                       .withPort (0, 2); // 5: C to B, input
// Holds only the topology; the port resistances arrive with each call, which lets both forms use
// the same solver.
constexpr auto baxandallSolver = wdft::makeRtypeSolver<baxandallJunction>();

constexpr double potOhms = 100000.0;
constexpr double smoothingSeconds = 0.05;
constexpr float wetGain = 11.220186f; // +21 dB
} // namespace

//==============================================================================
void BaxandallPortNetworks::setPotParts (float bassPosition, float treblePosition)
{
    // The hold lasts until this method returns, so the ports are brought up to date before setPots
    // touches the junction. Port 2 has no pot and needs no hold. A bass position of 0.25 gives 25
    // k in bassA and 75 k in bassB.
    const wdft::ScopedImpedanceHold<float, 4> hold (port0, port1, port3, port4);
    bassA.setResistanceValue (potOhms * bassPosition);
    bassB.setResistanceValue (potOhms * (1.0f - bassPosition));
    trebleA.setResistanceValue (potOhms * treblePosition);
    trebleB.setResistanceValue (potOhms * (1.0f - treblePosition));
}

void BaxandallPortNetworks::resetCapacitors() noexcept
{
    c6n4.reset();
    c64n.reset();
    c220n.reset();
    c22n.reset();
}

//==============================================================================
void BaxandallToneStack::prepare (double sampleRate)
{
    c1u.prepare (sampleRate);
    ports.c22n.prepare (sampleRate);
    ports.c220n.prepare (sampleRate);
    ports.c6n4.prepare (sampleRate);
    ports.c64n.prepare (sampleRate);
}

void BaxandallToneStack::reset() noexcept
{
    c1u.reset();
    ports.resetCapacitors();
}

//==============================================================================
bool BaxandallWDF::ImpedanceCalc::calcImpedance (wdft::PortResistances<6>& r, wdft::ScatteringMatrix<6>& s)
{
    // All six resistances are inputs here, as port 5 is an ordinary port holding the source and
    // its capacitor.
    return baxandallSolver.computeScattering (r, s);
}

void BaxandallWDF::setPots (float bassPosition, float treblePosition)
{
    ports.setPotParts (bassPosition, treblePosition);
    junction.propagateImpedanceChange();
}

//==============================================================================
bool BaxandallWDFAdapt::ImpedanceCalc::calcImpedance (wdft::PortResistances<6>& r, wdft::ScatteringMatrix<6>& s)
{
    // The order matters: r[5] must be written before the matrix is solved from it. If the first
    // step fails, the second is skipped and the result is false.
    return baxandallSolver.computeResistanceSeenAt (5, r, r[5]) && baxandallSolver.computeScattering (r, s);
}

void BaxandallWDFAdapt::setPots (float bassPosition, float treblePosition)
{
    ports.setPotParts (bassPosition, treblePosition);
    junction.propagateImpedanceChange(); // the up-port and matrix, then the series adaptor above
}

//==============================================================================
MorphRederidor::MorphRederidor (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphCircuitEffect (essentials, element)
{
}

float MorphRederidor::potPosition (float controlValue) noexcept
{
    const auto v = limited (controlValue, 0.0f, 1.0f, 0.0f);
    // The curve falls as the control rises: 0 gives 0.99 after limiting, 0.5 gives about 0.90 and
    // 1 gives 0.01. The limits leave at least 1 k in either part of a 100 k pot.
    const auto p = 1.0f - std::pow (v, 3.333f);
    return p < 0.01f ? 0.01f : std::min (p, 0.99f);
}

void MorphRederidor::prepareCircuits (double sampleRate)
{
    for (size_t ch = 0; ch < numCircuits; ++ch)
    {
        // Both forms are prepared because wdfType can select the other one at a later block.
        unadapted[ch].prepare (sampleRate);
        adapted[ch].prepare (sampleRate);
        bassSmoothers[ch].reset (sampleRate, smoothingSeconds);
        // Jumps to the current control value so that playback does not begin with a glide; at 48
        // kHz a later glide takes 2400 samples.
        bassSmoothers[ch].setCurrentAndTargetValue (potPosition (bass.load()));
        trebleSmoothers[ch].reset (sampleRate, smoothingSeconds);
        trebleSmoothers[ch].setCurrentAndTargetValue (potPosition (treble.load()));
    }
}

void MorphRederidor::resetCircuits() noexcept
{
    for (size_t ch = 0; ch < numCircuits; ++ch)
    {
        unadapted[ch].reset();
        adapted[ch].reset();
        bassSmoothers[ch].setCurrentAndTargetValue (potPosition (bass.load()));
        trebleSmoothers[ch].setCurrentAndTargetValue (potPosition (treble.load()));
    }
}

void MorphRederidor::readParameters()
{
    bass.store (limited (readDouble (ChainIds::bass), 0.0f, 1.0f, bass.load()));
    treble.store (limited (readDouble (ChainIds::treble), 0.0f, 1.0f, treble.load()));
    // The bounds keep the value within the range of int for the cast in processWet.
    wdfType.store (limited (readDouble (ChainIds::wdfType), -1.0e6f, 1.0e6f, wdfType.load()));
}

// Works for either form, since both offer setPots and processSample. Smoothing is checked once per
// block: if a glide ends midway, the remaining samples still take the per-sample path with the
// target values.
template <typename Circuit>
void MorphRederidor::runChannel (Circuit& circuit, size_t channel, float* data, size_t numSamples) noexcept
{
    auto& bassSmoother = bassSmoothers[channel];
    auto& trebleSmoother = trebleSmoothers[channel];

    if (bassSmoother.isSmoothing() || trebleSmoother.isSmoothing())
    {
        for (size_t i = 0; i < numSamples; ++i)
        {
            const auto t = trebleSmoother.getNextValue();
            const auto b = bassSmoother.getNextValue();
            // Recomputes the junction for every sample, which is the cost of a glide.
            circuit.setPots (b, t);
            data[i] = circuit.processSample (data[i]);
        }
        return;
    }

    // Set even when no control has moved, because the form now running may have been idle while
    // the pots changed.
    circuit.setPots (bassSmoother.getTargetValue(), trebleSmoother.getTargetValue());
    for (size_t i = 0; i < numSamples; ++i)
        data[i] = circuit.processSample (data[i]);
}

void MorphRederidor::processWet (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto type = static_cast<int> (wdfType.load()); // truncation toward zero
    // Any change of the integer clears both forms, even 1 to 2, which both select the adapted one.
    // Values such as 0.9 and -0.9 count as 0.
    if (type != lastType)
    {
        for (size_t ch = 0; ch < numCircuits; ++ch)
        {
            unadapted[ch].reset();
            adapted[ch].reset();
        }
        lastType = type;
    }

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        // An unchanged target does not restart a glide. Each channel needs its own smoothers
        // because channels run one after the other, and the block may have no more channels than
        // numCircuits.
        bassSmoothers[ch].setTargetValue (potPosition (bass.load()));
        trebleSmoothers[ch].setTargetValue (potPosition (treble.load()));

        auto* data = block.getChannelPointer (ch);
        if (type == 0)
            runChannel (unadapted[ch], ch, data, block.getNumSamples());
        else
            runChannel (adapted[ch], ch, data, block.getNumSamples());
    }

    block.multiplyBy (wetGain);
}
} // namespace orvane
