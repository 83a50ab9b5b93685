/*
 * Builds chains from faulty descriptions and checks that the build survives them: a bad element is
 * replaced by a pass-through or its bad part is dropped, a fault is recorded, and audio still
 * comes out finite. Most tests hand XML text to a ChainHarness; those that need their own creators
 * or fault callback set up a MacroChain by hand, fill in its tree and call buildChain. Position
 * matters throughout, because studio orders and wrapped effects are named by index, so a
 * replacement must sit exactly where the bad element stood.
 */
#include "EngineFixture.h"

#include "framework/core/MorphPassThrough.h"
#include "framework/core/StudioNodes.h"
#include "framework/effects/stereo/MorphGain.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace orvane;
using namespace orvane::test;

namespace
{
juce::String plain (const juce::String& effects)
{
    return "<DizuzErarorPreset><Effects>" + effects + "</Effects></DizuzErarorPreset>";
}

// The plain Effects list stays empty, so the effects come from the StudioTree alone. With the
// default order only element 0 runs at the top level, and the others are heard only if a node
// reaches them.
juce::String studio (const juce::String& effects, const juce::String& order = "0")
{
    return "<DizuzErarorPreset><Effects/><StudioTree Active=\"1\" ChainOrder=\"" + order + "\"><Effects>" + effects +
           "</Effects></StudioTree></DizuzErarorPreset>";
}

bool isPassThrough (const MorphableEffect* effect)
{
    // The cast also gives null for a null pointer, so a missing effect does not count as a
    // pass-through.
    return dynamic_cast<const MorphPassThrough*> (effect) != nullptr;
}

/** Runs every top-level effect (the studio order, or the whole plain list) over noise and checks
    that audio comes out finite. */
void expectAudioPasses (ChainHarness& harness)
{
    harness.prepare (48000.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    signals::noise (buffer, 5, 0.5f);
    const auto& chain = harness.chain;
    // The indices are used unchecked here, so this relies on the build having dropped those
    // outside the list.
    if (chain.studioActive)
        for (const auto index : chain.studioChainOrder)
            processBlock (*chain.effects[index], buffer);
    else
        for (auto* effect : chain.effects)
            processBlock (*effect, buffer);
    EXPECT_TRUE (signals::allFinite (buffer));
}
} // namespace

TEST (BadDocuments, UnknownOrMissingTypesBecomePassThroughsThatKeepIndicesAligned)
{
    // Elements 1 to 4 are the bad ones: an unknown type, no type at all, another unknown type, and
    // "gain" in lower case, which shows that types are matched by case. Valid gains at 0 and 5
    // frame them.
    ChainHarness harness (plain (R"(<Effect Type="Gain" OnMacro="1" gain="0"/><Effect Type="Frobnicator" OnMacro="1"/>
                                    <Effect OnMacro="1"/><Effect Type="VoreCompressor"/><Effect Type="gain"/>
                                    <Effect Type="Gain" OnMacro="1" gain="-6"/>)"));
    auto& chain = harness.chain;
    ASSERT_EQ (chain.effects.size(), 6);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE (isPassThrough (chain.effects[i])) << i;
    EXPECT_NE (dynamic_cast<MorphGain*> (chain.effects[5]), nullptr);
    // ValueTree's == asks whether both refer to the same node, not whether their contents match,
    // so this proves that effect 5 is tied to element 5 itself and not to a lookalike.
    EXPECT_EQ (chain.effects[5]->effectTree, chain.effectsTree.getChild (5));
    EXPECT_EQ (chain.getBuildFaults().size(), 4);
    EXPECT_TRUE (chain.getBuildFaults()[0].contains ("Frobnicator"));
    expectAudioPasses (harness);
}

TEST (BadDocuments, FaultsAreReportedToTheOwnerOnTheBuildingThread)
{
    ChainParameters parameters;
    MacroChain chain (parameters.macros, parameters.floats, parameters.switches, parameters.choices,
                      parameters.groupSwitches);
    juce::StringArray reported;
    // Set before buildChain, since the faults are reported while the build runs.
    chain.onFault = [&reported] (const juce::String& text)
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        reported.add (text);
    };
    chain.effectsTree = parseTree (R"(<Effects><Effect Type="Nope"/></Effects>)");
    chain.buildChain (false);
    // Compares text and order too, so the callback must hear the same faults in the same sequence
    // as the stored list.
    EXPECT_EQ (reported, chain.getBuildFaults());
    EXPECT_EQ (reported.size(), 1);
}

TEST (BadDocuments, ACreatorThatThrowsOrAddsNothingIsReplacedAndNothingEscapes)
{
    ChainParameters parameters;
    MacroChain chain (parameters.macros, parameters.floats, parameters.switches, parameters.choices,
                      parameters.groupSwitches);
    // Creators registered under invented type names, before the build looks them up. Each breaks
    // the rule of one added effect per element in its own way: by an exception, by adding nothing,
    // or by adding two.
    chain.factories[juce::Identifier ("Throws")] = []() -> MorphableEffect* { throw std::runtime_error ("no memory"); };
    chain.factories[juce::Identifier ("Refuses")] = []() -> MorphableEffect* { return nullptr; };
    // Adds two effects for one element and returns the second. If both stayed, the Gain after it
    // would land at index 4 instead of 3, which the size and type checks below would catch.
    chain.factories[juce::Identifier ("Doubles")] = [&chain]() -> MorphableEffect*
    {
        chain.effects.add (new MorphPassThrough (chain.essentials, chain.buildElement));
        return chain.effects.add (new MorphPassThrough (chain.essentials, chain.buildElement));
    };
    chain.effectsTree = parseTree (R"(<Effects><Effect Type="Throws"/><Effect Type="Refuses"/><Effect Type="Doubles"/>
                                      <Effect Type="Gain" OnMacro="1"/></Effects>)");
    EXPECT_NO_THROW (chain.buildChain (true));
    ASSERT_EQ (chain.effects.size(), 4);
    EXPECT_NE (dynamic_cast<MorphGain*> (chain.effects[3]), nullptr);
    EXPECT_EQ (chain.getBuildFaults().size(), 3);
    // The exception's own message must reach the fault text, so that the cause is not lost when
    // the exception is swallowed.
    EXPECT_TRUE (chain.getBuildFaults()[0].contains ("no memory"));
}

namespace
{
/** An effect whose output is past what a float holds: infinity on one channel, NaN on the other. */
struct OverflowingEffect : MorphableEffect
{
    OverflowingEffect (MacroChainEssentials& essentials, juce::ValueTree& element) : MorphableEffect (essentials, element) {}
    void prepare (const juce::dsp::ProcessSpec& newSpec) override { spec = newSpec; }
    void updateParameters() override {}
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override
    {
        // Spoils one sample per channel, at different positions, so the test can tell a repair of
        // single samples from a wiped block. Needs blocks of at least six samples.
        auto block = context.getOutputBlock();
        block.getChannelPointer (0)[3] = std::numeric_limits<float>::infinity();
        if (block.getNumChannels() > 1)
            block.getChannelPointer (1)[5] = std::numeric_limits<float>::quiet_NaN();
    }
    // Counts the calls, so that the test can see the chain restarting the effect.
    void reset() override { ++resets; }
    int resets = 0;
};
} // namespace

TEST (BadDocuments, AnEffectThatOverflowsHandsOnSilenceInsteadAndStartsAgain)
{
    ChainParameters parameters;
    MacroChain chain (parameters.macros, parameters.floats, parameters.switches, parameters.choices,
                      parameters.groupSwitches);
    // Only observes: the effect goes into chain.effects, and the creator keeps this pointer so the
    // test can read the reset count.
    OverflowingEffect* overflowing = nullptr;
    chain.factories[juce::Identifier ("Overflows")] = [&]() -> MorphableEffect*
    {
        overflowing = new OverflowingEffect (chain.essentials, chain.buildElement);
        return chain.effects.add (overflowing);
    };
    chain.effectsTree = parseTree (R"(<Effects><Effect Type="Overflows"/><Effect Type="Gain" OnMacro="1" gain="0"/></Effects>)");
    chain.buildChain (true);
    chain.prepare ({48000.0, 64, 2});
    ASSERT_NE (overflowing, nullptr);
    // Taken after prepare, so that resets made during the build or preparation do not count.
    const auto resetsBefore = overflowing->resets;

    auto buffer = constantBuffer (2, 64, 0.25f);
    juce::dsp::AudioBlock<float> block (buffer);
    ASSERT_TRUE (chain.process (juce::dsp::ProcessContextReplacing<float> (block)));
    EXPECT_TRUE (signals::allFinite (buffer));
    EXPECT_EQ (buffer.getSample (0, 3), 0.0f);
    EXPECT_EQ (buffer.getSample (1, 5), 0.0f);
    // Sample 4 lies right beside the infinity at 3 and must keep its value. The Gain that follows
    // is at 0 dB, so 0.25 is still expected after the whole chain.
    EXPECT_EQ (buffer.getSample (0, 4), 0.25f) << "finite samples pass untouched";
    // Two bad samples on two channels in one block still give a single reset.
    EXPECT_EQ (overflowing->resets, resetsBefore + 1);
}

TEST (BadDocuments, ASingleParallelNodeMustWrapAnEarlierEffect)
{
    for (const auto* wrapped : {"1", "2", "-1", "", "abc"})
    {
        ChainHarness harness (studio (juce::String (R"(<Effect Type="Gain" OnMacro="1" gain="0"/>
            <Effect Type="ParallelSingle" ChoiceMacro="0" index="0" Effect=")") +
                                          wrapped + R"("/>
            <Effect Type="Gain" OnMacro="1" gain="0"/>)",
                                      "1"));
        // getIntValue gives 0 for text without a number, so "abc" names effect 0, the Gain ahead
        // of the node. The node itself is at index 1, so "1" would wrap itself and "2" an effect
        // that comes later; both are refused, as is -1.
        const auto earlierIsValid = juce::String (wrapped).getIntValue() == 0 && juce::String (wrapped) != "-1";
        if (earlierIsValid)
        {
            EXPECT_NE (dynamic_cast<StudioSingleParallelBuffer*> (harness.chain.effects[1]), nullptr) << wrapped;
            continue;
        }
        EXPECT_TRUE (isPassThrough (harness.chain.effects[1])) << wrapped;
        EXPECT_EQ (harness.chain.getBuildFaults().size(), 1) << wrapped;
        expectAudioPasses (harness);
    }
}

TEST (BadDocuments, ChainOrdersBeyondTheListAreSkipped)
{
    // Three entries point outside the two-element list: 5 in the top-level order, 9 and -2 in the
    // node's own. Each gives a fault, while the valid 0 and 1 stay in use.
    ChainHarness harness (studio (R"(<Effect Type="Chain" OnMacro="1" ChainOrder="1,9,-2" mix="1"/>
                                     <Effect Type="Gain" OnMacro="1" gain="6.0205999"/>)",
                                  "0,5"));
    EXPECT_EQ (harness.chain.studioChainOrder, std::vector<int>{0});
    EXPECT_EQ (harness.chain.getBuildFaults().size(), 3);

    harness.prepare (48000.0, 32);
    auto* node = dynamic_cast<StudioChainEffect*> (harness.chain.effects[0]);
    ASSERT_NE (node, nullptr);
    EXPECT_EQ (node->chainOrder, std::vector<int>{1});
    auto buffer = constantBuffer (2, 32, 0.25f);
    harness.run (buffer, {0});
    // A gain of 6.0206 dB doubles the signal, 0.25 to 0.5, which proves that the node still runs
    // its remaining entry.
    EXPECT_NEAR (buffer.getSample (0, 31), 0.5f, 1.0e-5f);
}

TEST (BadDocuments, ANodeThatWouldCloseACycleBecomesAPassThrough)
{
    struct Case
    {
        const char* name;
        const char* effects;
        int expectedPassThroughs;
    };
    // A cycle can close through ChainOrder, through Parent, or through both: in "parallel and
    // branch", 0 holds 1 as a child, 1 runs 2 and 2 runs 0. One replacement is enough to break
    // each loop, so the other nodes must survive. The last case points forward from 0 to 1 to 2
    // and ends at a Gain, which shows that naming a later effect is allowed in a chain.
    const Case cases[] = {
        {"itself", R"(<Effect Type="Chain" OnMacro="1" ChainOrder="0" mix="1"/>)", 1},
        {"two chains",
         R"(<Effect Type="Chain" OnMacro="1" ChainOrder="1" mix="1"/><Effect Type="Chain" OnMacro="1" ChainOrder="0" mix="1"/>)",
         1},
        {"mixer and chain",
         R"(<Effect Type="Mixer"/><Effect Type="Chain" OnMacro="1" Parent="0" ChainOrder="0" mix="1"/>)", 1},
        {"parallel and branch",
         R"(<Effect Type="Parallel" OnMacro="1" ChoiceMacro="0"/><Effect Type="Chain" OnMacro="1" Parent="0" ChainOrder="2" mix="1"/>
                                    <Effect Type="Chain" OnMacro="1" ChainOrder="0" mix="1"/>)",
         1},
        {"no cycle",
         R"(<Effect Type="Chain" OnMacro="1" ChainOrder="1" mix="1"/><Effect Type="Chain" OnMacro="1" ChainOrder="2" mix="1"/>
                         <Effect Type="Gain" OnMacro="1" gain="0"/>)",
         0},
    };

    for (const auto& c : cases)
    {
        ChainHarness harness (studio (c.effects));
        auto passThroughs = 0;
        for (auto* effect : harness.chain.effects)
            passThroughs += isPassThrough (effect) ? 1 : 0;
        EXPECT_EQ (passThroughs, c.expectedPassThroughs) << c.name;
        EXPECT_EQ (harness.chain.getBuildFaults().size(), c.expectedPassThroughs) << c.name;
        expectAudioPasses (harness); // returns: no endless recursion
    }
}

TEST (BadDocuments, MalformedParameterElementsAreReportedAndKeepTheirStoredValues)
{
    // Three parameters are malformed in different ways: gain names macro 9, mix has a single Morph
    // value, and drive names an Analoger although the document lists none. The second Effect has
    // no type and adds a fault of its own, which makes four.
    ChainHarness harness (plain (R"(<Effect Type="Gain" OnMacro="1" gain="-4.0" mix="0.3" drive="2">
          <gain Macro="9" Analoger="0"><Morph Val="-6"/><Morph Val="0"/></gain>
          <mix Macro="1"><Morph Val="0.7"/></mix>
          <drive Macro="1" Analoger="3"><Morph Val="0"/><Morph Val="4"/></drive>
        </Effect><Effect/>)"));
    auto& effect = *harness.chain.effects[0];
    EXPECT_FLOAT_EQ (effect.readFloat (ChainIds::gain), -4.0f);
    // The one exception to keeping the stored value: the lone Morph value 0.7 wins over the
    // attribute's 0.3.
    EXPECT_FLOAT_EQ (effect.readFloat (ChainIds::mix), 0.7f) << "a single value is that value";
    EXPECT_FLOAT_EQ (effect.readFloat (ChainIds::drive), 2.0f);
    EXPECT_EQ (harness.chain.getBuildFaults().size(), 4) << harness.chain.getBuildFaults().joinIntoString ("\n");
    expectAudioPasses (harness);
}

TEST (BadDocuments, EmptyOrMissingListsGiveAnEmptyChain)
{
    for (const auto* xml : {"<DizuzErarorPreset/>", "<DizuzErarorPreset><Effects/></DizuzErarorPreset>",
                            "not xml at all", "<DizuzErarorPreset><StudioTree/></DizuzErarorPreset>"})
    {
        ChainHarness harness (xml);
        EXPECT_EQ (harness.chain.effects.size(), 0) << xml;
        // The flag tells that the build has finished, not that it produced effects, so it must be
        // set for an empty chain and for text that does not parse.
        EXPECT_TRUE (harness.chain.built.load());
    }
}

TEST (BadDocuments, AnInvalidElementStillGivesAnEffectWithAnElement)
{
    ChainParameters parameters;
    // A default-constructed ValueTree refers to no node. The effect is built directly from the
    // essentials, without a chain, so its constructor has to supply a usable element itself.
    juce::ValueTree invalid;
    MorphGain gain (parameters.essentials, invalid);
    EXPECT_TRUE (gain.effectTree.isValid());
    gain.prepare ({48000.0, 16, 2});
    auto buffer = constantBuffer (2, 16, 0.5f);
    processBlock (gain, buffer);
    // Exact equality is right here, because an effect that is off must leave the samples as they
    // were.
    EXPECT_EQ (buffer.getSample (0, 0), 0.5f) << "no switch: off, the block passes";
}
