/*
 * Builds effect chains from short XML documents and checks when parameter moves, switches,
 * rebuilds and a new sample rate reach the effects. A moved macro shows in what an effect reads
 * before it shows in the document, because the elements are written later by the chain's timer on
 * the message thread; tests call timerCallback or pump messages before they expect the new value
 * there. While another thread holds chainLock, process and tryPrepareForRate return false and
 * change nothing, and while one holds buildLock the timer leaves the effect list alone.
 */
#include "EngineFixture.h"

#include "framework/core/MorphPassThrough.h"
#include "framework/core/StudioNodes.h"
#include "framework/effects/stereo/MorphGain.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orvane;
using namespace orvane::test;

namespace
{
// Macro and OnMacro count from one, the parameter arrays from zero: Macro="2" follows macros[1]
// and OnMacro="3" is switched by switches[2]. Morph values are spread evenly over the macro's
// travel, so the volume's three values stand at 0, 0.5 and 1. The studio graph is inactive but not
// empty, so that its emptying can be seen.
const char* plainChain = R"(<?xml version="1.0" encoding="UTF-8"?>
<DizuzErarorPreset Name="Test 240101">
  <Effects>
    <Effect Type="Gain" Text="IN" OnMacro="1" gain="0.0">
      <gain Macro="1" Analoger="0"><Morph Val="-12"/><Morph Val="0"/></gain>
    </Effect>
    <Effect Type="HardClipper" Text="CLIP" OnMacro="2" Hard="1"/>
    <Effect Type="Volume" Text="OUT" OnMacro="3" gain="0.0">
      <gain Macro="2" Analoger="0"><Morph Val="0"/><Morph Val="6"/><Morph Val="-6"/></gain>
    </Effect>
  </Effects>
  <PluginViewTree SelectedEffectIndex="0">
    <Buttons>
      <button ID="Bypass" Group="0"/><button ID="Switch0" Group="5"/><button ID="Switch1"/>
    </Buttons>
    <FxButtons><fxbutton ID="FX0" Group="5"/></FxButtons>
  </PluginViewTree>
  <StudioTree Active="0">
    <Effects><Effect Type="Node"/></Effects>
    <Connections><Connection in="0" out="1"/></Connections>
  </StudioTree>
</DizuzErarorPreset>)";
} // namespace

TEST (MacroChain, BuildsOneEffectPerElementInDocumentOrderAndEmptiesAnInactiveStudioGraph)
{
    ChainHarness harness (plainChain);
    auto& chain = harness.chain;

    ASSERT_EQ (chain.effects.size(), 3);
    EXPECT_NE (dynamic_cast<MorphGain*> (chain.effects[0]), nullptr);
    EXPECT_NE (dynamic_cast<MorphVolume*> (chain.effects[2]), nullptr);
    EXPECT_EQ (chain.effects[1]->effectType, "HardClipper");
    // ValueTree equality compares the shared node and not its contents, so an effect holding an
    // equal copy of its element would fail here.
    EXPECT_EQ (chain.effects[2]->effectTree, chain.effectsTree.getChild (2)) << "the effect shares its element";
    EXPECT_TRUE (chain.getBuildFaults().isEmpty()) << chain.getBuildFaults().joinIntoString ("\n");

    EXPECT_FALSE (chain.studioActive);
    EXPECT_EQ (chain.studioTree.getChildWithName (ChainIds::Effects).getNumChildren(), 0);
    EXPECT_EQ (chain.studioTree.getChildWithName (ChainIds::Connections).getNumChildren(), 0);
    EXPECT_TRUE (chain.built.load());
    EXPECT_FALSE (chain.isDeferred());
    EXPECT_TRUE (chain.isTimerRunning()) << "it writes the changes made off the message thread";
}

TEST (MacroChain, BuildingAgainReplacesEveryEffect)
{
    ChainHarness harness (plainChain);
    // The old objects are marked because comparing pointers could mislead: a new effect may be
    // allocated at an address just freed.
    for (auto* effect : harness.chain.effects)
        effect->effectType = "old";
    harness.chain.buildChain (false);
    ASSERT_EQ (harness.chain.effects.size(), 3);
    for (auto* effect : harness.chain.effects)
        EXPECT_NE (effect->effectType, "old");
}

TEST (MacroChain, MacroMovesReachTheEffectsAtTheNextBlock)
{
    ChainHarness harness (plainChain);
    harness.prepare (48000.0, 64, 2);
    // Switches on the volume, whose OnMacro is 3. The gain has OnMacro 1 and sounds without a
    // switch being set here.
    ChainParameters::set (harness.parameters.switches[2], 1.0f);

    auto buffer = constantBuffer (2, 64, 0.5f);
    harness.run (buffer, {0, 2});
    // -12 dB is a factor of about 0.251, so 0.5 becomes about 0.126; the volume's first morph
    // value is 0 dB and changes nothing. The tight tolerance would catch a ramp from another gain
    // still under way at the last sample.
    EXPECT_NEAR (buffer.getSample (0, 63), 0.5f * juce::Decibels::decibelsToGain (-12.0f), 1.0e-6f)
        << "gain -12 dB at macro 0, jumped to at switch-on";

    ChainParameters::set (harness.parameters.macros[0], 1.0f);
    // Three morph values make two segments: 0.75 * 2 = 1.5 lies halfway from 6 to -6, which is 0
    // dB.
    ChainParameters::set (harness.parameters.macros[1], 0.75f);
    EXPECT_FLOAT_EQ (static_cast<float> (harness.chain.effectsTree.getChild (0).getProperty (ChainIds::gain)), -12.0f)
        << "a parameter listener writes no element";
    EXPECT_FLOAT_EQ (harness.chain.effects[0]->readFloat (ChainIds::gain), 0.0f) << "what the next block reads";
    harness.chain.timerCallback();
    EXPECT_FLOAT_EQ (static_cast<float> (harness.chain.effectsTree.getChild (0).getProperty (ChainIds::gain)), 0.0f);
    EXPECT_FLOAT_EQ (static_cast<float> (harness.chain.effectsTree.getChild (2).getProperty (ChainIds::gain)), 0.0f);
}

TEST (MacroChain, TheTimerWritesTheValuesOfChangesMadeOffTheMessageThread)
{
    ChainHarness harness (plainChain);
    auto element = harness.chain.effectsTree.getChild (0);
    // The thread is joined before the message loop runs again, so no tick can come between the
    // change and the next check; the write has to happen during pumpUntil.
    std::thread host ([&] { ChainParameters::set (harness.parameters.macros[0], 1.0f); });
    host.join();
    EXPECT_FLOAT_EQ (static_cast<float> (element.getProperty (ChainIds::gain)), -12.0f) << "not written on the host's thread";
    EXPECT_TRUE (pumpUntil ([&] { return static_cast<float> (element.getProperty (ChainIds::gain)) == 0.0f; }));
}

// Button Switch0 and fxbutton FX0 share Group 5, which ties the clipper to the first group switch.
// The other two effects have no such pair and keep a null pointer.
TEST (MacroChain, GroupSwitchesGateTheEffectsOfTheirButtonGroup)
{
    ChainHarness harness (plainChain);
    harness.prepare (48000.0, 32, 2);
    auto& clipper = *harness.chain.effects[1];
    EXPECT_EQ (clipper.groupSwitch.load(), harness.parameters.groupSwitches[0]);
    EXPECT_EQ (harness.chain.effects[0]->groupSwitch.load(), nullptr);
    EXPECT_EQ (harness.chain.effects[2]->groupSwitch.load(), nullptr);

    // This is the clipper's own switch. The group switch is not touched yet, so clipping 3.0 to
    // 1.0 relies on it starting on; once it is off, 3.0 passes although the own switch is still
    // on.
    ChainParameters::set (harness.parameters.switches[1], 1.0f);
    auto loud = constantBuffer (2, 32, 3.0f);
    processBlock (clipper, loud);
    EXPECT_FLOAT_EQ (loud.getSample (1, 5), 1.0f);

    ChainParameters::set (harness.parameters.groupSwitches[0], 0.0f);
    loud = constantBuffer (2, 32, 3.0f);
    processBlock (clipper, loud);
    EXPECT_FLOAT_EQ (loud.getSample (1, 5), 3.0f) << "group switch off: the clipper is off";
}

// The fxbutton names Group 1 but neither button has a group, so no pair is found. The clipper's
// link from the first build has to be cleared, or the old switch would go on gating it.
TEST (MacroChain, LinkingWithoutGroupsOnlyMarksTheOnStates)
{
    ChainHarness harness (plainChain);
    // Lowering the flags left by the build makes the later check prove that linking raised them.
    for (auto* effect : harness.chain.effects)
        MorphableEffect::takeFlag (effect->onStateDirty);

    harness.chain.linkGroupSwitches (parseTree (R"(<PluginViewTree><Buttons><button/><button/></Buttons>
                                                      <FxButtons><fxbutton Group="1"/></FxButtons></PluginViewTree>)"));
    for (auto* effect : harness.chain.effects)
    {
        EXPECT_EQ (effect->groupSwitch.load(), nullptr);
        EXPECT_TRUE (effect->onStateDirty.load());
    }
}

// Takes one chain through three stages: deferred and unprepared, where the timer refreshes values
// but leaves a rebuild request standing; deferred and prepared, where the request is carried out;
// and no longer deferred, where values are still written but a request is ignored.
TEST (MacroChain, DeferredModeRefreshesFromTheTimerAndHonoursRebuildsOnlyOncePrepared)
{
    ChainHarness harness (plainChain, false);
    auto& chain = harness.chain;
    ASSERT_TRUE (chain.isTimerRunning());
    EXPECT_EQ (chain.getTimerInterval(), 30);

    ChainParameters::set (harness.parameters.macros[0], 0.5f);
    auto element = chain.effectsTree.getChild (0);
    EXPECT_FLOAT_EQ (static_cast<float> (element.getProperty (ChainIds::gain)), -12.0f)
        << "deferred: nothing written yet";
    EXPECT_TRUE (pumpUntil ([&] { return static_cast<float> (element.getProperty (ChainIds::gain)) == -6.0f; }));

    auto* before = chain.effects[0];
    chain.rebuildPending.store (true);
    // 100 ms spans about three periods of the 30 ms timer, enough for a tick to act on the request
    // if it were allowed to.
    pumpMessages (100);
    EXPECT_EQ (chain.effects[0], before) << "a rebuild waits for the first prepare";
    EXPECT_TRUE (chain.rebuildPending.load());

    harness.prepare();
    EXPECT_TRUE (pumpUntil ([&] { return !chain.rebuildPending.load(); }));
    EXPECT_EQ (chain.effects.size(), 3);
    EXPECT_EQ (chain.effects[0]->spec.maximumBlockSize, 512u) << "rebuilt effects are prepared at once";

    chain.setDeferredUpdates (false);
    EXPECT_TRUE (chain.isTimerRunning()) << "it writes the changes made off the message thread";
    ChainParameters::set (harness.parameters.macros[0], 1.0f);
    EXPECT_TRUE (pumpUntil (
        [&] { return static_cast<float> (chain.effectsTree.getChild (0).getProperty (ChainIds::gain)) == 0.0f; }));

    auto* kept = chain.effects[0];
    chain.rebuildPending.store (true);
    pumpMessages (100);
    EXPECT_EQ (chain.effects[0], kept) << "no rebuild once deferred mode has ended";
}

TEST (MacroChain, EarlierGenerationsUseA50MillisecondTimerAndTwoLists)
{
    juce::Array<juce::AudioParameterFloat*> macros;
    juce::Array<juce::AudioParameterBool*> switches;
    MacroChainOptions options;
    options.timerPeriodMs = 50;
    MacroChain chain (macros, switches, options);
    EXPECT_EQ (chain.getTimerInterval(), 50);
    EXPECT_EQ (chain.essentials.choices->size(), 0);
    // No document has been loaded and both parameter arrays are empty; the build has to accept
    // that and give an empty list.
    chain.buildChain (false);
    EXPECT_EQ (chain.effects.size(), 0);
}

TEST (MacroChain, IndexListsReadLeadingIntegersAndSkipEmptyPieces)
{
    EXPECT_EQ (MacroChain::parseIndexList ("3,1"), (std::vector<int>{3, 1}));
    EXPECT_EQ (MacroChain::parseIndexList (""), std::vector<int>{});
    // Leading integers count, so "1.0" gives 1 and " 2 " gives 2. The empty piece between the
    // commas is dropped, because read as 0 it would pass for a real index, such as the one in the
    // last case.
    EXPECT_EQ (MacroChain::parseIndexList ("1.0, 2 ,,4"), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ (MacroChain::parseIndexList ("0;2;1", ";"), (std::vector<int>{0, 2, 1}));
}

// The order shows in the result: 12 dB takes 0.5 to about 1.99 and the clipper brings that down to
// 1.0, whereas clipping first would leave 0.5 alone and end at 1.99.
TEST (MacroChain, ProcessAllRunsEveryEffectInOrderUnlessABuildHoldsTheLock)
{
    ChainHarness harness (R"(<DizuzErarorPreset><Effects>
        <Effect Type="Gain" OnMacro="1" gain="12.0"/><Effect Type="HardClipper" OnMacro="1"/>
        </Effects></DizuzErarorPreset>)");
    harness.prepare (48000.0, 16, 2);
    auto buffer = constantBuffer (2, 16, 0.5f);
    juce::dsp::AudioBlock<float> block (buffer);
    EXPECT_TRUE (harness.chain.process (juce::dsp::ProcessContextReplacing<float> (block)));
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 1.0f);

    std::atomic<bool> locked{false}, release{false};
    // The lock is held on a second thread because a juce::CriticalSection lets its owner enter
    // again, so an attempt from the owning thread would succeed. The two flags make sure that
    // process is called while the lock is held.
    std::thread builder (
        [&]
        {
            const juce::ScopedLock sl (harness.chain.chainLock);
            locked = true;
            while (!release)
                std::this_thread::yield();
        });
    while (!locked)
        std::this_thread::yield();
    buffer = constantBuffer (2, 16, 0.5f);
    EXPECT_FALSE (harness.chain.process (juce::dsp::ProcessContextReplacing<float> (block)));
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.5f);
    release = true;
    builder.join();
}

// A host builds the instance on a thread of its own while the plug-in's message thread (here this
// one) runs the chain's timers: a tick that comes while a build holds the chain's build lock skips
// the list and leaves the effects' flags raised for a later tick.
TEST (MacroChain, TheTimersSkipTheListWhileABuildOnAHostsThreadHoldsIt)
{
    juce::String xml ("<DizuzErarorPreset><Effects>");
    for (int i = 0; i < 200; ++i)
        xml << "<Effect Type=\"Gain\" OnMacro=\"1\" gain=\"0.0\">"
               "<gain Macro=\"1\"><Morph Val=\"-12\"/><Morph Val=\"0\"/></gain></Effect>";
    xml << "</Effects></DizuzErarorPreset>";

    std::unique_ptr<ChainHarness> harness;
    std::atomic<bool> built{false};
    std::thread host (
        [&]
        {
            // The flag is stored after the pointer, so the main thread touches the harness once it
            // is complete and not before.
            harness = std::make_unique<ChainHarness> (xml);
            built = true;
        });
    EXPECT_TRUE (pumpUntil ([&] { return built.load(); }, 60000)); // the timer ticks meanwhile
    host.join();
    ASSERT_EQ (harness->chain.effects.size(), 200);

    auto& chain = harness->chain;
    auto* effect = chain.effects[0];
    std::atomic<bool> held{false}, release{false};
    std::thread builder (
        [&]
        {
            const juce::ScopedLock sl (chain.buildLock);
            held = true;
            while (!release)
                std::this_thread::yield();
        });
    while (!held)
        std::this_thread::yield();
    // Raised after the lock is known to be held; raised earlier, the flag could be taken by a tick
    // that came before the lock, and the check below would fail without a tick having broken the
    // rule.
    MorphableEffect::raiseFlag (effect->refreshNeeded);
    pumpMessages (4 * chain.getTimerInterval());
    EXPECT_TRUE (effect->refreshNeeded.load()) << "a tick walked the list under a build";
    release = true;
    builder.join();
    EXPECT_TRUE (pumpUntil ([&] { return !effect->refreshNeeded.load(); }, 10000)) << "the next tick takes the flag";
}

// HardClipper is absent from the list, so a pass-through takes its place and one build fault is
// noted. The chain keeps its length, and the effects' positions still match those of their
// elements.
TEST (MacroChain, AProductsFactoryListHoldsOnlyItsTypesAndAnyOtherTypeBuildsAPassThrough)
{
    MacroChainOptions options;
    options.factoryTypes = {ChainIds::Eq, ChainIds::Gain, ChainIds::SallenKey};
    ChainHarness harness (R"(<DizuzErarorPreset><Effects>
        <Effect Type="Gain" OnMacro="1" gain="0.0"/><Effect Type="HardClipper" OnMacro="1"/>
        </Effects></DizuzErarorPreset>)",
                          true, options);
    EXPECT_EQ (harness.chain.factories.size(), 3u);
    EXPECT_EQ (harness.chain.factories.count (ChainIds::SallenKey), 1u);
    ASSERT_EQ (harness.chain.effects.size(), 2);
    EXPECT_NE (dynamic_cast<MorphGain*> (harness.chain.effects[0]), nullptr);
    EXPECT_NE (dynamic_cast<MorphPassThrough*> (harness.chain.effects[1]), nullptr);
    EXPECT_EQ (harness.chain.getBuildFaults().size(), 1);
}

// With buildOnLoad off, loading and building are separate steps: buildFromDocument stores the
// trees, and a later buildChain makes the effects from them. Waiting for that build is not the
// same state as deferred updates, so isDeferred stays false.
TEST (MacroChain, ADocumentLoadedForABuildAtPrepareKeepsItsTreesAndBuildsNothingYet)
{
    ChainParameters parameters;
    MacroChainOptions options;
    options.buildOnLoad = false;
    MacroChain chain (parameters.macros, parameters.switches, options);
    chain.buildFromDocument (parseTree (plainChain));
    EXPECT_EQ (chain.effects.size(), 0);
    EXPECT_EQ (chain.effectsTree.getNumChildren(), 3);
    EXPECT_FALSE (chain.isDeferred());

    chain.processSpec = {48000.0, 64, 2};
    chain.buildChain (true);
    EXPECT_EQ (chain.effects.size(), 3);
}

TEST (MacroChain, PreparingForANewRateUnderTheTryLockReachesEveryEffectWithoutAllocatingOrWaitsForABuild)
{
    ChainHarness harness (R"(<DizuzErarorPreset><Effects>
        <Effect Type="Gain" OnMacro="2" gain="0.0"/><Effect Type="Eq" OnMacro="1" type1="2" bypass1="0"
          frequency1="1000" quality1="1" gain1="6" bypass2="1" bypass3="1" bypass4="1" bypass5="1" bypass6="1" mix="1"/>
        </Effects></DizuzErarorPreset>)");
    harness.prepare (48000.0, 256, 2);
    ASSERT_NE (harness.chain.effectFades[0], nullptr) << "effect 0 has a switch of its own";

    {
        // The chain was prepared at 48 kHz, so the change to 192 kHz has to find storage that
        // already suffices for four times the rate; a buffer grown here would be counted.
        AllocationGuard guard;
        EXPECT_TRUE (harness.chain.tryPrepareForRate ({192000.0, 256, 2}));
        EXPECT_EQ (guard.allocations(), 0u);
    }
    EXPECT_EQ (harness.chain.processSpec.sampleRate, 192000.0);
    for (auto* effect : harness.chain.effects)
    {
        EXPECT_EQ (effect->spec.sampleRate, 192000.0);
        EXPECT_TRUE (effect->parametersPending.load());
    }

    // With chainLock held elsewhere the call has to give up at once. If it waited, this thread
    // would not get to the line that sets release, and the test would hang.
    std::atomic<bool> locked{false}, release{false};
    std::thread builder (
        [&]
        {
            const juce::ScopedLock sl (harness.chain.chainLock);
            locked = true;
            while (!release)
                std::this_thread::yield();
        });
    while (!locked)
        std::this_thread::yield();
    EXPECT_FALSE (harness.chain.tryPrepareForRate ({48000.0, 256, 2}));
    EXPECT_EQ (harness.chain.processSpec.sampleRate, 192000.0) << "nothing changes while a build holds the chain";
    release = true;
    builder.join();
}
