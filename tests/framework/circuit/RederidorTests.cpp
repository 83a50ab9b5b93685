/*
 * Checks the MorphRederidor tone circuit on three levels: the law that turns a control into a pot
 * position, its two wave digital forms against a nodal solution, and the whole effect working on
 * blocks. The circuit tests drive a form directly, sample by sample. The effect tests set
 * attributes through CircuitEffectUnderTest, process a block, and then measure the output or read
 * junction counters and capacitor voltages inside the effect to see which form ran and how often
 * its pots were set.
 */
#include "CircuitTestSupport.h"

#include "framework/effects/circuit/MorphRederidor.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

TEST (Rederidor, PotLawSplitsThePotsAsStated)
{
    struct Case
    {
        float control, position;
    };
    // The law runs backwards: control 0 gives position 0.99 and control 1 gives 0.01, so neither
    // part of a pot reaches 0 ohms. The last two controls lie outside 0 to 1 and must land on the
    // same end positions.
    const Case cases[] = {{0.0f, 0.99f}, {1.0f, 0.01f}, {0.5f, 0.9008f}, {-0.3f, 0.99f}, {1.7f, 0.01f}};
    for (const auto& c : cases)
        EXPECT_NEAR (MorphRederidor::potPosition (c.control), c.position, 5.0e-5f) << c.control;

    BaxandallWDF circuit;
    // Part A of a pot is 100000 ohms times the position and part B is the rest: bass 0.5 gives
    // 90080 and 9920 ohms. The 5 ohm tolerance is the 5e-5 allowed on the position above, times
    // 100000.
    circuit.setPots (MorphRederidor::potPosition (0.5f), MorphRederidor::potPosition (0.0f));
    EXPECT_NEAR (circuit.ports.bassA.getResistanceValue(), 90080.0, 5.0);
    EXPECT_NEAR (circuit.ports.bassB.getResistanceValue(), 9920.0, 5.0);
    EXPECT_NEAR (circuit.ports.trebleA.getResistanceValue(), 99000.0, 0.01);
    EXPECT_NEAR (circuit.ports.trebleB.getResistanceValue(), 1000.0, 0.01);
}

TEST (Rederidor, BothFormsMatchANodalAnalysisOfTheToneStack)
{
    constexpr double fs = 48000.0;
    struct Setting
    {
        float bass, treble;
    };
    for (const auto& setting : {Setting{0.5f, 0.5f}, Setting{0.0f, 1.0f}, Setting{1.0f, 0.2f}})
    {
        BaxandallWDF root;
        BaxandallWDFAdapt adapted;
        root.prepare (fs);
        adapted.prepare (fs);
        // Both forms get the same positions, so one netlist built from the root form's resistances
        // serves as the reference for both.
        const auto pb = MorphRederidor::potPosition (setting.bass), pt = MorphRederidor::potPosition (setting.treble);
        root.setPots (pb, pt);
        adapted.setPots (pb, pt);
        const auto& p = root.ports;

        // Nodes: ground 0, A 1 (output), B 2, D 3, input 4, and one inside each of ports 0, 1, 3, 4.
        Netlist net (9);
        // Resistors listed twice between the same nodes are in parallel. With treble at 0, for
        // example, trebleB is 1000 ohms and its 1000 ohm neighbour brings the path from node 6 to
        // ground down to 500.
        net.input (4)
            .capacitor (4, 2, 1.0e-6)
            .capacitor (2, 5, 6.4e-9)
            .resistor (5, 1, p.trebleA.getResistanceValue())
            .resistor (5, 1, 10000.0)
            .resistor (1, 0, 1.0e6)
            .capacitor (1, 6, 64.0e-9)
            .resistor (6, 0, p.trebleB.getResistanceValue())
            .resistor (6, 0, 1000.0)
            .resistor (3, 1, 10000.0)
            .resistor (3, 7, 1000.0)
            .resistor (7, 0, p.bassB.getResistanceValue())
            .capacitor (7, 0, 220.0e-9)
            .resistor (2, 8, 10000.0)
            .resistor (8, 3, p.bassA.getResistanceValue())
            .capacitor (8, 3, 22.0e-9);

        for (double f : {30.0, 100.0, 1000.0, 5000.0, 15000.0})
        {
            const auto expected = net.solve (bilinearS (f, fs))[1];
            const auto fromRoot = measureResponse ([&] (float x) { return root.processSample (x); }, f, fs, 1.0);
            const auto fromAdapted = measureResponse ([&] (float x) { return adapted.processSample (x); }, f, fs, 1.0);
            for (const auto& measured : {fromRoot, fromAdapted})
            {
                EXPECT_NEAR (std::abs (measured / expected), 1.0, 1.0e-3)
                    << setting.bass << "/" << setting.treble << " at " << f;
                // Taking the angle of the ratio, not the difference of two angles, keeps phases
                // just either side of pi from appearing 2 pi apart.
                EXPECT_NEAR (std::arg (measured / expected), 0.0, 1.0e-3)
                    << setting.bass << "/" << setting.treble << " at " << f;
            }
        }
    }
}

TEST (Rederidor, MiddleSettingsAreFlatAfterTheMakeUpGain)
{
    // Bass and treble at 0.5: the circuit passes about 0.09 in phase; +21 dB brings it back to
    // within about 0.2 dB of the input between 100 Hz and 5 kHz.
    CircuitEffectUnderTest e (
        ChainIds::Rederidor,
        {{ChainIds::bass, 0.5}, {ChainIds::treble, 0.5}, {ChainIds::wdfType, 0.0}, {ChainIds::mix, 1.0}});
    // One mono sample per block lets the whole effect be measured like a per-sample circuit.
    auto buffer = signals::make (1, 1);
    for (double f : {100.0, 300.0, 1000.0, 3000.0, 5000.0})
    {
        const auto gain = measureResponse (
            [&] (float x)
            {
                buffer.setSample (0, 0, x);
                e.process (buffer);
                return buffer.getSample (0, 0);
            },
            f, 48000.0, 0.1, 24000);
        // 21 dB is a factor of 11.22, so 0.09 becomes about 1.01, or +0.09 dB, which the 0.25 dB
        // tolerance covers.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (std::abs (gain)), 0.0, 0.25) << f;
        EXPECT_NEAR (std::arg (gain), 0.0, 0.35) << f << ": in phase";
    }
}

TEST (Rederidor, TypeSelectsTheFormAndAChangeClearsEveryCapacitor)
{
    CircuitEffectUnderTest e (
        ChainIds::Rederidor,
        {{ChainIds::bass, 0.3}, {ChainIds::treble, 0.6}, {ChainIds::wdfType, 0.7}, {ChainIds::mix, 1.0}});
    auto& r = dynamic_cast<MorphRederidor&> (*e.effect);
    auto buffer = signals::make (2, 512);
    auto empty = signals::make (2, 0);
    auto runNoise = [&]
    {
        signals::noise (buffer);
        e.process (buffer);
    };

    runNoise();
    EXPECT_NE (wdft::voltage (r.unadapted[0].ports.load), 0.0f) << "0.7 truncates to the root form";
    // The form that is not selected must not run at all, so its capacitors still hold exactly
    // zero.
    EXPECT_EQ (wdft::voltage (r.adapted[0].ports.load), 0.0f);

    e.set (ChainIds::wdfType, -1.0);
    runNoise();
    EXPECT_EQ (wdft::voltage (r.unadapted[0].ports.c22n), 0.0f) << "the change cleared the root form";
    EXPECT_NE (wdft::voltage (r.adapted[1].ports.load), 0.0f) << "-1 picks the adapted form";

    e.set (ChainIds::wdfType, 1.0);
    // An empty block applies the new type without running a sample. After a block with audio the
    // capacitors would have charged again and hidden the clearing.
    e.process (empty);
    EXPECT_EQ (wdft::voltage (r.adapted[1].ports.c22n), 0.0f) << "-1 to 1 is a change of form number";
    // Charges the adapted form again, so that the zeros checked next come from the change to 2 and
    // not from the one before.
    runNoise();
    e.set (ChainIds::wdfType, 2.0);
    e.process (empty);
    EXPECT_EQ (wdft::voltage (r.adapted[0].ports.c220n), 0.0f) << "1 to 2 clears as well";
    EXPECT_EQ (wdft::voltage (r.adapted[0].ports.c64n), 0.0f);
}

TEST (Rederidor, PotsAreSetOncePerBlockWhenSettledAndEverySampleWhileGliding)
{
    CircuitEffectUnderTest e (
        ChainIds::Rederidor,
        {{ChainIds::bass, 0.5}, {ChainIds::treble, 0.5}, {ChainIds::wdfType, 0.0}, {ChainIds::mix, 1.0}}, 48000.0, 480);
    auto& r = dynamic_cast<MorphRederidor&> (*e.effect);
    auto buffer = signals::make (2, 480);
    e.process (buffer);

    // Counts how often the first channel's root form has recomputed its junction, which shows how
    // often the pots were set.
    auto evaluations = [&] { return r.unadapted[0].junction.getNumImpedanceEvaluations(); };
    auto before = evaluations();
    e.process (buffer);
    EXPECT_EQ (evaluations(), before + 1) << "settled: one junction evaluation for all four pot parts";

    e.set (ChainIds::bass, 0.9);
    before = evaluations();
    e.process (buffer);
    // A glide needs new resistances for each of the 480 samples, but still just one evaluation per
    // sample although the bass pot has two parts.
    EXPECT_EQ (evaluations(), before + 480) << "gliding: every sample";
    e.process (buffer);
    e.process (buffer); // 0.05 s = 2400 samples = five blocks in all
    e.process (buffer);
    e.process (buffer);
    before = evaluations();
    e.process (buffer);
    EXPECT_EQ (evaluations(), before + 1);
    // The glide must end on the position for 0.9 itself, not merely stop near it.
    EXPECT_NEAR (r.unadapted[0].ports.bassA.getResistanceValue(), 100000.0 * MorphRederidor::potPosition (0.9f), 0.01);
}
