/*
 * Describes the resonator's five-port junction as a constant network, solves it for given port
 * resistances, and turns frequency and resonance into component values. The component functions
 * fix Rf, derive Rq from resonance, then choose C from both, so changing resonance also changes C
 * and keeps the requested frequency.
 */
#include "framework/effects/circuit/ResonatorWDF.h"

#include <cmath>

namespace orvane::resonator
{
namespace
{
// Nodes: G 0, P 1, M 2, O 3, Y 4, X 5.
constexpr auto junction = wdft::RtypeNetwork (6)
                              .withPort (1, 0) // 0: input
                              .withPort (3, 2) // 1: Rf
                              .withPort (2, 4) // 2: C1
                              .withPort (4, 3) // 3: C2
                              .withPort (4, 0) // 4: Rq
                              .withResistor (1, 2, 1.0e9)
                              .withControlledSource (5, 0, 1, 2, 100.0)
                              .withResistor (5, 3, 0.1);
constexpr auto solver = wdft::makeRtypeSolver<junction>();

constexpr double twoPi = 6.2831855; // the single-precision constant

// Both capacitors get this value. For 100 Hz with 1 Mohm and 250 ohms, the root is about 15811
// ohms and C about 101 nF.
double capacitanceFor (float frequencyHz, double feedbackOhms, double dampingOhms) noexcept
{
    return 1.0 / (twoPi * static_cast<double> (frequencyHz) * std::sqrt (feedbackOhms * dampingOhms));
}
} // namespace

bool computeScattering (const wdft::PortResistances<5>& resistances, wdft::ScatteringMatrix<5>& scattering) noexcept
{
    return solver.computeScattering (resistances, scattering);
}

bool computeInputResistance (const wdft::PortResistances<5>& resistances, double& resistance) noexcept
{
    // Entry 0 of the resistances is not read, so a caller may receive the result in that same
    // entry.
    return solver.computeResistanceSeenAt (0, resistances, resistance);
}

Components hatComponents (float frequencyHz, float resonance) noexcept
{
    // Resonance must not exceed 1, since a negative base with this exponent gives NaN. At 0, t is
    // 1 and Rq 10 kohm; at 1, t is 0 and Rq 100 ohms.
    const auto t = std::pow (1.0f - resonance, 0.37f);
    const auto rq = 100.0 * std::pow (100.0, static_cast<double> (t));
    constexpr double rf = 82000.0;
    return {rf, rq, capacitanceFor (frequencyHz, rf, rq)};
}

Components snareComponents (float frequencyHz, float resonance) noexcept
{
    const auto rq = 250.0 * std::pow (10.0, static_cast<double> (resonance));
    constexpr double rf = 1000000.0;
    return {rf, rq, capacitanceFor (frequencyHz, rf, rq)};
}
} // namespace orvane::resonator
