/*
 * Exercises two ways in which a value moves without the user: random drift of a stored parameter,
 * and oscillators that shift a macro's position. For drift, a processed block can ask for a step,
 * the message thread carries it out and sets stepDone, and the next block turns that into
 * parametersPending; tests pump messages for this path or call handleAsyncUpdate to make one step
 * directly. For modulation, getModulatedValue takes the first Mod that names the macro and blends
 * in an oscillator's table entry, while another thread may be editing the tree or the table.
 */
#include "EngineFixture.h"

#include "tests/support/AllocationGuard.h"
#include "tests/support/LockWatch.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

using namespace orvane;
using namespace orvane::test;

namespace
{
// The low and high morph values may come in either order, and start is the value stored before the
// first step. The effects share one drift source, yet each has a helper and a walk of its own.
juce::String driftingChain (const char* low, const char* high, const char* start, int numEffects = 1)
{
    juce::String effects;
    for (int i = 0; i < numEffects; ++i)
        effects << "<Effect Type=\"Gain\" OnMacro=\"1\" frequency=\"" << start
                << "\"><frequency Macro=\"1\" Analoger=\"1\">"
                << "<Morph Val=\"" << low << "\"/><Morph Val=\"" << high << "\"/></frequency></Effect>";
    return "<DizuzErarorPreset><Effects>" + effects +
           "</Effects><PluginViewTree><Analogers><Analoger speed=\"95\" Text=\"Analoger0\"/></Analogers>"
           "<Analogers/></PluginViewTree></DizuzErarorPreset>";
}

float frequencyOf (const MorphableEffect& effect)
{
    return static_cast<float> (effect.effectTree.getProperty ("frequency"));
}
} // namespace

// The morph values come in falling order and have to be sorted: 10967 to 11488 is a span of 521,
// and one percent of it is 5.21.
TEST (AnalogDrift, WalksInStepsOfOnePercentOfTheMorphRangeAndNeverLeavesIt)
{
    ChainHarness harness (driftingChain ("11488", "10967", "11000.0"));
    ASSERT_EQ (harness.chain.analogers.size(), 1) << "only the first Analogers element counts";
    auto& effect = *harness.chain.effects[0];
    ASSERT_EQ (effect.analogerHelpers.size(), 1);
    auto& helper = *effect.analogerHelpers[0];
    EXPECT_FLOAT_EQ (helper.minimum, 10967.0f);
    EXPECT_FLOAT_EQ (helper.maximum, 11488.0f);
    EXPECT_NEAR (helper.step, 5.21f, 1.0e-3f);

    auto previous = frequencyOf (effect);
    auto ups = 0, downs = 0;
    for (int i = 0; i < 4000; ++i)
    {
        helper.handleAsyncUpdate();
        const auto now = frequencyOf (effect);
        ASSERT_GE (now, 10967.0f);
        ASSERT_LE (now, 11488.0f);
        const auto delta = now - previous;
        // The step size is checked away from the ends, with 5.3 as a margin just over one step,
        // since a step that meets a limit is cut short. Floats near 11000 lie about 0.001 apart,
        // which the tolerance of 0.002 allows for.
        if (now > 10967.0f && now < 11488.0f && previous > 10967.0f + 5.3f && previous < 11488.0f - 5.3f)
        {
            ASSERT_NEAR (std::abs (delta), 5.21f, 2.0e-3f);
        }
        (delta > 0 ? ups : downs)++;
        previous = now;
    }
    // An even walk gives about 2000 of each in 4000 steps. A step held at a limit has a delta of 0
    // and counts as down.
    EXPECT_GT (ups, 1000);
    EXPECT_GT (downs, 1000);

    ChainParameters::set (harness.parameters.macros[0], 1.0f);
    EXPECT_FLOAT_EQ (frequencyOf (effect), previous) << "the macro has no influence on a drifting parameter";
}

// The range is 400 to 400, so the step is 0, yet the stored 380 is still lifted to 400 by the
// clamp.
TEST (AnalogDrift, EqualMorphValuesHoldTheStoredValueClampedIntoTheRange)
{
    ChainHarness harness (driftingChain ("400", "400", "380"));
    auto& helper = *harness.chain.effects[0]->analogerHelpers[0];
    EXPECT_EQ (helper.step, 0.0f);
    for (int i = 0; i < 10; ++i)
        helper.handleAsyncUpdate();
    EXPECT_FLOAT_EQ (frequencyOf (*harness.chain.effects[0]), 400.0f);
}

TEST (AnalogDrift, StepsRunOnTheMessageThreadAndReachTheEffectAtTheNextBlock)
{
    ChainHarness harness (driftingChain ("100", "200", "150", 2));
    harness.prepare (48000.0, 32);
    auto& first = *harness.chain.effects[0];
    auto& second = *harness.chain.effects[1];

    juce::AudioBuffer<float> buffer (2, 32);
    processBlock (first, buffer);
    processBlock (second, buffer);
    // Lowered here so that the later check sees a flag raised by the finished step and not one
    // left from before.
    MorphableEffect::takeFlag (first.parametersPending);
    EXPECT_EQ (frequencyOf (first), 150.0f) << "nothing moves before the message thread runs";

    ASSERT_TRUE (pumpUntil ([&] { return first.analogerHelpers[0]->stepDone.load(); }));
    processBlock (first, buffer);
    EXPECT_TRUE (first.parametersPending.load()) << "a finished step raises the pending flag";
    // One percent of the range 100 to 200 is 1. Two steps would have given a difference of 0 or 2,
    // so this also shows that a single step ran.
    EXPECT_NEAR (std::abs (frequencyOf (first) - 150.0f), 1.0f, 1.0e-4f);

    // Each parameter has its own walk.
    std::vector<float> a, b;
    for (int i = 0; i < 200; ++i)
    {
        first.analogerHelpers[0]->handleAsyncUpdate();
        second.analogerHelpers[0]->handleAsyncUpdate();
        a.push_back (frequencyOf (first));
        b.push_back (frequencyOf (second));
    }
    EXPECT_NE (a, b);
}

TEST (AnalogDrift, PacedChainsStepOnlyWhenTheSourceClockWraps)
{
    MacroChainOptions options;
    options.driftClock = DriftClock::analogerPeriod;
    ChainHarness harness (driftingChain ("100", "200", "150"), true, options);
    auto& analoger = *harness.chain.analogers[0];
    EXPECT_EQ (analoger.getPeriodBlocks(), 5) << "100 minus speed 95";

    harness.prepare (48000.0, 32);
    auto buffer = constantBuffer (2, 32, 0.1f);
    juce::dsp::AudioBlock<float> block (buffer);
    auto steps = 0;
    auto& stepDone = harness.chain.effects[0]->analogerHelpers[0]->stepDone;
    for (int i = 0; i < 20; ++i)
    {
        harness.chain.process (juce::dsp::ProcessContextReplacing<float> (block));
        // The step runs on the message thread's drift timer: wait for it however loaded the machine
        // is (a block without a wrap simply waits out the time).
        pumpUntil ([&] { return stepDone.load(); }, 150);
        // Taking the flag lowers it, so a step is not counted again after the next block.
        if (MorphableEffect::takeFlag (stepDone))
            ++steps;
    }
    // 20 blocks at a period of 5 hold four wraps; the lower bound leaves room for one to go
    // uncounted.
    EXPECT_GE (steps, 3);
    EXPECT_LE (steps, 4);

    analoger.element.setProperty (ChainIds::speed, 98, nullptr);
    EXPECT_EQ (analoger.getPeriodBlocks(), 2);
}

// Shows two unusable drift entries: gain asks for source 4 where there is one, and mix has a
// source but no Morph values. Both still get a helper, so a direct handleAsyncUpdate has to leave
// the value alone when canStep is false.
TEST (AnalogDrift, AnIndexWithoutSourceOrWithoutMorphValuesNeverMoves)
{
    ChainHarness harness (R"(<DizuzErarorPreset><Effects><Effect Type="Gain" OnMacro="1" gain="-3.0" mix="0.5">
        <gain Macro="1" Analoger="4"><Morph Val="-6"/><Morph Val="0"/></gain><mix Macro="1" Analoger="1"/>
        </Effect></Effects><PluginViewTree><Analogers><Analoger/></Analogers></PluginViewTree></DizuzErarorPreset>)");
    auto& effect = *harness.chain.effects[0];
    ASSERT_EQ (effect.analogerHelpers.size(), 2);
    for (auto* helper : effect.analogerHelpers)
    {
        EXPECT_FALSE (helper->canStep());
        helper->handleAsyncUpdate();
    }
    EXPECT_FLOAT_EQ (effect.readFloat (ChainIds::gain), -3.0f);
    EXPECT_FLOAT_EQ (effect.readFloat (ChainIds::mix), 0.5f);
    EXPECT_GE (harness.chain.getBuildFaults().size(), 2);
}

// A bipolar amount of 0.4 swings by half of it around the position: from 0.1 the ends are -0.1,
// clamped to 0, and 0.3. A table entry of 0 gives the upper end and an entry of 1 the lower.
TEST (MacroModulation, UnmodulatedMacrosPassAndBipolarAmountsCentreOnThePosition)
{
    ModulationManager manager;
    juce::OwnedArray<ModulationOscillator> oscillators;
    // The manager gets the array while it is empty and still finds the oscillator added below, so
    // it refers to this array and the array has to stay alive while values are read.
    manager.setOscillators (&oscillators);
    EXPECT_FLOAT_EQ (manager.getModulatedValue (0, 0.3f), 0.3f);

    auto* oscillator = oscillators.add (new ModulationOscillator());
    oscillator->wavetable = {0.0f, 1.0f};
    juce::ValueTree mod (ChainIds::Mod);
    mod.setProperty (ChainIds::Macro, 1, nullptr);
    mod.setProperty (ChainIds::LFO, 1, nullptr);
    mod.setProperty (ChainIds::bipolar, 1, nullptr);
    manager.mods.appendChild (mod, nullptr);
    EXPECT_TRUE (manager.targetedMacros.empty()) << "adding a child alone does not rebuild the targets";
    mod.setProperty (ChainIds::amount, 0.4, nullptr);
    EXPECT_EQ (manager.targetedMacros, std::vector<int>{0});
    EXPECT_TRUE (manager.changed.load());

    // x = 0.1 - 0.2 -> 0 and c = 0.5 - 0.2 = 0.3; at phase 0 the table reads 0: x + (1 - 0) (c - x) = 0.3
    EXPECT_NEAR (manager.getModulatedValue (0, 0.1f), 0.3f, 1.0e-6f);
    EXPECT_NEAR (oscillator->displayValue.load(), 0.3f, 1.0e-6f);
    manager.phase = 1.0f;
    EXPECT_NEAR (manager.getModulatedValue (0, 0.1f), 0.0f, 1.0e-6f) << "table 1 at the end: the clamped position";
    EXPECT_FLOAT_EQ (manager.getModulatedValue (1, 0.7f), 0.7f);

    mod.setProperty (ChainIds::LFO, 9, nullptr);
    EXPECT_FLOAT_EQ (manager.getModulatedValue (0, 0.1f), 0.0f)
        << "an unresolved oscillator leaves the position as clamped";
}

// Without bipolar the amount is added on top: 0.5 + 0.25 = 0.75 at a table entry of 0.
// targetedMacros can lag behind the tree, so the result has to follow the Mods present now: none
// gives 0.5, and one placed in front with 0.125 gives 0.625.
TEST (MacroModulation, AModRemovedOrAddedWithoutAPropertyChangeStillDecidesTheRoute)
{
    ModulationManager manager;
    juce::OwnedArray<ModulationOscillator> oscillators;
    manager.setOscillators (&oscillators);
    oscillators.add (new ModulationOscillator())->wavetable = {0.0f};

    juce::ValueTree mod (ChainIds::Mod);
    mod.setProperty (ChainIds::Macro, 1, nullptr);
    mod.setProperty (ChainIds::LFO, 1, nullptr);
    manager.mods.appendChild (mod, nullptr);
    mod.setProperty (ChainIds::amount, 0.25, nullptr);
    ASSERT_NEAR (manager.getModulatedValue (0, 0.5f), 0.75f, 1.0e-6f);

    manager.mods.removeChild (mod, nullptr);
    EXPECT_EQ (manager.targetedMacros, std::vector<int>{0}) << "the targets are kept";
    EXPECT_FLOAT_EQ (manager.getModulatedValue (0, 0.5f), 0.5f) << "but no Mod names the macro any more";

    juce::ValueTree first (ChainIds::Mod);
    first.setProperty (ChainIds::Macro, 1, nullptr);
    first.setProperty (ChainIds::LFO, 1, nullptr);
    first.setProperty (ChainIds::amount, 0.125, nullptr);
    manager.mods.appendChild (mod, nullptr);
    EXPECT_NEAR (manager.getModulatedValue (0, 0.5f), 0.75f, 1.0e-6f);
    manager.mods.addChild (first, 0, nullptr);
    EXPECT_NEAR (manager.getModulatedValue (0, 0.5f), 0.625f, 1.0e-6f) << "the first Mod naming the macro counts";
}

TEST (MacroModulation, TheReaderNeverWaitsOrAllocatesWhileTheModsAndTheTableChange)
{
    ModulationManager manager;
    juce::OwnedArray<ModulationOscillator> oscillators;
    manager.setOscillators (&oscillators);
    auto* oscillator = oscillators.add (new ModulationOscillator());
    oscillator->wavetable = {0.0f, 1.0f};

    juce::ValueTree mod (ChainIds::Mod);
    mod.setProperty (ChainIds::Macro, 1, nullptr);
    mod.setProperty (ChainIds::LFO, 1, nullptr);
    mod.setProperty (ChainIds::bipolar, 1, nullptr);
    manager.mods.appendChild (mod, nullptr);
    mod.setProperty (ChainIds::amount, 0.4, nullptr);
    ASSERT_NEAR (manager.getModulatedValue (0, 0.1f), 0.3f, 1.0e-6f);

    LockWatch watch;
    std::atomic<bool> done{false};
    std::size_t allocations = 0, waits = 0, reads = 0, unexpected = 0;
    std::thread audio (
        [&]
        {
            AllocationGuard guard;
            // At least 1000 reads are made even if the writer finishes first, so that counts of
            // zero carry weight.
            while (! done.load() || reads < 1000)
            {
                // Amount 0.4 gives c = 0.3, amount 0.2 gives c = 0.2 (x = 0.1 centred to 0), table entry 0.
                const auto value = manager.getModulatedValue (0, 0.1f);
                if (std::abs (value - 0.3f) > 1.0e-6f && std::abs (value - 0.2f) > 1.0e-6f)
                    ++unexpected;
                ++reads;
            }
            // Both counts are read on the audio thread before it ends, and the join makes them
            // visible to the checks below.
            allocations = guard.allocations();
            waits = LockWatch::waitingAcquisitionsOnThisThread();
        });

    for (int i = 0; i < 400; ++i)
    {
        mod.setProperty (ChainIds::amount, i % 2 == 0 ? 0.2 : 0.4, nullptr);
        const EngineLock::ScopedLockType writer (oscillator->tableLock); // a table writer holds it
        // Writing back the same 0 keeps the entry the same whether a read gets the lock or falls
        // back on the last entry, so 0.3 and 0.2 stay the two valid results.
        oscillator->wavetable[0] = 0.0f;
    }
    done.store (true);
    audio.join();

    EXPECT_EQ (waits, 0u);
    EXPECT_EQ (allocations, 0u) << "over " << reads << " reads";
    EXPECT_EQ (unexpected, 0u) << "every read saw one whole route";
}

TEST (MacroModulation, WhileATableWriterHoldsTheLockALookupReturnsTheLastEntryRead)
{
    ModulationOscillator oscillator;
    oscillator.wavetable = {0.25f, 0.75f};
    // Leaves 0.75 as the last entry read, which tells the fallback apart from a real read at phase
    // 0, where the table holds 0.25.
    EXPECT_FLOAT_EQ (oscillator.lookup (1.0f), 0.75f);

    float seen = 0.0f;
    {
        const EngineLock::ScopedLockType writer (oscillator.tableLock);
        // The join lies inside the writer's scope, so a lookup that waited for the lock would hang
        // the test.
        std::thread reader ([&] { seen = oscillator.lookup (0.0f); });
        reader.join();
    }
    EXPECT_FLOAT_EQ (seen, 0.75f);
    EXPECT_FLOAT_EQ (oscillator.lookup (0.0f), 0.25f) << "read again once free";
}
