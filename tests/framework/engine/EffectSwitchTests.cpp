/*
 * Drives effect switches over a chain of two gains and reads their cross-fades from single output
 * samples. A constant input of 0.5 becomes 1.0 through the first gain and 0.25 through the second,
 * so a sample tells how far each path is faded in. The usual path is to select a branch, run 10 ms
 * blocks until the ramps end, then compare the output, the switch parameters and the effects' on
 * states. Fades advance with the processed blocks, while completeFades ends one on the spot.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orvane;
using namespace orvane::test;

namespace
{
// 6.0206 dB doubles and -6.0206 dB halves a signal. OnMacro counts from 1, so 2 and 3 bind the
// effects to switches[1] and switches[2]; switches[0] is the Bypass parameter.
const char* twoGains = R"(<DizuzErarorPreset><Effects>
    <Effect Type="Gain" OnMacro="2" gain="6.0205999"/>
    <Effect Type="Gain" OnMacro="3" gain="-6.0205999"/>
    </Effects></DizuzErarorPreset>)";

/** Records the preset loading flag each time a switch parameter moves. */
struct FlagProbe final : public juce::AudioProcessorParameter::Listener
{
    // The flag is held by reference, so it must outlive the probe; its value is read inside the
    // callback, because it may already be lowered again once the change is over.
    explicit FlagProbe (std::atomic<bool>& flagToWatch) : flag (flagToWatch) {}
    void parameterValueChanged (int, float value) override { seen.push_back ({value, flag.load()}); }
    void parameterGestureChanged (int, bool) override {}
    std::atomic<bool>& flag;
    std::vector<std::pair<float, bool>> seen;
};

struct SwitchFixture
{
    // The switch is added before the chain is prepared, so that prepare covers it as well. Blocks
    // of 480 samples at 48 kHz last 10 ms.
    explicit SwitchFixture (std::vector<std::vector<int>> branches)
    {
        effectSwitch = harness.chain.addEffectSwitch (std::move (branches), &loading);
        harness.prepare (48000.0, 480);
    }

    /** Runs blocks until every 0.1 s fade has ended. */
    void settle (bool single = false)
    {
        // A 0.1 s fade is 4800 samples, ten blocks; the eleventh runs with the ramps already at
        // rest.
        for (int i = 0; i < 11; ++i)
            block (0.5f, 479, single);
    }

    /** One 480-sample block of a constant; returns the last sample of channel 0. */
    float block (float input = 0.5f, int sample = 479, bool single = false)
    {
        auto buffer = constantBuffer (2, 480, input);
        juce::dsp::AudioBlock<float> audio (buffer);
        juce::dsp::ProcessContextReplacing<float> context (audio);
        if (single)
            effectSwitch->processSingle (context);
        else
            effectSwitch->processBranches (context);
        return buffer.getSample (0, sample);
    }

    ChainHarness harness{twoGains};
    std::atomic<bool> loading{false};
    EffectSwitch* effectSwitch = nullptr;
};
} // namespace

TEST (EffectSwitch, SelectingAnotherBranchCrossFadesThenTurnsTheOldBranchOff)
{
    SwitchFixture f ({{0}, {1}});
    FlagProbe probe (f.loading);
    f.harness.parameters.switches[1]->addListener (&probe);

    f.effectSwitch->select (0);
    EXPECT_TRUE (f.harness.parameters.switches[1]->get()) << "select turns the branch's switch on";
    // 240 samples into the 0.1 s fade the ramp stands at 0.05, shaped into a smooth step.
    const auto shaped = 0.05f * 0.05f * (3.0f - 2.0f * 0.05f);
    // Sample 239 is the 240th of 4800: 0.05 shaped gives 0.00725, so the output is 0.5 * 0.99275 +
    // 1.0 * 0.00725 = 0.503625.
    EXPECT_NEAR (f.block (0.5f, 239), 0.5f * (1.0f - shaped) + 0.5f * 2.0f * shaped, 1.0e-4f)
        << "the branch fades in over 0.1 s while the unprocessed signal fades out";
    f.settle();
    EXPECT_NEAR (f.block(), 1.0f, 1.0e-5f);

    f.effectSwitch->select (1);
    EXPECT_TRUE (f.harness.parameters.switches[2]->get());
    std::vector<float> ends;
    for (int i = 0; i < 10; ++i)
        ends.push_back (f.block());

    // ends[4] closes the fifth of ten blocks, where the smooth step of 0.5 is again 0.5: half of
    // 1.0 plus half of 0.25 is 0.625.
    EXPECT_NEAR (ends[4], 0.5f * 1.0f + 0.5f * 0.25f, 1.0e-3f) << "half way: both branches";
    EXPECT_NEAR (ends[9], 0.25f, 1.0e-5f);
    EXPECT_FALSE (f.harness.parameters.switches[1]->get()) << "the faded branch turned its switch off";
    EXPECT_FALSE (f.harness.chain.effects[0]->isOn) << "and its effect is off in the same block";
    ASSERT_FALSE (probe.seen.empty());
    // The last recorded change must be the turn-off, value 0, with the flag up; the flag is
    // lowered again by the time the block returns.
    EXPECT_EQ (probe.seen.back(), std::make_pair (0.0f, true)) << "turned off with the loading flag raised";
    EXPECT_FALSE (f.loading.load());
    f.harness.parameters.switches[1]->removeListener (&probe);
}

TEST (EffectSwitch, WhileAStateIsRestoredItWritesNoSwitchAndFollowsTheRestoredOnes)
{
    SwitchFixture f ({{0}, {1}});
    std::atomic<bool> restoring{false};
    // While this flag is set the switch leaves the parameters alone, since a restore brings their
    // values itself; the fades still run.
    f.effectSwitch->restoringFlag = &restoring;
    auto& first = *f.harness.parameters.switches[1];
    auto& second = *f.harness.parameters.switches[2];
    f.effectSwitch->select (0);
    f.settle();

    // The restored choice selects branch 1, whose restored switch is off; branch 0's stays on.
    restoring.store (true);
    // Branch 0 fades out and branch 1 has its switch off, so neither sounds and the input has to
    // come through at 0.5.
    f.effectSwitch->select (1);
    EXPECT_FALSE (second.get()) << "select wrote the switch of the selected branch during a restore";
    f.settle();
    EXPECT_TRUE (first.get()) << "a faded branch's switch was turned off during a restore";
    EXPECT_NEAR (f.block(), 0.5f, 1.0e-5f) << "no selected branch on: the input passes";

    restoring.store (false);
    // One block is enough to catch up on the turn-off held back during the restore. The second
    // switch stays off because selecting while restoring left no pending write.
    f.block();
    EXPECT_FALSE (first.get()) << "after the restore the faded branch turns its switch off";
    EXPECT_FALSE (second.get());
    EXPECT_NEAR (f.block(), 0.5f, 1.0e-5f);
    f.effectSwitch->select (1);
    EXPECT_TRUE (second.get()) << "after the restore select turns the switch on again";
}

TEST (EffectSwitch, SelectNoneFadesTheDrySignalInThenPassesTheBlockUntouched)
{
    SwitchFixture f (std::vector<std::vector<int>>{{0}});
    f.effectSwitch->select (0);
    f.settle();
    // With no branch selected the dry path becomes the target: half way the output is 0.5 * 1.0 +
    // 0.5 * 0.5 = 0.75.
    f.effectSwitch->selectNone();
    std::vector<float> ends;
    for (int i = 0; i < 10; ++i)
        ends.push_back (f.block());
    EXPECT_NEAR (ends[4], 0.5f * 1.0f + 0.5f * 0.5f, 1.0e-3f);
    EXPECT_FALSE (f.harness.parameters.switches[1]->get());

    // Once the dry path rests at full gain, exact equality is demanded: 0.3 must come out as the
    // same float, at the first and the last sample.
    auto buffer = constantBuffer (2, 480, 0.3f);
    juce::dsp::AudioBlock<float> audio (buffer);
    f.effectSwitch->processBranches (juce::dsp::ProcessContextReplacing<float> (audio));
    EXPECT_EQ (buffer.getSample (0, 0), 0.3f);
    EXPECT_EQ (buffer.getSample (1, 479), 0.3f);
}

TEST (EffectSwitch, ABranchSwitchedOffDirectlyRunsOnHeldUntilItsFadeOutHasEnded)
{
    for (const auto single : {false, true})
    {
        SwitchFixture f (std::vector<std::vector<int>>{{0}});
        f.effectSwitch->select (0);
        f.settle (single);
        ASSERT_NEAR (f.block (0.5f, 479, single), 1.0f, 1.0e-5f);

        // The host turns the section's switch off; nobody calls selectNone.
        f.harness.parameters.switches[1]->setValueNotifyingHost (0.0f);
        std::vector<float> ends;
        for (int i = 0; i < 10; ++i)
            ends.push_back (f.block (0.5f, 479, single));
        EXPECT_NEAR (ends[4], 0.5f * 1.0f + 0.5f * 0.5f, 1.0e-3f) << "half way through the fade, single " << single;
        // The switch parameter is already off, so the effect runs on the hold alone. It is still
        // held after the tenth block, which carried the end of the fade, and released in the
        // eleventh.
        EXPECT_TRUE (f.harness.chain.effects[0]->isHeldOn()) << "the effect sounds on while it can be heard";
        EXPECT_NEAR (f.block (0.5f, 479, single), 0.5f, 1.0e-5f) << "then the input alone";
        EXPECT_FALSE (f.harness.chain.effects[0]->isHeldOn());
        EXPECT_FALSE (f.harness.chain.effects[0]->isOn) << "and the effect off";

        f.harness.parameters.switches[1]->setValueNotifyingHost (1.0f);
        // After one block the ramp stands at 0.1, shaped to 0.028, which gives about 0.514; a jump
        // to full gain would give 1.0.
        EXPECT_LT (f.block (0.5f, 479, single), 0.6f) << "switched on again, the branch fades in";
    }
}

TEST (EffectSwitch, AnEffectWithASwitchOfItsOwnOutsideEverySwitchFadesInAndOut)
{
    ChainHarness harness{twoGains};
    harness.prepare (48000.0, 480);
    auto run = [&harness] (int blocks)
    {
        float last = 0.0f;
        for (int i = 0; i < blocks; ++i)
        {
            auto buffer = constantBuffer (2, 480, 0.5f);
            juce::dsp::AudioBlock<float> audio (buffer);
            harness.chain.processEffect (0, juce::dsp::ProcessContextReplacing<float> (audio));
            last = buffer.getSample (0, 479);
        }
        return last;
    };

    harness.parameters.switches[1]->setValueNotifyingHost (1.0f);
    EXPECT_NEAR (run (5), 0.75f, 1.0e-3f) << "half way in";
    EXPECT_NEAR (run (6), 1.0f, 1.0e-5f);
    harness.parameters.switches[1]->setValueNotifyingHost (0.0f);
    EXPECT_NEAR (run (5), 0.75f, 1.0e-3f) << "half way out";
    EXPECT_NEAR (run (6), 0.5f, 1.0e-5f);
    EXPECT_FALSE (harness.chain.effects[0]->isOn);
}

TEST (EffectSwitch, ASwitchWithEveryBranchOffLeavesTheBlockBitIdentical)
{
    SwitchFixture f ({{0}, {1}});
    juce::AudioBuffer<float> noise (2, 480), copy (2, 480);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 480; ++i)
            noise.setSample (ch, i, random.nextFloat() - 0.5f);
    copy.makeCopyOf (noise);
    juce::dsp::AudioBlock<float> audio (noise);
    f.effectSwitch->processBranches (juce::dsp::ProcessContextReplacing<float> (audio));
    // memcmp compares bits, so even a zero that changed its sign would fail.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (noise.getReadPointer (ch), copy.getReadPointer (ch), 480 * sizeof (float)), 0);
}

TEST (EffectSwitch, ProcessSingleMixesDryAndEffectByTheirGains)
{
    SwitchFixture f (std::vector<std::vector<int>>{{0}});
    f.effectSwitch->select (0);
    f.settle (true);
    EXPECT_NEAR (f.block (0.5f, 479, true), 1.0f, 1.0e-5f);

    f.effectSwitch->selectNone();
    f.settle (true);
    EXPECT_NEAR (f.block (0.5f, 479, true), 0.5f, 1.0e-6f) << "dry 1, branch 0: the input";
    EXPECT_TRUE (f.harness.parameters.switches[1]->get()) << "processSingle never turns the switch off";
}

TEST (EffectSwitch, MixAlwaysRunsEveryBranchAndTouchesNoSwitch)
{
    ChainHarness harness (twoGains);
    EffectSwitch::Options options;
    options.coupling = EffectSwitch::Coupling::mixAlways;
    // A 0.2 s ramp is 9600 samples or twenty blocks, so the 27 runs below end well after it.
    options.rampSeconds = 0.2;
    auto* effectSwitch = harness.chain.addEffectSwitch ({{0}, {1}}, nullptr, options);
    // This coupling writes no switches, so they are turned on by hand; otherwise the gains would
    // be off and pass their input.
    ChainParameters::set (harness.parameters.switches[1], 1.0f);
    ChainParameters::set (harness.parameters.switches[2], 1.0f);
    harness.prepare (48000.0, 480);
    effectSwitch->select (1);

    auto run = [&]
    {
        auto buffer = constantBuffer (2, 480, 0.5f);
        juce::dsp::AudioBlock<float> audio (buffer);
        effectSwitch->processBranches (juce::dsp::ProcessContextReplacing<float> (audio));
        return buffer.getSample (0, 479);
    };
    run();
    for (int i = 0; i < 25; ++i)
        run();
    EXPECT_NEAR (run(), 0.25f, 1.0e-5f);
    EXPECT_TRUE (harness.parameters.switches[1]->get());
}

TEST (EffectSwitch, MixAlwaysAtRestWithNoBranchSelectedPassesTheInput)
{
    ChainHarness harness (twoGains);
    EffectSwitch::Options options;
    options.coupling = EffectSwitch::Coupling::mixAlways;
    auto* effectSwitch = harness.chain.addEffectSwitch ({{0}, {1}}, nullptr, options);
    ChainParameters::set (harness.parameters.switches[1], 1.0f);
    ChainParameters::set (harness.parameters.switches[2], 1.0f);
    harness.prepare (48000.0, 480);
    effectSwitch->select (1);
    // Both calls come before the first block, so the later one decides and the dry path is the
    // final target.
    effectSwitch->selectNone();

    auto run = [&]
    {
        auto buffer = constantBuffer (2, 480, 0.5f);
        juce::dsp::AudioBlock<float> audio (buffer);
        effectSwitch->processBranches (juce::dsp::ProcessContextReplacing<float> (audio));
        return buffer.getSample (0, 479);
    };
    for (int i = 0; i < 25; ++i)
        run();
    EXPECT_NEAR (run(), 0.5f, 1.0e-6f) << "the unprocessed path rests at full gain: the block is kept, not cleared";
}

TEST (EffectSwitch, BadIndicesResolveToNothingAndARebuildResolvesAgain)
{
    // Index 7 has no effect in a chain of two and becomes a null entry instead of being dropped;
    // the second branch is empty; the third is valid.
    SwitchFixture f ({{7}, {}, {0}});
    EXPECT_EQ (f.effectSwitch->branches[0].front(), nullptr);
    // Index 5 lies past the three branches and branch 1 holds no effects, so after both calls the
    // input passes.
    f.effectSwitch->select (5);
    f.effectSwitch->select (1);
    EXPECT_FLOAT_EQ (f.block (0.5f), 0.5f) << "no branch is on";

    // Rebuilding may replace the effect objects, so the stored indices must be turned into
    // pointers again.
    f.harness.chain.buildChain (false);
    EXPECT_EQ (f.effectSwitch->branches[2].front(), f.harness.chain.effects[0]);
}

TEST (EffectSwitch, BranchesAProductAssemblesItselfAreKeptAcrossRebuildsOfTheList)
{
    ChainHarness harness (twoGains);
    auto* effectSwitch = harness.chain.addEffectSwitch ({}, nullptr);
    // The index list is empty, so branch 0 exists through setBranches alone. It holds the second
    // effect, hence switches[2] and the 0.25 output.
    effectSwitch->setBranches ({{harness.chain.effects[1]}});
    harness.prepare (48000.0, 480);
    effectSwitch->select (0);
    EXPECT_TRUE (harness.parameters.switches[2]->get());

    auto last = 0.0f;
    for (int i = 0; i < 12; ++i)
    {
        auto buffer = constantBuffer (2, 480, 0.5f);
        juce::dsp::AudioBlock<float> audio (buffer);
        effectSwitch->processBranches (juce::dsp::ProcessContextReplacing<float> (audio));
        last = buffer.getSample (0, 479);
    }
    EXPECT_NEAR (last, 0.25f, 1.0e-5f);
    EXPECT_EQ (effectSwitch->getNumBranches(), 1);
}

TEST (EffectSwitch, CompletingFadesEndsACrossFadeAtOnceAndTurnsTheLeavingBranchOff)
{
    SwitchFixture f ({{0}, {1}});
    f.effectSwitch->select (0);
    f.settle();
    f.effectSwitch->select (1);
    f.block();
    ASSERT_TRUE (f.harness.parameters.switches[1]->get()) << "half way through the fade both are on";
    ASSERT_TRUE (f.harness.parameters.switches[2]->get());

    f.effectSwitch->completeFades();
    EXPECT_FALSE (f.harness.parameters.switches[1]->get()) << "the leaving branch is off at once";
    EXPECT_TRUE (f.harness.parameters.switches[2]->get());
    EXPECT_FALSE (f.loading.load());
    EXPECT_NEAR (f.block (0.5f, 0), 0.25f, 1.0e-5f) << "the first sample already has the new branch alone";
}

TEST (EffectSwitch, RampsResetOnAnotherThreadJumpAtTheNextBlockBeforeALaterSelection)
{
    SwitchFixture f ({{0}, {1}});
    f.effectSwitch->select (0);
    f.settle();
    ASSERT_NEAR (f.block(), 1.0f, 1.0e-5f);

    std::thread other (
        [&f]
        {
            // The reset is taken up at the start of the next block and must not swallow the
            // selection made after it.
            f.effectSwitch->resetRamps();
            f.effectSwitch->select (1);
        });
    other.join();

    // Branch 0 was at full gain: without the reset it would fade out from there.
    EXPECT_NEAR (f.block (0.5f, 0), 0.0f, 1.0e-4f) << "every gain starts again from 0";
    f.settle();
    EXPECT_NEAR (f.block(), 0.25f, 1.0e-5f) << "then the later selection fades in";
    EXPECT_FALSE (f.harness.parameters.switches[1]->get());
}
