#include "CircuitTestSupport.h"

#include "framework/effects/circuit/MorphSallenKey.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace
{
void expectMatrix (const wdft::ScatteringMatrix<4>& s, const double (&expected)[4][4], double tolerance)
{
    for (size_t j = 0; j < 4; ++j)
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR (s[j][k], expected[j][k], tolerance * std::max (1.0, std::abs (expected[j][k])))
                << "S[" << j << "][" << k << "]";
}
} // namespace

TEST (SallenKey, JunctionMatchesItsCheckTablesAtConstructionAndAtOneKilohertz)
{
    SallenKeyCircuit circuit; // construction values at 48 kHz: a = 47.348484, b = 1000, c = 22916.668
    const auto& r = circuit.rtype.getPortResistances();
    EXPECT_NEAR (r[1], 47.348484, 1.0e-4);
    EXPECT_NEAR (r[3], 22916.668, 1.0e-2);
    EXPECT_NEAR (circuit.rtype.getPortResistance(), 888.678, 1.0e-3);

    // The table's entries carry six significant digits.
    const double atConstruction[4][4] = {{0, -18.7693, 17.7693, 0.814165},
                                         {-0.0512999, -0.037179, 0.985879, 0.0410308},
                                         {-0.0418119, 0.784778, 0.17341, 0.0495819},
                                         {0.958188, -17.9845, 18.9427, -0.136253}};
    expectMatrix (circuit.rtype.getScatteringMatrix(), atConstruction, 2.0e-5);

    circuit.setCutoff (1000.0f);
    EXPECT_NEAR (circuit.R1.getResistanceValue(), 10213.6, 0.1);
    EXPECT_NEAR (circuit.R2.getResistanceValue(), 24800.5, 0.1);
    EXPECT_NEAR (circuit.rtype.getPortResistance(), 90.1021, 1.0e-4);
    const double atOneKilohertz[4][4] = {{0, -1.903, 0.902996, 0.981158},
                                         {-0.524506, -0.0019092, 0.477403, 0.514586},
                                         {-0.51974, 0.989063, -0.508803, 0.529533},
                                         {0.48026, -0.913933, 1.39419, 0.510691}};
    expectMatrix (circuit.rtype.getScatteringMatrix(), atOneKilohertz, 2.0e-5);
}

TEST (SallenKey, ClosedFormUpPortResistanceIsTheResistanceTheJunctionPresents)
{
    // The closed form R0 = N / D must adapt the up-port: the network's own resistance seen at
    // port 0 is the same, so its reflection S00 computed from the network vanishes.
    for (float f : {20.0f, 1000.0f, 15000.0f})
    {
        SallenKeyCircuit circuit;
        circuit.prepare (96000.0);
        circuit.setCutoff (f);
        const auto r = circuit.rtype.getPortResistances();
        double seen = 0.0;
        ASSERT_TRUE (SallenKeyLPF::computeResistanceSeenAtUpPort (r, seen));
        EXPECT_NEAR (r[0], seen, 1.0e-9 * seen) << f;

        wdft::ScatteringMatrix<4> s{};
        ASSERT_TRUE (SallenKeyLPF::computeScattering (r, s));
        EXPECT_NEAR (s[0][0], 0.0, 1.0e-9) << f;
    }
}

TEST (SallenKey, FrequencyResponseMatchesANodalAnalysisOfTheCircuit)
{
    // The circuit as a netlist: input at node IN (1), R1 to A (2), R2 to B (3), C2 from B to ground,
    // C1 from A to OUT (4), the amplifier 1 Gohm from B to OUT, a source of 100 (V(B) - V(OUT)) at
    // INT (5) and -0.1 ohm from INT to OUT. The output is 2 V(A) - V(OUT).
    for (double fs : {48000.0, 44100.0})
        for (float cutoff : {1000.0f, 4000.0f})
        {
            SallenKeyCircuit circuit;
            circuit.prepare (fs);
            circuit.setCutoff (cutoff);

            Netlist net (6);
            net.input (1)
                .resistor (1, 2, circuit.R1.getResistanceValue())
                .resistor (2, 3, circuit.R2.getResistanceValue())
                .capacitor (3, 0, 4.5454545e-10)
                .capacitor (2, 4, 2.2e-7)
                .resistor (3, 4, 1.0e9)
                .vcvs (5, 0, 3, 4, 100.0)
                .resistor (5, 4, -0.1);

            for (double f : {100.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0})
            {
                const auto v = net.solve (bilinearS (f, fs));
                const auto expected = 2.0 * v[2] - v[4];
                const auto measured =
                    measureResponse ([&] (float x) { return circuit.processSample (x); }, f, fs, 0.1, 9600);
                EXPECT_NEAR (std::abs (measured), std::abs (expected), 2.0e-4 * std::abs (expected) + 1.0e-5)
                    << fs << " Hz, cut-off " << cutoff << ", at " << f;
                EXPECT_NEAR (std::arg (measured / expected), 0.0, 1.0e-3) << fs << " / " << cutoff << " / " << f;
            }
        }

    // A low-pass with its fixed resonance: about unity well below the cut-off, well down two
    // octaves above it.
    SallenKeyCircuit circuit;
    circuit.setCutoff (1000.0f);
    EXPECT_NEAR (std::abs (measureResponse ([&] (float x) { return circuit.processSample (x); }, 50.0, 48000.0)), 1.0,
                 0.02);
    EXPECT_LT (std::abs (measureResponse ([&] (float x) { return circuit.processSample (x); }, 4000.0, 48000.0)), 0.1);
}

TEST (SallenKey, FrequencyChangeGlidesForTwentyMillisecondsThenStaysPut)
{
    CircuitEffectUnderTest sk (ChainIds::SallenKey, {{ChainIds::frequency, 2000.0}, {ChainIds::mix, 1.0}}, 48000.0,
                               480);
    auto& effect = dynamic_cast<MorphSallenKey&> (*sk.effect);
    auto buffer = signals::make (2, 480);

    // After construction the cut-off glides from 1 Hz; 0.02 s = 960 samples = two blocks.
    sk.process (buffer);
    const auto evaluationsAfterFirst = effect.circuits[0].rtype.getNumImpedanceEvaluations();
    sk.process (buffer);
    EXPECT_EQ (effect.circuits[0].rtype.getNumImpedanceEvaluations() - evaluationsAfterFirst, 480u) << "one per sample";
    EXPECT_NEAR (effect.frequencySmoothers[0].getCurrentValue(), 2000.0f, 0.01f);

    const auto settled = effect.circuits[0].rtype.getNumImpedanceEvaluations();
    sk.process (buffer);
    sk.process (buffer);
    EXPECT_EQ (effect.circuits[0].rtype.getNumImpedanceEvaluations(), settled) << "the glide ended on the target";

    sk.set (ChainIds::frequency, 500.0);
    sk.process (buffer);
    const auto midGlide = effect.frequencySmoothers[0].getCurrentValue();
    EXPECT_LT (midGlide, 2000.0f);
    EXPECT_NEAR (midGlide, std::sqrt (2000.0f * 500.0f), 1.0f)
        << "halfway on a multiplicative glide is the geometric mean";
    sk.process (buffer);
    EXPECT_NEAR (effect.frequencySmoothers[1].getCurrentValue(), 500.0f, 0.01f);
}

TEST (SallenKey, MonoBlockUsesOnlyTheFirstCircuit)
{
    CircuitEffectUnderTest sk (ChainIds::SallenKey, {{ChainIds::frequency, 1000.0}, {ChainIds::mix, 1.0}}, 48000.0, 256,
                               1);
    auto& effect = dynamic_cast<MorphSallenKey&> (*sk.effect);
    auto buffer = signals::make (1, 256);
    signals::noise (buffer);
    for (int i = 0; i < 8; ++i)
        sk.process (buffer);
    EXPECT_NE (wdft::voltage (effect.circuits[0].C1), 0.0f);
    EXPECT_EQ (wdft::voltage (effect.circuits[1].C1), 0.0f);
    EXPECT_EQ (effect.frequencySmoothers[1].getCurrentValue(), 1.0f) << "channel 1 never ran";
}
