/*
 * Checks the two dividers and the diode clipper against results worked out from circuit theory.
 * The dividers are compared sample by sample with a resistor ratio. The clipper is measured at
 * levels too low for the diodes to matter, where it is a linear RC low-pass with a known complex
 * response, and at a level where the diodes set the peak. The bare DiodeClipperCircuit serves for
 * the exact response, the whole effect where the gains and the mix take part.
 */
#include "CircuitTestSupport.h"

#include "framework/effects/circuit/MorphCurrentDivider.h"
#include "framework/effects/circuit/MorphDiodeClipper.h"
#include "framework/effects/circuit/MorphVoltageDivider.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

TEST (Dividers, GainsFollowTheResistorRatio)
{
    struct Case
    {
        // The gain is r2 / (r1 + r2), for instance 10000 / 40000 = 0.25. The current divider has
        // the same size of gain with the sign reversed.
        double r1, r2, gain;
    };
    for (const auto& c : {Case{10000.0, 10000.0, 0.5}, Case{30000.0, 10000.0, 0.25}, Case{1000.0, 3000.0, 0.75}})
    {
        CircuitEffectUnderTest voltage (ChainIds::VoltageDivider,
                                        {{ChainIds::R1, c.r1}, {ChainIds::R2, c.r2}, {ChainIds::mix, 1.0}});
        CircuitEffectUnderTest current (ChainIds::CurrentDivider,
                                        {{ChainIds::R1, c.r1}, {ChainIds::R2, c.r2}, {ChainIds::mix, 1.0}});
        auto input = signals::make (2, 512);
        signals::noise (input);
        auto vOut = input, iOut = input;
        voltage.process (vOut);
        current.process (iOut);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                ASSERT_NEAR (vOut.getSample (ch, i), c.gain * input.getSample (ch, i), 1.0e-6) << c.r1 << "/" << c.r2;
                ASSERT_NEAR (iOut.getSample (ch, i), -c.gain * input.getSample (ch, i), 1.0e-6) << c.r1 << "/" << c.r2;
            }
    }
}

TEST (DiodeClipper, SmallSignalsFollowTheRcLowPassInvertedAndOneSampleLate)
{
    // The output is the capacitor's incident wave of the previous sample: with V(z) the capacitor
    // voltage of the bilinear RC low-pass driven by minus the input, Y = 2 z^-1 V / (1 + z^-1).
    constexpr double fs = 48000.0;
    for (float cutoff : {720.0f, 3000.0f})
    {
        DiodeClipperCircuit circuit;
        circuit.prepare (fs);
        circuit.setResistance (DiodeClipperCircuit::resistanceForCutoff (cutoff));
        // Takes the resistance from the circuit, so this check does not depend on how a cut-off
        // becomes a resistance. At 720 Hz it is about 4700 ohm, which gives an RC of 0.22 ms or
        // some 11 samples; 4800 samples of settling are ample for the state left by the previous
        // frequency.
        const double rc = circuit.getResistance() * 4.7e-8;

        for (double f : {100.0, 720.0, 3000.0, 10000.0})
        {
            const auto z1 = unitDelay (f, fs);
            const auto v = -1.0 / (1.0 + bilinearS (f, fs) * rc);
            // The factor 2 z^-1 / (1 + z^-1) has the magnitude 1 / cos (pi f / fs), close to 1 at
            // 100 Hz but 1.26 at 10000 Hz.
            const auto expected = 2.0 * z1 * v / (1.0 + z1);
            // 1 mV keeps the diodes' conductance (Is / Vt, 1e-7 S) far below the resistor's.
            const auto measured =
                measureResponse ([&] (float x) { return circuit.processSample (x); }, f, fs, 0.001, 4800);
            EXPECT_NEAR (std::abs (measured / expected), 1.0, 2.0e-3) << cutoff << " at " << f;
            // The angle of the quotient is near 0. Comparing the two angles themselves could fail
            // by a full turn, because an inverted signal lies close to plus or minus pi.
            EXPECT_NEAR (std::arg (measured / expected), 0.0, 2.0e-3) << cutoff << " at " << f;
        }
    }

    CircuitEffectUnderTest e (
        ChainIds::DiodeClipper,
        {{ChainIds::frequency, 720.0}, {ChainIds::inGain, 0.0}, {ChainIds::outGain, 0.0}, {ChainIds::mix, 1.0}});
    auto buffer = signals::make (1, 1);
    const auto gain = measureResponse (
        [&] (float x)
        {
            buffer.setSample (0, 0, x);
            e.process (buffer);
            return buffer.getSample (0, 0);
        },
        100.0, fs, 0.01, 4800);
    // An RC low-pass at 720 Hz passes 1 / sqrt (1 + (100 / 720)^2) = 0.990 at 100 Hz.
    EXPECT_NEAR (std::abs (gain), 0.99, 0.01);
    EXPECT_LT (gain.real(), 0.0) << "inverted";
}

TEST (DiodeClipper, ClipsBothHalfWavesAlike)
{
    CircuitEffectUnderTest e (
        ChainIds::DiodeClipper,
        {{ChainIds::frequency, 5000.0}, {ChainIds::inGain, 20.0}, {ChainIds::outGain, 0.0}, {ChainIds::mix, 1.0}});
    auto buffer = signals::make (2, 4800);
    signals::sine (buffer, 100.0, 48000.0, 0.5f); // 5 V after the input gain
    // 4800 samples hold ten whole periods. This first pass lets the circuit settle; the second is
    // the one measured.
    e.process (buffer);
    signals::sine (buffer, 100.0, 48000.0, 0.5f);
    e.process (buffer);

    const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (0), 4800);
    // About 7 mA through the diodes at 5000 Hz (R1 = 677 ohm): Vt ln (I / Is) = 0.38 V.
    EXPECT_NEAR (range.getEnd(), 0.38f, 0.03f);
    EXPECT_NEAR (range.getStart(), -range.getEnd(), 1.0e-4f);
}

TEST (DiodeClipper, GainsInDecibelsWithSilenceAtMinusOneHundred)
{
    EXPECT_EQ (MorphDiodeClipper::decibelsToGain (-100.0), 0.0f);
    EXPECT_EQ (MorphDiodeClipper::decibelsToGain (-250.0), 0.0f);
    // Just above the silence limit the ordinary law still holds: -99.9 / 20 = -4.995, a gain of
    // about 1.0e-5.
    EXPECT_NEAR (MorphDiodeClipper::decibelsToGain (-99.9), std::pow (10.0, -4.995), 1.0e-12);
    EXPECT_FLOAT_EQ (MorphDiodeClipper::decibelsToGain (6.0), std::pow (10.0f, 0.3f));
    // Requests are limited at 48 dB, a gain of about 251.
    EXPECT_FLOAT_EQ (MorphDiodeClipper::decibelsToGain (1000.0), MorphDiodeClipper::decibelsToGain (48.0));
    EXPECT_EQ (MorphDiodeClipper::decibelsToGain (std::numeric_limits<double>::quiet_NaN()), 0.0f);

    CircuitEffectUnderTest e (
        ChainIds::DiodeClipper,
        {{ChainIds::frequency, 720.0}, {ChainIds::inGain, -100.0}, {ChainIds::outGain, 0.0}, {ChainIds::mix, 1.0}});
    auto buffer = signals::make (2, 512);
    signals::noise (buffer);
    e.process (buffer);
    EXPECT_LT (signals::peak (buffer), 1.0e-15f) << "the wet path is silent (the diodes' rounding residue aside)";
}
