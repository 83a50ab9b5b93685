/*
 * Checks the hat and snare resonators from the inside out: the scattering matrix of their shared
 * five-port junction, the laws that turn frequency and resonance into component values, the two
 * circuits against nodal solutions, and the finished effects. The same component values go into a
 * circuit and its netlist, so a mismatch points to the wave digital form and not to the component
 * law. The last tests go through CircuitEffectUnderTest and look at the gain at and away from the
 * resonance, and at how often a junction is recomputed.
 */
#include "CircuitTestSupport.h"

#include "framework/effects/circuit/MorphHatResonator.h"
#include "framework/effects/circuit/MorphSnareResonator.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

TEST (Resonators, JunctionScatteringMatchesItsCheckValues)
{
    const wdft::PortResistances<5> r{10000.0, 82000.0, 400.0, 400.0, 1000.0};
    wdft::ScatteringMatrix<5> s{};
    // The matrix is read only if the computation reports success; otherwise the checks below would
    // compare zeros.
    ASSERT_TRUE (resonator::computeScattering (r, s));

    // Column 0 holds the waves leaving the five ports when a wave of 1 enters port 0. A port's
    // voltage is half the sum of its two waves, so P sits at (1 + 1) / 2 = 1 and the damping
    // resistor at 1.96867 / 2 = 0.984.
    const double firstColumn[5] = {1.000000, 0.779860, 0.003804, -0.783664, 1.968670};
    for (size_t j = 0; j < 5; ++j)
        EXPECT_NEAR (s[j][0], firstColumn[j], 1.0e-5) << j;
    EXPECT_NEAR (s[1][1], -0.976947, 1.0e-5);
    // The 1e-5 tolerance above can't tell this entry from 1. The difference equals 2 R / (Rin +
    // R), so 3e-7 with R = 10000 ohms means an input resistance of roughly 7e10 ohms.
    EXPECT_NEAR (1.0 - s[0][0], 3.0e-7, 1.0e-7) << "the amplifier input draws almost no current";
}

TEST (Resonators, ComponentLawsGiveTheStatedValues)
{
    const auto hat = resonator::hatComponents (1000.0f, 1.0f);
    EXPECT_NEAR (hat.dampingOhms, 100.0, 1.0e-9);
    EXPECT_DOUBLE_EQ (hat.feedbackOhms, 82000.0);
    // The value fits C = 1 / (2 pi f sqrt (damping x feedback)): sqrt (100 x 82000) is about 2864
    // ohms, which at 1000 Hz gives 55.58 nF. The capacitance therefore depends on the damping as
    // well as on the frequency.
    EXPECT_NEAR (hat.capacitanceFarads, 55.58e-9, 0.01e-9);
    EXPECT_NEAR (resonator::hatComponents (1000.0f, 0.0f).dampingOhms, 10000.0, 1.0e-6);

    const auto snare = resonator::snareComponents (200.0f, 0.0f);
    // Resonance moves the snare's damping the other way: 250 ohms at 0 and 2500 at 1, where the
    // hat falls from 10000 to 100.
    EXPECT_NEAR (snare.dampingOhms, 250.0, 1.0e-9);
    EXPECT_DOUBLE_EQ (snare.feedbackOhms, 1.0e6);
    EXPECT_NEAR (snare.capacitanceFarads, 50.33e-9, 0.01e-9);
    EXPECT_NEAR (resonator::snareComponents (200.0f, 1.0f).dampingOhms, 2500.0, 1.0e-6);
}

TEST (Resonators, SnareJunctionIsAdaptedAtItsInputForAnyComponents)
{
    SnareResonatorWDF snare;
    for (float r : {0.0f, 0.5f, 1.0f})
        for (float f : {60.0f, 200.0f, 2000.0f})
        {
            snare.setComponents (resonator::snareComponents (f, r));
            const auto& s = snare.junction.getScatteringMatrix();
            // Exactly zero, not just small: an adapted port must not reflect the incoming wave at
            // once, or the tree would hold a loop without delay.
            EXPECT_EQ (s[0][0], 0.0);

            // The up-port resistance really is what the network presents at P: the matrix computed
            // from the network itself reflects (almost) nothing there.
            wdft::ScatteringMatrix<5> check{};
            ASSERT_TRUE (resonator::computeScattering (snare.junction.getPortResistances(), check));
            EXPECT_NEAR (check[0][0], 0.0, 1.0e-6) << f << " Hz, resonance " << r;
            EXPECT_GT (snare.junction.getPortResistance(), 1.0e10);
            EXPECT_LT (snare.junction.getPortResistance(), 2.0e11);
        }
}

TEST (Resonators, BothFormsMatchANodalAnalysisOfTheCircuit)
{
    // At 96 kHz as well: every capacitor runs at the prepared rate.
    for (double fs : {48000.0, 96000.0})
    {
        const auto hatComponents = resonator::hatComponents (1000.0f, 0.5f);
        const auto snareComponents = resonator::snareComponents (200.0f, 0.5f);

        // Amplifier between P (non-inverting), M (inverting) and O; the T from M over Y to O; Rq to ground.
        auto amplifierAndT = [] (Netlist& net, int p, int m, int o, int y, int x, const resonator::Components& c)
        {
            // The amplifier is modelled as 1 Gohm between its inputs, a source of 100 (V(P) -
            // V(M)) at the inner node X, and 0.1 ohm from X to O. The finite gain matters: P and M
            // differ by a hundredth of the source voltage.
            net.resistor (p, m, 1.0e9)
                .vcvs (x, 0, p, m, 100.0)
                .resistor (x, o, 0.1)
                .resistor (o, m, c.feedbackOhms)
                .capacitor (m, y, c.capacitanceFarads)
                .capacitor (y, o, c.capacitanceFarads)
                .resistor (y, 0, c.dampingOhms);
        };

        Netlist hatNet (8); // input 1, coupling node 2, P 3, M 4, O 5, Y 6, X 7
        // The hat reaches P through 22 kohm and 1 nF, while the snare's input drives P directly.
        // That is why the hat needs two more nodes.
        hatNet.input (1).resistor (1, 2, 22000.0).capacitor (2, 3, 1.0e-9);
        amplifierAndT (hatNet, 3, 4, 5, 6, 7, hatComponents);

        Netlist snareNet (6); // P 1 (the input), M 2, O 3, Y 4, X 5
        snareNet.input (1);
        amplifierAndT (snareNet, 1, 2, 3, 4, 5, snareComponents);

        HatResonatorWDF hat;
        hat.prepare (fs);
        hat.setComponents (hatComponents);
        SnareResonatorWDF snare;
        snare.prepare (fs);
        snare.setComponents (snareComponents);

        for (double f : {100.0, 200.0, 500.0, 1000.0, 2000.0, 8000.0})
        {
            const auto s = bilinearS (f, fs);
            auto v = hatNet.solve (s);
            // The output is not a node voltage: 2 V(Y) - V(O) is the voltage at Y plus the voltage
            // across the capacitor from Y to O.
            const auto hatExpected = 2.0 * v[6] - v[5];
            v = snareNet.solve (s);
            const auto snareExpected = 2.0 * v[4] - v[3];

            const auto hatMeasured = measureResponse ([&] (float x) { return hat.processSample (x); }, f, fs, 0.01);
            const auto snareMeasured = measureResponse ([&] (float x) { return snare.processSample (x); }, f, fs, 0.01);
            EXPECT_NEAR (std::abs (hatMeasured / hatExpected), 1.0, 1.0e-3) << fs << ": " << f;
            EXPECT_NEAR (std::arg (hatMeasured / hatExpected), 0.0, 1.0e-3) << fs << ": " << f;
            EXPECT_NEAR (std::abs (snareMeasured / snareExpected), 1.0, 1.0e-3) << fs << ": " << f;
            EXPECT_NEAR (std::arg (snareMeasured / snareExpected), 0.0, 1.0e-3) << fs << ": " << f;
        }
    }
}

namespace
{
/** The gain of a resonator effect for a sine at f (phase included), once settled. */
Complex effectGain (const juce::Identifier& type, double frequency, double resonance, double probeHz)
{
    CircuitEffectUnderTest e (
        type, {{ChainIds::frequency, frequency}, {ChainIds::resonance, resonance}, {ChainIds::mix, 1.0}});
    auto buffer = signals::make (1, 1);
    return measureResponse (
        [&] (float x)
        {
            // The buffer is used in place: the sample goes in, the effect overwrites it, and the
            // result is read back before the next one.
            buffer.setSample (0, 0, x);
            e.process (buffer);
            return buffer.getSample (0, 0);
        },
        probeHz, 48000.0, 0.001, 96000);
}
} // namespace

TEST (Resonators, HatAndSnareGainsAtResonanceFollowResonanceInOppositeDirections)
{
    // About 4, 10 and 80 times at the resonance; the check values are approximate, the tolerance
    // is what "about" allows.
    struct Case
    {
        const juce::Identifier& type;
        double frequency, resonance, expectedGain;
    };
    // Less damping resistance means more gain, so the hat climbs with resonance while the snare
    // drops. The 10 % tolerance still proves the direction: the snare's ranges, 85.5 to 104.5 and
    // 59.4 to 72.6, don't overlap.
    const Case cases[] = {
        {ChainIds::HatResonator, 1000.0, 0.0, 4.0},   {ChainIds::HatResonator, 1000.0, 0.5, 10.0},
        {ChainIds::HatResonator, 1000.0, 1.0, 80.0},  {ChainIds::SnareResonator, 200.0, 0.0, 95.0},
        {ChainIds::SnareResonator, 200.0, 1.0, 66.0},
    };
    for (const auto& c : cases)
    {
        const auto gain = std::abs (effectGain (c.type, c.frequency, c.resonance, c.frequency));
        EXPECT_NEAR (gain, c.expectedGain, 0.1 * c.expectedGain)
            << c.type.toString() << " at resonance " << c.resonance;
    }

    // Far from the resonance the hat passes about unity, inverted below and in phase above.
    const auto below = effectGain (ChainIds::HatResonator, 1000.0, 0.5, 100.0);
    const auto above = effectGain (ChainIds::HatResonator, 1000.0, 0.5, 8000.0);
    EXPECT_NEAR (std::abs (below), 1.0, 0.2);
    EXPECT_NEAR (std::abs (above), 1.0, 0.2);
    // The magnitudes are alike on both sides, so the sign of the real part is what tells inverted
    // from in phase.
    EXPECT_LT (below.real(), 0.0);
    EXPECT_GT (above.real(), 0.0);
}

TEST (Resonators, UnchangedControlsCauseNoJunctionEvaluation)
{
    CircuitEffectUnderTest e (ChainIds::HatResonator,
                              {{ChainIds::frequency, 1000.0}, {ChainIds::resonance, 0.5}, {ChainIds::mix, 1.0}});
    auto& hat = dynamic_cast<MorphHatResonator&> (*e.effect);
    auto buffer = signals::make (2, 512);
    e.process (buffer);
    // The baseline is taken after the first block, so evaluations made while the controls are
    // first applied don't count.
    const auto evaluations = hat.circuits[0].junction.getNumImpedanceEvaluations();

    e.set (ChainIds::frequency, 1000.0); // rewritten, not changed
    e.process (buffer);
    e.process (buffer);
    EXPECT_EQ (hat.circuits[0].junction.getNumImpedanceEvaluations(), evaluations);

    e.set (ChainIds::frequency, 1200.0);
    e.process (buffer);
    // Resonance is unchanged, so the damping stays and just the two capacitors are set, at one
    // evaluation each. A total of 2 for a block of 512 samples also shows that the new frequency
    // is applied once, without a glide.
    EXPECT_EQ (hat.circuits[0].junction.getNumImpedanceEvaluations(), evaluations + 2) << "C1 and C2 changed";
}
