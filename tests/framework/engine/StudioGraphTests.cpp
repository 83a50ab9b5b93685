/*
 * Builds effect graphs from small XML documents and checks how they are wired and what they do to
 * known signals. Each test writes a document, hands it to a ChainHarness, prepares it with a
 * sample rate and block size, and then runs buffers through the effect at a chosen index. Effects
 * refer to each other by their position in the studio list, so inserting one shifts the numbers in
 * orders, parents and run calls. Constant inputs make gains and mixes readable from one sample,
 * while sines reveal steps at a switch. Fades advance with the blocks that are run, so earlier
 * runs on the same harness affect later ones.
 */
#include "EngineFixture.h"

#include "framework/core/MorphPassThrough.h"
#include "framework/core/StudioNodes.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace
{
// The gains are texts because they are pasted into the XML as attribute values.
constexpr auto times2 = "6.0205999"; // dB of a gain of 2
constexpr auto half = "-6.0205999";

// Places rootEffects in the preset's outer list and effects in the active studio tree, so a test
// can tell which list was built. The pieces are joined without escaping and must be well-formed
// XML already.
juce::String studioDocument (const juce::String& effects, const juce::String& chainOrder = "0",
                             const juce::String& rootEffects = {})
{
    return "<DizuzErarorPreset><Effects>" + rootEffects + "</Effects><PluginViewTree/>" +
           "<StudioTree Active=\"1\" ChainOrder=\"" + chainOrder + "\"><Effects>" + effects +
           "</Effects><Connections/></StudioTree></DizuzErarorPreset>";
}

// The extra text goes inside the same element, which is how a test adds an attribute such as a
// Parent.
juce::String gain (const char* db, const juce::String& extra = {})
{
    return juce::String ("<Effect Type=\"Gain\" OnMacro=\"1\" gain=\"") + db + "\" " + extra + "/>";
}

// Reads one sample of channel 1, the last one unless another is named, because a ramp has moved
// furthest there. Each call also advances any fade by the number of samples, so repeated calls
// serve as a clock.
float runConstant (ChainHarness& harness, int index, float input, int samples = 64, int sampleToRead = -1)
{
    auto buffer = constantBuffer (2, samples, input);
    harness.run (buffer, {index});
    return buffer.getSample (1, sampleToRead < 0 ? samples - 1 : sampleToRead);
}

/** A steady sine run through an effect in blocks of blockSize, switchAt() called before block
    switchBlock; returns the output's largest change from one sample to the next over the blocks
    from switchBlock on, and (in ownChange) the input's largest one. */
template <typename Switch>
float largestStepAfter (ChainHarness& harness, int index, int blockSize, int numBlocks, int switchBlock,
                        Switch&& switchAt, float& ownChange)
{
    auto input = signals::make (2, blockSize * numBlocks);
    signals::sine (input, 112.5, 48000.0, 0.5f); // at a peak at sample 960
    // The input's own largest change is the yardstick: for this sine it is about 0.5 x 2 pi x
    // 112.5 / 48000 = 0.0074 per sample.
    ownChange = 0.0f;
    for (int i = 1; i < input.getNumSamples(); ++i)
        ownChange = std::max (ownChange, std::abs (input.getSample (1, i) - input.getSample (1, i - 1)));

    float step = 0.0f, last = 0.0f;
    for (int b = 0; b < numBlocks; ++b)
    {
        if (b == switchBlock)
            switchAt();
        // Each block is a fresh copy because the harness processes the buffer in place, which
        // leaves the input intact for the next block.
        juce::AudioBuffer<float> piece (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            piece.copyFrom (ch, 0, input, ch, b * blockSize, blockSize);
        harness.run (piece, {index});
        for (int i = 0; i < blockSize; ++i)
        {
            const auto sample = piece.getSample (1, i);
            if (b >= switchBlock)
                step = std::max (step, std::abs (sample - last));
            // Kept for the blocks before the switch too, so the first sample after it is compared
            // with the last one before it, exactly where a click would be.
            last = sample;
        }
    }
    return step;
}
} // namespace

TEST (StudioGraph, AnActiveEmptyGraphGetsTwoDefaultNodes)
{
    // The outer list has a gain while the studio list is empty: the two nodes must come from the
    // studio defaults, with the outer gain ignored.
    ChainHarness harness (studioDocument ({}, {}, gain ("0")));
    auto& chain = harness.chain;
    ASSERT_EQ (chain.effects.size(), 2);
    EXPECT_NE (dynamic_cast<StudioNodeEffect*> (chain.effects[0]), nullptr);
    EXPECT_NE (dynamic_cast<StudioNodeEffect*> (chain.effects[1]), nullptr);
    EXPECT_EQ (chain.studioChainOrder, (std::vector<int>{0, 1}));

    // The defaults must be written into the tree as well as built, so that the tree and the effect
    // list agree on the indices.
    const auto studioEffects = chain.studioTree.getChildWithName (ChainIds::Effects);
    ASSERT_EQ (studioEffects.getNumChildren(), 2);
    EXPECT_EQ (studioEffects.getChild (1).getProperty (ChainIds::Type).toString(), "Node");
    EXPECT_EQ (studioEffects.getChild (1).getProperty (ChainIds::Text).toString(), "Node");

    harness.prepare (48000.0, 64);
    EXPECT_EQ (runConstant (harness, 0, 0.5f), 0.0f) << "a node in a processing path silences it";
}

TEST (StudioGraph, AnActiveGraphBuildsOnlyTheStudioEffects)
{
    // Three studio gains have the indices 0 to 2, so the 7 is dropped from the order and recorded
    // as a single fault. A count of 4 effects would mean the outer gain had been built too.
    ChainHarness harness (studioDocument (gain ("0") + gain ("0") + gain ("0"), "0,2,7", gain ("0")));
    EXPECT_EQ (harness.chain.effects.size(), 3);
    EXPECT_TRUE (harness.chain.studioActive);
    EXPECT_EQ (harness.chain.studioChainOrder, (std::vector<int>{0, 2})) << "7 is beyond the list";
    EXPECT_EQ (harness.chain.getBuildFaults().size(), 1);
}

TEST (StudioGraph, ChainRunsItsOrderInSeriesInsideItsMix)
{
    // The chain itself is effect 0, so the gain is 1, the node 2 and the clipper 3. The node is in
    // none of the orders, as it would silence the path.
    const auto members = gain (times2) + "<Effect Type=\"Node\"/><Effect Type=\"HardClipper\" OnMacro=\"1\"/>";
    {
        ChainHarness harness (
            studioDocument (R"(<Effect Type="Chain" OnMacro="1" ChainOrder="3,1" mix="1.0"/>)" + members));
        harness.prepare (48000.0, 64);
        // 0.75 passes the clipper unchanged and is then doubled to 1.5, above the clipping level.
        EXPECT_NEAR (runConstant (harness, 0, 0.75f), 1.5f, 1.0e-5f) << "clipper (3) first, then the gain (1)";
    }
    {
        ChainHarness harness (
            studioDocument (R"(<Effect Type="Chain" OnMacro="1" ChainOrder="1,3" mix="1.0"/>)" + members));
        harness.prepare (48000.0, 64);
        // With the order reversed, 0.75 is doubled to 1.5 first and then clipped to 1.0, so the
        // two results tell the orders apart.
        EXPECT_NEAR (runConstant (harness, 0, 0.75f), 1.0f, 1.0e-5f);
    }
    {
        ChainHarness harness (
            studioDocument (R"(<Effect Type="Chain" OnMacro="1" ChainOrder="1" mix="0.5"/>)" + members));
        harness.prepare (48000.0, 64);
        // Half of the dry 0.5 plus half of the doubled 1.0 gives 0.25 + 0.5 = 0.75.
        EXPECT_NEAR (runConstant (harness, 0, 0.5f), 0.75f, 1.0e-5f) << "half dry plus half of twice the input";
    }
    {
        ChainHarness harness (studioDocument (R"(<Effect Type="Chain" OnMacro="1" ChainOrder="" mix="1"/>)" + members));
        harness.prepare (48000.0, 64);
        EXPECT_FLOAT_EQ (runConstant (harness, 0, 0.5f), 0.5f) << "an empty order passes the input";
    }
}

TEST (StudioGraph, ParallelNodeCrossFadesItsBranchesOverATenthOfASecond)
{
    // Effects 1 and 2 are the branches because they name effect 0 as their Parent; each runs one
    // of the gains at 3 and 4. Branches are numbered by their order in the list, so effect 2 is
    // branch 1.
    ChainHarness harness (studioDocument (R"(<Effect Type="Parallel" OnMacro="1" ChoiceMacro="0"/>
        <Effect Type="Chain" OnMacro="1" Parent="0" ChainOrder="3" mix="1"/>
        <Effect Type="Chain" OnMacro="1" Parent="0" ChainOrder="4" mix="1"/>)" +
                                          gain (times2) + gain (half)));
    auto* parallel = dynamic_cast<StudioParallelBuffer*> (harness.chain.effects[0]);
    ASSERT_NE (parallel, nullptr);
    ASSERT_EQ (parallel->branches.branchEffects.size(), 2u);
    EXPECT_EQ (parallel->branches.branchEffects[1], harness.chain.effects[2]);

    harness.prepare (48000.0, 480);
    EXPECT_NEAR (runConstant (harness, 0, 0.5f, 480), 1.0f, 1.0e-5f) << "branch 0 (twice) at choice 0";

    auto* choice = harness.parameters.choices[0];
    // The parameter takes normalised values, so the choice number is converted first.
    ChainParameters::set (choice, choice->convertTo0to1 (1.0f));
    // Entry k is the output after k + 1 blocks of 10 ms, so ends[4] is at 50 ms and ends[9] at 100
    // ms, the end of the fade.
    std::vector<float> ends;
    for (int block = 0; block < 12; ++block)
        ends.push_back (runConstant (harness, 0, 0.5f, 480));

    // The branches give 1.0 and 0.25, so the midpoint is 0.625. The tolerance is wider here
    // because the fade is still moving, by about 0.75 / 4800 = 0.00016 per sample.
    EXPECT_NEAR (ends[4], 0.5f * (0.5f * 2.0f + 0.5f * 0.5f), 1.0e-3f) << "half way: both branches mixed";
    EXPECT_NEAR (ends[9], 0.25f, 1.0e-5f) << "after 0.1 s only branch 1 (half)";
    EXPECT_NEAR (ends[11], 0.25f, 1.0e-5f);

    ChainParameters::set (choice, choice->convertTo0to1 (3.0f)); // no branch behind it
    for (int block = 0; block < 12; ++block)
        ends.push_back (runConstant (harness, 0, 0.5f, 480));
    // Choice 3 has no branch, so branch 1 fades out with nothing in its place; after the fade the
    // output is exactly zero and not the dry input.
    EXPECT_EQ (ends.back(), 0.0f);
}

TEST (StudioGraph, SingleParallelFadesItsEffectOutAndBackIn)
{
    // The Effect attribute names the wrapped gain by its position, 0, and index is the choice at
    // which it is heard. The wrapper is effect 1, and only it is run.
    ChainHarness harness (
        studioDocument (gain (times2) + R"(<Effect Type="ParallelSingle" Effect="0" ChoiceMacro="0" index="1"/>)"));
    auto* single = dynamic_cast<StudioSingleParallelBuffer*> (harness.chain.effects[1]);
    ASSERT_NE (single, nullptr);
    EXPECT_EQ (single->wrapped, harness.chain.effects[0]);
    EXPECT_TRUE (harness.chain.effects[0]->isOn);

    harness.prepare (48000.0, 480);
    for (int block = 0; block < 6; ++block) // the wrapped gain was switched on by the wiring: it ramps up once
        runConstant (harness, 1, 0.5f, 480);
    EXPECT_NEAR (runConstant (harness, 1, 0.5f, 480), 0.5f, 1.0e-5f) << "dry from the start: the choice is at 0";

    auto* choice = harness.parameters.choices[0];
    ChainParameters::set (choice, choice->convertTo0to1 (1.0f));
    // Ten blocks of 480 samples are 4800 samples, exactly the 0.1 s of the fade at 48 kHz, so the
    // next block is free of it.
    for (int block = 0; block < 10; ++block) // the dry signal fades out over 0.1 s
        runConstant (harness, 1, 0.5f, 480);
    EXPECT_NEAR (runConstant (harness, 1, 0.5f, 480), 1.0f, 1.0e-5f) << "selected";

    ChainParameters::set (choice, choice->convertTo0to1 (0.0f));
    for (int block = 0; block < 10; ++block) // the effect fades out as the dry signal fades in
        runConstant (harness, 1, 0.5f, 480);
    EXPECT_NEAR (runConstant (harness, 1, 0.5f, 480), 0.5f, 1.0e-5f) << "dry again";

    // Back to the effect, which has not run meanwhile: it fades in as the dry signal fades out, so
    // a steady sine steps no more than the doubled sine it becomes changes by itself.
    float ownChange = 0.0f;
    // The switch comes before block 2, at sample 960 where the sine peaks, since a jump near a
    // zero crossing would hardly show. The 14 blocks cover the whole fade, blocks 2 to 11, and two
    // more.
    const auto step = largestStepAfter (
        harness, 1, 480, 14, 2, [choice] { ChainParameters::set (choice, choice->convertTo0to1 (1.0f)); }, ownChange);
    // The doubled sine may change twice as fast as the input, and 1.1 leaves a tenth for the fade
    // itself. That allows about 0.016, while a hard switch at the peak would jump from 0.5 to 1.0.
    EXPECT_LE (step, 2.0f * ownChange * 1.1f)
        << "the step where the effect comes back, against the sine's own " << ownChange;
    EXPECT_NEAR (runConstant (harness, 1, 0.5f, 480), 1.0f, 1.0e-5f) << "heard again after 0.1 s";
}

TEST (StudioGraph, SingleParallelSwitchesAddWetAndDryUpToOneAtEverySampleWithoutAStep)
{
    // Blocks of 480 samples (10 ms; a fade is 10 blocks), the choice set before the listed blocks.
    struct Row
    {
        const char* name;
        std::vector<std::pair<int, int>> switches; // (block, choice); the effect is heard at choice 1
    };
    // The rows reverse the choice both after a finished fade and in the middle of one, where a
    // fade restarted from its end point would jump. The last switch in the table is before block
    // 17, so its fade ends with block 26, inside the 30 blocks.
    const Row rows[] = {
        { "switched off", { { 2, 0 } } },
        { "switched back on after the fade", { { 2, 0 }, { 14, 1 } } },
        { "switched back within the fade", { { 2, 0 }, { 6, 1 } } },
        { "switched off within the fade-in", { { 2, 0 }, { 14, 1 }, { 17, 0 } } },
        { "switched back and forth", { { 2, 0 }, { 4, 1 }, { 5, 0 }, { 7, 1 } } },
    };
    constexpr int blockSize = 480, numBlocks = 30;

    // Runs the input through the node around a Gain of db, heard and settled first, switching as
    // the row says.
    const auto render = [] (const Row& row, const char* db, const juce::AudioBuffer<float>& input)
    {
        // A new harness for each render keeps the fade position of one row out of the next.
        ChainHarness harness (
            studioDocument (gain (db) + R"(<Effect Type="ParallelSingle" Effect="0" ChoiceMacro="0" index="1"/>)"));
        harness.prepare (48000.0, blockSize);
        auto* choice = harness.parameters.choices[0];
        // The choice is set before the settling blocks, and their 0.2 s are twice the length of a
        // fade. They run on silence, and their output is not recorded.
        ChainParameters::set (choice, choice->convertTo0to1 (1.0f));
        for (int block = 0; block < 20; ++block)
            runConstant (harness, 1, 0.0f, blockSize);

        juce::AudioBuffer<float> output (2, blockSize * numBlocks);
        for (int b = 0; b < numBlocks; ++b)
        {
            // The choice changes before its block is processed, so a switch at block b first
            // affects sample b x 480.
            for (const auto& [at, value] : row.switches)
                if (at == b)
                    ChainParameters::set (choice, choice->convertTo0to1 ((float) value));
            juce::AudioBuffer<float> piece (2, blockSize);
            for (int ch = 0; ch < 2; ++ch)
                piece.copyFrom (ch, 0, input, ch, b * blockSize, blockSize);
            harness.run (piece, { 1 });
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, b * blockSize, piece, ch, 0, blockSize);
        }
        return output;
    };

    const auto constant = constantBuffer (2, blockSize * numBlocks, 0.5f);
    auto sine = signals::make (2, blockSize * numBlocks);
    signals::sine (sine, 112.5, 48000.0, 0.5f); // at a peak at sample 960, the first switch
    float ownChange = 0.0f;
    for (int i = 1; i < sine.getNumSamples(); ++i)
        ownChange = std::max (ownChange, std::abs (sine.getSample (1, i) - sine.getSample (1, i - 1)));

    for (const auto& row : rows)
    {
        // Around a unity gain the output is (wet + dry) x the input.
        const auto unity = render (row, "0", constant);
        float worst = 0.0f;
        int worstAt = 0;
        // Each sample is compared, since block ends alone would miss a dip inside a fade; the
        // position is kept for the failure message.
        for (int i = 0; i < unity.getNumSamples(); ++i)
            if (const auto error = std::abs (unity.getSample (1, i) - 0.5f); error > worst)
            {
                worst = error;
                worstAt = i;
            }
        EXPECT_LT (worst, 1.0e-5f) << row.name << ": wet + dry is " << unity.getSample (1, worstAt) / 0.5f
                                   << " at sample " << worstAt;

        // Weights that jump but still add up to one cannot be seen at unity gain. With the wet
        // signal twice the dry one, such a jump changes the output.
        const auto doubled = render (row, times2, sine);
        float step = 0.0f;
        // The blocks were joined into one buffer, so this also compares samples across block
        // borders, where the switches happen.
        for (int i = 1; i < doubled.getNumSamples(); ++i)
            step = std::max (step, std::abs (doubled.getSample (1, i) - doubled.getSample (1, i - 1)));
        EXPECT_LE (step, 2.0f * ownChange * 1.1f) << row.name << ": against the sine's own " << ownChange;
    }
}

TEST (StudioGraph, MixerAveragesItsInputsAndIsSilentWithNone)
{
    // The three gains name effect 0 as their Parent and become its inputs. The second mixer, at
    // index 4, is nobody's parent.
    ChainHarness harness (studioDocument (R"(<Effect Type="Mixer"/>)" + gain (times2, "Parent=\"0\"") +
                                          gain ("0", "Parent=\"0\"") + gain (half, "Parent=\"0\"") +
                                          R"(<Effect Type="Mixer"/>)"));
    auto* mixer = dynamic_cast<StudioMixer*> (harness.chain.effects[0]);
    ASSERT_NE (mixer, nullptr);
    EXPECT_EQ (mixer->inputs.size(), 3u);

    harness.prepare (48000.0, 64);
    // The gains 2, 1 and 0.5 add up to 3.5, and dividing by the three inputs gives 0.6 x 3.5 / 3 =
    // 0.7.
    EXPECT_NEAR (runConstant (harness, 0, 0.6f), 0.6f * 3.5f / 3.0f, 1.0e-5f);
    // With no inputs there is nothing to average: the result must be exact silence, neither the
    // incoming 0.6 nor a division by zero.
    EXPECT_EQ (runConstant (harness, 4, 0.6f), 0.0f);
}

TEST (StudioGraph, NodesProcessBlocksLongerThanPreparedInPiecesAndLeaveExtraChannels)
{
    ChainHarness harness (
        studioDocument (R"(<Effect Type="Chain" OnMacro="1" ChainOrder="1" mix="1"/>)" + gain (times2)));
    harness.prepare (48000.0, 64, 2);
    // The buffer exceeds what was prepared both ways: 200 samples against 64, and three channels
    // against two.
    auto buffer = constantBuffer (3, 200, 0.25f);
    harness.run (buffer, {0});
    // In pieces of 64, sample 199 falls in the last one, which has only 8 samples, and sample 70
    // in the second. Both must be doubled, so neither the remainder nor a later piece may be
    // skipped.
    EXPECT_NEAR (buffer.getSample (0, 199), 0.5f, 1.0e-5f);
    EXPECT_NEAR (buffer.getSample (1, 70), 0.5f, 1.0e-5f);
    // The third channel keeps its input value: it is neither processed nor cleared.
    EXPECT_EQ (buffer.getSample (2, 10), 0.25f);
}
