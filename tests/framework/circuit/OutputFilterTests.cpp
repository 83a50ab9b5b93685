/*
 * Checks the output stage from its volume and tone laws up to its frequency response. The expected
 * response comes from a phasor model built here: small Thevenin helpers reduce the circuit from
 * the input towards the load, one series or parallel step at a time, and outputStageResponse()
 * returns the load voltage. The running circuit also carries a bias, so the comparison subtracts a
 * second circuit that gets no input. The last tests cover the one-sample delay across blocks and
 * the start-up transient of that bias.
 */
#include "CircuitTestSupport.h"

#include "framework/effects/circuit/MorphOutputFilter.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

TEST (OutputFilter, VolumeAndToneLawsSetThePotParts)
{
    struct VolumeCase
    {
        float volume;
        double upper, lower;
    };
    // The two parts add up to 100000 ohm. Volume 0.5 puts a quarter of that in the lower part, as
    // 0.5 squared does, and at both ends 100 ohm remain, so neither part becomes zero.
    for (const auto& c :
         {VolumeCase{0.0f, 99900.0, 100.0}, VolumeCase{1.0f, 100.0, 99900.0}, VolumeCase{0.5f, 75000.0, 25000.0}})
    {
        OutputFilterCircuit circuit;
        circuit.setVolume (c.volume);
        EXPECT_NEAR (circuit.getVolumeUpper(), c.upper, 0.01) << c.volume;
        EXPECT_NEAR (circuit.getVolumeLower(), c.lower, 0.01) << c.volume;
    }

    struct ToneCase
    {
        float tone;
        double resistance;
    };
    // Tone 0.25 gives half of 10000 ohm, as 1 - sqrt (0.25) does; the ends stop 10 ohm short of
    // 10000 and of 0.
    for (const auto& c : {ToneCase{0.0f, 9990.0}, ToneCase{0.25f, 5000.0}, ToneCase{1.0f, 10.0}})
    {
        OutputFilterCircuit circuit;
        circuit.setTone (c.tone);
        EXPECT_NEAR (circuit.getTone(), c.resistance, 0.01) << c.tone;
    }

    // Out-of-range controls are limited by the effect before the laws see them.
    CircuitEffectUnderTest e (ChainIds::OutputFilter,
                              {{ChainIds::volume, 3.0}, {ChainIds::tone, -0.5}, {ChainIds::mix, 1.0}});
    auto buffer = signals::make (2, 64);
    e.process (buffer);
    auto& effect = dynamic_cast<MorphOutputFilter&> (*e.effect);
    EXPECT_NEAR (effect.circuits[1].getVolumeLower(), 99900.0, 0.01);
    EXPECT_NEAR (effect.circuits[1].getTone(), 9990.0, 0.01);
    EXPECT_TRUE (signals::allFinite (buffer));
}

namespace
{
/** A Thevenin equivalent (open-circuit voltage e, impedance z) of a port, for a phasor walk of the
    tree: series ports present minus the sum of their voltages, parallel ports share one. */
struct Thevenin
{
    Complex e, z;
};
Thevenin series (Thevenin a, Thevenin b)
{
    return {-(a.e + b.e), a.z + b.z};
}
// The voltages are averaged by admittance: 1 V and 0 V, each behind 100 ohm, give 0.5 V behind 50
// ohm. Neither impedance may be zero.
Thevenin parallel (Thevenin a, Thevenin b)
{
    const auto ya = 1.0 / a.z, yb = 1.0 / b.z;
    return {(a.e * ya + b.e * yb) / (ya + yb), 1.0 / (ya + yb)};
}
Thevenin inverted (Thevenin a)
{
    return {-a.e, a.z};
}
Thevenin resistor (double r)
{
    return {0.0, r};
}
// Needs s other than zero, so the model has no answer at 0 Hz.
Thevenin capacitor (double c, Complex s)
{
    return {0.0, 1.0 / (s * c)};
}

/** The small-signal load voltage per volt of input, one sample late, from the stage's tree. */
Complex outputStageResponse (double f, double fs, double rt, double rva, double rvb)
{
    const auto s = bilinearS (f, fs);
    const auto input = inverted ({1.0, 220.0});
    // The tone part sits in parallel with 10000 ohm: 5000 ohm become 3333 ohm in series with the
    // 220 ohm source, loaded by 100 nF.
    const auto p1 = parallel (series (input, parallel (resistor (rt), resistor (10000.0))), capacitor (100.0e-9, s));
    const auto s3 = series (series (capacitor (470.0e-9, s), resistor (rva)), p1);
    const auto s5 = series (series (capacitor (470.0e-9, s), resistor (82000.0)), parallel (resistor (rvb), s3));
    const auto p3 = parallel (s5, inverted (resistor (100000.0)));

    // The two-port: port 2 is a Norton source given the child's Thevenin equivalent.
    const double y11 = 0.000261273f, y12 = -0.000261273f, y21 = -0.0786431f, y22 = 0.0786431f;
    // Port 1 follows v1 = (p3.e - p3.z y12 v2) / (1 + y11 p3.z). Put into i2 = y21 v1 + y22 v2,
    // this leaves a conductance g times v2 plus a constant current i. With port 2 open i + g v2 =
    // 0, hence the minus sign in q.
    const auto g = y22 - y12 * y21 * p3.z / (1.0 + y11 * p3.z);
    const auto i = y21 * p3.e / (1.0 + y11 * p3.z);
    const Thevenin q{-i / g, 1.0 / g};

    const auto zLoadBranch = 100000.0 + capacitor (1.0e-6, s).z;
    const auto p6 = parallel (parallel (capacitor (220.0e-9, s), parallel ({0.0, zLoadBranch}, q)), resistor (6800.0));

    // The root current source carries no signal: the tree's top port is open, its voltage p6.e.
    const auto loadVoltage = 100000.0 * p6.e / zLoadBranch;
    return loadVoltage * unitDelay (f, fs);
}
} // namespace

TEST (OutputFilter, SmallSignalResponseMatchesThePhasorSolutionOfItsTree)
{
    constexpr double fs = 48000.0;
    struct Setting
    {
        float volume, tone;
    };
    for (const auto& setting : {Setting{0.5f, 0.25f}, Setting{1.0f, 0.0f}, Setting{0.2f, 1.0f}})
    {
        // The bias settles the same way with and without signal: the difference is the signal path.
        OutputFilterCircuit withSignal, biasOnly;
        for (auto* c : {&withSignal, &biasOnly})
        {
            c->prepare (fs);
            c->setVolume (setting.volume);
            c->setTone (setting.tone);
        }

        for (double f : {50.0, 200.0, 1000.0, 5000.0, 15000.0})
        {
            // Both circuits have to advance by one sample on each call, or their bias transients
            // would no longer cancel.
            const auto measured =
                measureResponse ([&] (float x) { return withSignal.processSample (x) - biasOnly.processSample (0.0f); },
                                 f, fs, 0.1, 4800);
            const auto expected = outputStageResponse (f, fs, withSignal.getTone(), withSignal.getVolumeUpper(),
                                                       withSignal.getVolumeLower());
            EXPECT_NEAR (std::abs (measured / expected), 1.0, 2.0e-3)
                << setting.volume << "/" << setting.tone << " at " << f;
            EXPECT_NEAR (std::arg (measured / expected), 0.0, 2.0e-3)
                << setting.volume << "/" << setting.tone << " at " << f;
        }
    }
}

TEST (OutputFilter, OutputIsTheLoadVoltageOfThePreviousSampleAcrossBlocks)
{
    CircuitEffectUnderTest e (ChainIds::OutputFilter,
                              {{ChainIds::volume, 0.7}, {ChainIds::tone, 0.4}, {ChainIds::mix, 1.0}}, 48000.0, 256);
    auto& effect = dynamic_cast<MorphOutputFilter&> (*e.effect);
    auto buffer = signals::make (2, 256);
    for (int block = 0; block < 20; ++block)
    {
        signals::noise (buffer, block);
        // Read before process: it is the voltage left by the last sample of the previous block, or
        // by the set-up for block 0. With mix at 1 it must come out unchanged as the first sample.
        const auto previousLoad = effect.circuits[0].getLoadVoltage();
        e.process (buffer);
        ASSERT_EQ (buffer.getSample (0, 0), previousLoad) << "block " << block;
    }
}

TEST (OutputFilter, StageSettlesFromRestAndTheCouplingCapacitorBlocksTheBias)
{
    OutputFilterCircuit circuit;
    circuit.prepare (48000.0);
    circuit.setVolume (0.5f);
    circuit.setTone (0.5f);

    float largest = 0.0f, last = 0.0f;
    // Five seconds are about 50 time constants of the load branch, 1 uF times 100000 ohm = 0.1 s.
    // The input is zero, so whatever comes out stems from the bias.
    for (int n = 0; n < 5 * 48000; ++n)
    {
        last = circuit.processSample (0.0f);
        largest = std::max (largest, std::abs (last));
        ASSERT_TRUE (std::isfinite (last));
    }
    EXPECT_GT (largest, 0.0f) << "the bias switches on at prepare";
    EXPECT_LT (std::abs (last), 1.0e-3f) << "after settling no bias reaches the load";
    // Noted in the test report for information; the test sets no upper limit for the start-up
    // peak.
    RecordProperty ("startupPeakVolts", juce::String (largest).toStdString());
}
