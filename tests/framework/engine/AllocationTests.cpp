/*
 * Counts heap allocations while effects process audio and expects none. One test turns the effect
 * registry into a chain and runs it on a second thread while the test thread holds the chain's
 * lock; the other runs studio nodes and an effect switch on the test thread. Both prepare first,
 * run a few uncounted blocks so that start-up work is over, then process under an AllocationGuard
 * and check that the output is finite.
 */
#include "EngineFixture.h"

#include "framework/core/EffectFactory.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace
{
bool isStudioKind (const juce::Identifier& type)
{
    // Takes the last five keys as the studio kinds, so the answer depends on the order of
    // effectFactoryKeys: a key appended there shifts the window.
    return std::find (ChainIds::effectFactoryKeys.end() - 5, ChainIds::effectFactoryKeys.end(), type) !=
           ChainIds::effectFactoryKeys.end();
}

/** One element per built effect type of the registry, each with a morphed "gain" and "mix" on macro
    1 and one drifting "frequency", switched by switch 2. */
juce::String everyBuiltEffect()
{
    juce::String effects;
    for (const auto& row : getEffectRegistry())
    {
        if (row.traits.passThrough || row.traits.exemption != nullptr || isStudioKind (row.type))
            continue;
        // Numbers in the text count from one, the parameter arrays from zero: OnMacro 2 is
        // switches[1] and Macro 1 is macros[0] in the test below. Analoger 1 is the single
        // Analoger added after the list.
        effects
            << "<Effect Type=\"" << row.type.toString() << "\" OnMacro=\"2\" gain=\"0\" mix=\"1\" frequency=\"1000\">"
            << "<gain Macro=\"1\" Analoger=\"0\"><Morph Val=\"-6\"/><Morph Val=\"0\"/></gain>"
            << "<mix Macro=\"1\" Analoger=\"0\"><Morph Val=\"1\"/><Morph Val=\"0.5\"/></mix>"
            << "<frequency Macro=\"1\" Analoger=\"1\"><Morph Val=\"900\"/><Morph Val=\"1100\"/></frequency></Effect>";
    }
    return "<DizuzErarorPreset><Effects>" + effects +
           "</Effects><PluginViewTree><Analogers><Analoger "
           "speed=\"0\"/></Analogers></PluginViewTree></DizuzErarorPreset>";
}
} // namespace

TEST (RealTime, AChainOfEveryBuiltEffectNeitherAllocatesNorTakesTheChainLockWhileProcessing)
{
    ChainHarness harness (everyBuiltEffect());
    ASSERT_GT (harness.chain.effects.size(), 0);
    harness.prepare (48000.0, 256, 2);
    ChainParameters::set (harness.parameters.switches[1], 1.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    auto runBlocks = [&] (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            signals::noise (buffer, i + 1, 0.5f);
            // Host automation arriving on the audio thread: every effect hears it at this block.
            ChainParameters::set (harness.parameters.macros[0], static_cast<float> (i % 10) / 10.0f);
            for (auto* effect : harness.chain.effects)
                processBlock (*effect, buffer);
        }
    };

    runBlocks (4); // the first blocks switch the effects on
    pumpMessages (20);

    const juce::ScopedLock holdTheChainLock (harness.chain.chainLock); // would deadlock a thread that took it
    std::size_t allocations = 0;
    // A juce::CriticalSection is re-entrant, so the thread that holds it could take it again
    // unnoticed. Only on another thread does the held lock stop a process call that wants it.
    std::thread audio (
        [&]
        {
            // Built inside the thread, so that starting the thread is not counted.
            AllocationGuard guard;
            runBlocks (50);
            allocations = guard.allocations();
        });
    audio.join();
    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (signals::allFinite (buffer));

    // An effect that is off lets the block pass, so a count of zero says little unless the effects
    // were really on.
    for (auto* effect : harness.chain.effects)
        EXPECT_TRUE (effect->isOn) << effect->effectType;
}

TEST (RealTime, StudioNodesAndEffectSwitchesNeitherAllocate)
{
    // Positions in the list are the indices used here: 0 is the Parallel with the chains 1 and 2
    // as children, 5 the Mixer with 6 and 7. Effects 8 and 9 are in no chain order; the switch
    // below has them as its two branches.
    ChainHarness harness (R"(<DizuzErarorPreset><Effects/><StudioTree Active="1" ChainOrder="0,5"><Effects>
        <Effect Type="Parallel" OnMacro="1" ChoiceMacro="0"/>
        <Effect Type="Chain" OnMacro="1" Parent="0" ChainOrder="3" mix="0.5"/>
        <Effect Type="Chain" OnMacro="1" Parent="0" ChainOrder="4" mix="1"/>
        <Effect Type="Gain" OnMacro="1" gain="3"/><Effect Type="HardClipper" OnMacro="1"/>
        <Effect Type="Mixer"/><Effect Type="Gain" OnMacro="1" Parent="5" gain="-3"/>
        <Effect Type="ParallelSingle" Parent="5" Effect="3" ChoiceMacro="1" index="1"/>
        <Effect Type="Gain" OnMacro="2" gain="0"/><Effect Type="Gain" OnMacro="3" gain="-2"/>
        </Effects></StudioTree></DizuzErarorPreset>)");
    auto* effectSwitch = harness.chain.addEffectSwitch ({{8}, {9}}, nullptr);
    harness.prepare (48000.0, 128, 2);
    effectSwitch->select (0);

    juce::AudioBuffer<float> buffer (2, 128);
    juce::dsp::AudioBlock<float> block (buffer);
    auto runBlocks = [&] (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            signals::noise (buffer, i + 1, 0.5f);
            if (i % 20 == 5)
            {
                auto* choice = harness.parameters.choices[i % 2];
                // Falls at i = 5, 25, 45 and so on, with a value that alternates: (5 / 20) % 2 is
                // 0, (25 / 20) % 2 is 1. The three warm-up blocks never get here, so these changes
                // happen under the guard.
                ChainParameters::set (choice, choice->convertTo0to1 (static_cast<float> ((i / 20) % 2)));
                effectSwitch->select ((i / 20) % 2);
            }
            for (const auto index : harness.chain.studioChainOrder)
                processBlock (*harness.chain.effects[index], buffer);
            effectSwitch->processBranches (juce::dsp::ProcessContextReplacing<float> (block));
        }
    };

    runBlocks (3);
    AllocationGuard guard;
    runBlocks (200);
    EXPECT_EQ (guard.allocations(), 0u);
    EXPECT_TRUE (signals::allFinite (buffer));
}
