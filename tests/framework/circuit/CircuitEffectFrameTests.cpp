/*
 * Puts the circuit effect types listed in one table through shared checks: creation by the
 * factory, finite and bounded output, control limits, extra channels, block splitting, recovery,
 * mix and switching. Most tests loop over circuitTypes(), build an effect from the row with
 * CircuitEffectUnderTest and process a block in place. Where a test needs a reference, it keeps a
 * copy of the input or runs a second effect of the same type on the same block. AllocationGuard is
 * created after the test's own buffers, so its count covers the process call and not the set-up.
 */
#include "CircuitTestSupport.h"

#include "tests/support/AllocationGuard.h"

#include "framework/effects/circuit/CircuitEffects.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane;
using namespace orvane::test;

namespace
{
using Values = std::map<juce::Identifier, double>;

struct CircuitType
{
    // A reference, not a copy: the identifiers in ChainIds have to outlive the table.
    const juce::Identifier& type;
    Values values; // a sensible setting, "mix" 1
};

const std::vector<CircuitType>& circuitTypes()
{
    using namespace ChainIds;
    // Built on the first call from a running test, when the namespace-scope identifiers the rows
    // refer to already exist. A type added here is picked up by the tests that loop over the
    // table.
    static const std::vector<CircuitType> types{
        {DiodeClipper, {{frequency, 720.0}, {inGain, 6.0}, {outGain, 0.0}, {mix, 1.0}}},
        {Rederidor, {{bass, 0.5}, {treble, 0.7}, {wdfType, 0.0}, {mix, 1.0}}},
        {CurrentDivider, {{R1, 10000.0}, {R2, 22000.0}, {mix, 1.0}}},
        {VoltageDivider, {{R1, 10000.0}, {R2, 22000.0}, {mix, 1.0}}},
        {HatResonator, {{frequency, 1000.0}, {resonance, 0.5}, {mix, 1.0}}},
        {SnareResonator, {{frequency, 200.0}, {resonance, 0.5}, {mix, 1.0}}},
        {OutputFilter, {{volume, 0.5}, {tone, 0.5}, {mix, 1.0}}},
        {SallenKey, {{frequency, 1000.0}, {mix, 1.0}}},
    };
    return types;
}

// Takes the map by value, so the shared row stays as it is. The operator[] replaces an entry the
// row has, such as mix, or adds one it lacks, such as OnMacro.
Values withValue (Values values, const juce::Identifier& name, double value)
{
    values[name] = value;
    return values;
}
} // namespace

TEST (CircuitEffects, EveryKeyBuildsItsCircuitEffect)
{
    for (const auto& t : circuitTypes())
    {
        const auto* row = findEffectRegistration (t.type);
        ASSERT_NE (row, nullptr) << t.type.toString();
        EXPECT_FALSE (row->traits.passThrough) << t.type.toString();
        CircuitEffectUnderTest e (t.type, t.values);
        EXPECT_NE (dynamic_cast<MorphCircuitEffect*> (e.effect.get()), nullptr) << t.type.toString();
    }
}

TEST (CircuitEffects, NoiseGivesFiniteBoundedOutputAtEveryRateAndBlockSizeWithoutAllocating)
{
    for (const auto& t : circuitTypes())
        for (double rate : {44100.0, 48000.0, 96000.0})
            for (int blockSize : {1, 64, 512})
            {
                CircuitEffectUnderTest e (t.type, t.values, rate, blockSize);
                auto buffer = signals::make (2, blockSize);
                float largest = 0.0f;
                // Covers at least 48000 samples whatever the block size: 48001 blocks of 1, or 93
                // + 1 blocks of 512, which make 48128 samples.
                for (int block = 0; block < 48000 / blockSize + 1; ++block)
                {
                    signals::noise (buffer, block);
                    AllocationGuard guard;
                    e.process (buffer);
                    ASSERT_EQ (guard.allocations(), 0u) << t.type.toString();
                    ASSERT_TRUE (signals::allFinite (buffer))
                        << t.type.toString() << " at " << rate << "/" << blockSize;
                    // Collected over the whole run, because a block of one sample can happen to
                    // lie near zero without the effect being silent.
                    largest = std::max (largest, signals::peak (buffer));
                }
                EXPECT_GT (largest, 1.0e-3f) << t.type.toString() << ": not silent";
                EXPECT_LT (largest, 1000.0f) << t.type.toString();
            }
}

TEST (CircuitEffects, ControlsOutsideTheirRangeNeverPutANaNIntoTheCircuit)
{
    const double bad[] = {-1.0e6,
                          -1.0,
                          0.0,
                          1.0e12,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (const auto& t : circuitTypes())
        for (const auto& [name, value] : t.values)
            for (double b : bad)
            {
                CircuitEffectUnderTest e (t.type, t.values);
                auto buffer = signals::make (2, 256);
                // Blocks 0 to 9 run with the good value and 10 to 39 with the bad one, so a
                // circuit driven out of its range has 30 blocks of 256 samples in which to grow.
                for (int block = 0; block < 40; ++block)
                {
                    if (block == 10)
                        e.set (name, b); // after a good start, so a fallback to the previous value is tested too
                    signals::noise (buffer, block, 0.5f);
                    // Starts after set(), whose own allocations must not count; the process call
                    // that follows the change still does.
                    AllocationGuard guard;
                    e.process (buffer);
                    ASSERT_EQ (guard.allocations(), 0u);
                    ASSERT_TRUE (signals::allFinite (buffer))
                        << t.type.toString() << " " << name.toString() << " = " << b;
                }
                // Looks at the last block alone, which is what the buffer holds after the loop.
                EXPECT_LT (signals::peak (buffer), 1.0e4f) << t.type.toString() << " " << name.toString() << " = " << b;
            }
}

TEST (CircuitEffects, CutOffsAreLimitedToOneHertzAndFortyFivePercentOfTheSampleRate)
{
    struct Case
    {
        double requested, applied;
    };
    // The upper limit moves with the rate: a request of 1.0e6 gives 19845 Hz at 44100 and 43200 Hz
    // at 96000, while 3000 passes unchanged at both.
    for (double rate : {44100.0, 96000.0})
        for (const auto& c : {Case{0.0, 1.0}, Case{-500.0, 1.0}, Case{1.0e6, 0.45 * rate}, Case{3000.0, 3000.0}})
        {
            CircuitEffectUnderTest clipper (ChainIds::DiodeClipper,
                                            {{ChainIds::frequency, c.requested}, {ChainIds::mix, 1.0}}, rate);
            auto buffer = signals::make (2, 64);
            clipper.process (buffer);
            const auto& diode = dynamic_cast<MorphDiodeClipper&> (*clipper.effect);
            // Checks the limit through the resistor that the applied cut-off leads to. The
            // tolerance is relative, since the resistance at 1 Hz is thousands of times the one at
            // the upper limit.
            EXPECT_NEAR (diode.circuits[1].getResistance(),
                         DiodeClipperCircuit::resistanceForCutoff (static_cast<float> (c.applied)),
                         1.0e-6 * diode.circuits[1].getResistance())
                << rate << ": " << c.requested;

            CircuitEffectUnderTest sk (ChainIds::SallenKey, {{ChainIds::frequency, c.requested}, {ChainIds::mix, 1.0}},
                                       rate);
            for (int i = 0; i < 100; ++i)
                sk.process (buffer);
            // Reads the glide's target and not its current value, so the result does not depend on
            // how far the glide has come.
            EXPECT_NEAR (dynamic_cast<MorphSallenKey&> (*sk.effect).frequencySmoothers[0].getTargetValue(), c.applied,
                         1.0e-3 * c.applied)
                << rate << ": " << c.requested;
        }
}

TEST (CircuitEffects, MoreThanTwoChannelsProcessTheFirstTwoAndLeaveTheRest)
{
    for (const auto& t : circuitTypes())
    {
        CircuitEffectUnderTest e (t.type, t.values, 48000.0, 256, 4);
        auto buffer = signals::make (4, 256);
        signals::noise (buffer);
        // Copied before the guard starts. Channels 2 and 3 are compared without a tolerance, so
        // even a gain very close to 1 would fail.
        const auto input = buffer;
        AllocationGuard guard;
        e.process (buffer);
        EXPECT_EQ (guard.allocations(), 0u);
        for (int ch = 2; ch < 4; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << t.type.toString();
        EXPECT_TRUE (signals::allFinite (buffer));
    }
}

TEST (CircuitEffects, OneLargeBlockEqualsManySmallOnesAndBlocksBeyondThePreparedSizeAreSplit)
{
    for (const auto& t : circuitTypes())
    {
        CircuitEffectUnderTest whole (t.type, t.values, 48000.0, 4096);
        CircuitEffectUnderTest pieces (t.type, t.values, 48000.0, 4096);
        // 4096 is not a multiple of 300: 13 parts of 300 leave one of 196, so a short last part is
        // tested as well.
        CircuitEffectUnderTest oversized (t.type, t.values, 48000.0, 300); // handed 4096 at once

        auto a = signals::make (2, 4096);
        signals::noise (a, 5, 0.3f);
        auto b = a, c = a;
        whole.process (a);
        oversized.process (c);
        for (int start = 0; start < 4096; start += 512)
        {
            // A view into b with no samples of its own, so the eight calls process b in place, and
            // the circuit state has to carry over from one call to the next.
            juce::AudioBuffer<float> part (b.getArrayOfWritePointers(), 2, start, 512);
            pieces.process (part);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4096; ++i)
            {
                ASSERT_NEAR (b.getSample (ch, i), a.getSample (ch, i),
                             1.0e-6f * std::max (1.0f, std::abs (a.getSample (ch, i))))
                    << t.type.toString() << " sample " << i;
                ASSERT_NEAR (c.getSample (ch, i), a.getSample (ch, i),
                             1.0e-6f * std::max (1.0f, std::abs (a.getSample (ch, i))))
                    << t.type.toString() << " sample " << i;
            }
    }
}

TEST (CircuitEffects, RecoverAfterANaNInput)
{
    for (const auto& t : circuitTypes())
    {
        CircuitEffectUnderTest e (t.type, t.values);
        auto buffer = signals::make (2, 256);
        signals::noise (buffer);
        // The bad samples sit at different places in the two channels. The output of this block is
        // not checked; the demand is that the next block is finite from its first sample.
        buffer.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        buffer.setSample (1, 7, std::numeric_limits<float>::infinity());
        e.process (buffer);

        for (int block = 0; block < 4; ++block)
        {
            signals::noise (buffer, block + 1);
            e.process (buffer);
            ASSERT_TRUE (signals::allFinite (buffer)) << t.type.toString() << " block " << block;
        }
        // Finite output alone would also be met by an effect that stays silent after the bad
        // input, so the last block must carry a signal.
        EXPECT_GT (signals::peak (buffer), 1.0e-3f) << t.type.toString() << ": the circuits work again";
    }
}

TEST (CircuitEffects, OffLeavesTheBlockUntouchedAndMixIsLimitedToZeroToOne)
{
    for (const auto& t : circuitTypes())
    {
        CircuitEffectUnderTest off (t.type, withValue (t.values, ChainIds::OnMacro, 2)); // a switch that is off
        CircuitEffectUnderTest dryOnly (t.type, withValue (t.values, ChainIds::mix, 0.0));
        CircuitEffectUnderTest belowZero (t.type, withValue (t.values, ChainIds::mix, -3.0));
        CircuitEffectUnderTest wetOnly (t.type, t.values);
        CircuitEffectUnderTest aboveOne (t.type, withValue (t.values, ChainIds::mix, 7.0));

        for (int block = 0; block < 4; ++block)
        {
            auto input = signals::make (2, 256);
            signals::noise (input, block);
            auto a = input, b = input, c = input, d = input, e = input;
            off.process (a);
            dryOnly.process (b);
            belowZero.process (c);
            wetOnly.process (d);
            aboveOne.process (e);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                {
                    ASSERT_EQ (a.getSample (ch, i), input.getSample (ch, i)) << t.type.toString() << ": off";
                    ASSERT_NEAR (b.getSample (ch, i), input.getSample (ch, i), 1.0e-7f)
                        << t.type.toString() << ": mix 0";
                    ASSERT_NEAR (c.getSample (ch, i), input.getSample (ch, i), 1.0e-7f)
                        << t.type.toString() << ": mix below 0";
                    // No tolerance here: a mix of 7 limited to 1 must lead to the same arithmetic
                    // as a mix of 1.
                    ASSERT_EQ (e.getSample (ch, i), d.getSample (ch, i)) << t.type.toString() << ": mix above 1";
                }
        }
    }
}

TEST (CircuitEffects, SwitchingOnStartsTheCircuitsFromRest)
{
    for (const auto& t : circuitTypes())
    {
        if (t.type == ChainIds::SallenKey) // its cut-off glide is not part of the circuit state
            continue;

        // OnMacro counts from 1, so the value 2 follows switches[1].
        CircuitEffectUnderTest switched (t.type, withValue (t.values, ChainIds::OnMacro, 2));

        // Run with the switch on, off, and on again: the restart must match a fresh effect.
        auto buffer = signals::make (2, 256);
        ChainParameters::set (switched.parameters.switches[1], 1.0f);
        signals::noise (buffer, 1);
        switched.process (buffer);
        ChainParameters::set (switched.parameters.switches[1], 0.0f);
        // The effect has to process a block while off, so that the next switch to 1 is a restart
        // and not a run that never stopped.
        switched.process (buffer);
        ChainParameters::set (switched.parameters.switches[1], 1.0f);

        CircuitEffectUnderTest fresh (t.type, t.values);
        for (int block = 0; block < 3; ++block)
        {
            auto a = signals::make (2, 256);
            signals::noise (a, 10 + block);
            auto b = a;
            {
                // The first pass is the restart itself, so the reset of the circuits falls under
                // the guard. The scope ends the guard before the reference effect runs.
                AllocationGuard guard;
                switched.process (a);
                EXPECT_EQ (guard.allocations(), 0u) << "the restart allocates nothing";
            }
            fresh.process (b);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1.0e-6f)
                        << t.type.toString() << " block " << block;
        }
    }
}

TEST (CircuitEffects, ProcessBeforePrepareLeavesTheBlockAlone)
{
    for (const auto& t : circuitTypes())
    {
        // Built by hand, because the constructor of CircuitEffectUnderTest calls prepare().
        ChainParameters parameters;
        auto element = circuitElement (t.type, t.values);
        juce::OwnedArray<MorphableEffect> none;
        auto effect = findEffectRegistration (t.type)->create ({parameters.essentials, element, none});
        auto buffer = signals::make (2, 128);
        signals::noise (buffer);
        const auto input = buffer;
        processBlock (*effect, buffer);
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i)) << t.type.toString();
    }
}
