/*
 * Builds real plugin instances and checks their effect graph twice over: first its structure, then
 * its sound. The structural test pins positions, types, branches and parameters, because the chain
 * orders name effects by index and an inserted effect would shift them. The sound tests mostly go
 * through settled(), process noise or a tone in place, and compare samples or levels. They lean on
 * facts the first test pins, such as the empty BYP branch and the flat tone at 0.5.
 */
#include "QuenbyProcessor.h"

#include "framework/core/StudioNodes.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<quenby::AudioPluginAudioProcessor>;
constexpr int block = Instance::block;

// Turns an index of a three-choice parameter into its normalised value: 0 gives 0, 1 gives 0.5 and
// 2 gives 1.
float third (int index)
{
    return static_cast<float> (index) / 2.0f;
}

float rmsDb (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    // The channels are pooled into one mean square. The 1.0e-30 keeps the logarithm finite, so
    // pure silence reads -300 dB. The length must not be 0, as the mean would be 0 / 0.
    double sum = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = start; i < start + length; ++i)
            sum += static_cast<double> (buffer.getSample (ch, i)) * buffer.getSample (ch, i);
    return static_cast<float> (10.0 * std::log10 (sum / (buffer.getNumChannels() * length) + 1.0e-30));
}

/** An instance with the given settings, prepared, its fades and ramps settled. */
std::unique_ptr<Instance> settled (std::initializer_list<std::pair<const char*, float>> settings)
{
    auto quenby = std::make_unique<Instance>();
    for (const auto& [id, v] : settings)
        quenby->set (id, v);
    // The settings go in before prepare, and the silence follows it, so that a measurement
    // starting at sample 0 sees no ramp.
    quenby->prepare();
    quenby->runSilence (0.3);
    return quenby;
}
} // namespace

TEST (QuenbyGraph, ThePositionsNodesIndicesAndChoicesAreTheDefinitions)
{
    Instance quenby;
    auto& p = quenby.plugin();
    auto& effects = p.chain->effects;
    ASSERT_EQ (effects.size(), 63);
    EXPECT_EQ (p.chain->studioChainOrder, (std::vector<int>{61, 62, 0, 60}));

    // Types by position.
    const auto typeAt = [&effects] (int i) { return effects[i]->effectTree.getProperty ("Type").toString(); };
    const std::pair<const char*, std::vector<int>> types[] = {
        {"Parallel", {0, 5, 13}},
        {"Chain", {1, 2, 3, 4, 6, 7, 8, 9, 14, 15, 16, 17}},
        {"Gain", {10, 18, 19, 22, 25, 26, 29, 36, 39, 42, 45, 52, 53, 56, 59}},
        {"Compressor", {20, 27, 32, 35, 37, 41, 43, 47, 54}},
        {"JuceLimiter", {21, 28, 33, 38, 44, 55}},
        {"Distortion", {23, 30, 34, 40, 46, 57}},
        {"Eq", {11, 12, 24, 31, 58}},
        {"Volume", {48, 49, 50, 51}},
        {"ParallelSingle", {60, 61, 62}},
    };
    int counted = 0;
    for (const auto& [type, positions] : types)
        for (const auto position : positions)
        {
            EXPECT_EQ (typeAt (position), type) << position;
            ++counted;
        }
    // The lists hold 3 + 12 + 15 + 9 + 6 + 6 + 5 + 4 + 3 = 63 positions, so with none repeated the
    // whole graph is covered.
    EXPECT_EQ (counted, 63);

    // Each parallel node listens to its choice and has the chains whose parent it is as branches.
    const std::tuple<int, int, std::vector<int>> parallels[] = {
        {0, 0, {1, 2, 3, 4}}, {5, 1, {6, 7, 8, 9}}, {13, 1, {14, 15, 16, 17}}};
    // The second number indexes choiceParameters, where 0 is Mode and 1 is Speed. Mode picks among
    // chains 1 to 4, and chains 1 and 3 each hold a parallel node of their own, 5 and 13, that
    // picks by Speed.
    for (const auto& [position, choice, branches] : parallels)
    {
        auto* node = dynamic_cast<orvane::StudioParallelBuffer*> (effects[position]);
        ASSERT_NE (node, nullptr) << position;
        EXPECT_EQ (node->choiceParameter, p.choiceParameters[choice]) << position;
        ASSERT_EQ (node->branches.branchEffects.size(), branches.size()) << position;
        for (size_t i = 0; i < branches.size(); ++i)
            EXPECT_EQ (node->branches.branchEffects[i], effects[branches[i]]) << position << " branch " << i;
    }

    // Each single-parallel node wraps its effect (switched on by the wiring) on its choice and index.
    const std::tuple<int, int, int, int> singles[] = {{60, 3, 1, 11}, {61, 3, 0, 12}, {62, 2, 1, 59}};
    // Choice 3 is PrePostType and 2 is MarkType. With the outer order 61, 62, 0, 60, Eq 12 runs
    // ahead of the Mode branches at Pre, Eq 11 behind them at Post, and gain 59 joins at MK 2.
    for (const auto& [position, choice, index, wrapped] : singles)
    {
        auto* node = dynamic_cast<orvane::StudioSingleParallelBuffer*> (effects[position]);
        ASSERT_NE (node, nullptr) << position;
        EXPECT_EQ (node->choiceParameter, p.choiceParameters[choice]) << position;
        EXPECT_EQ (node->activeIndex, index) << position;
        EXPECT_EQ (node->wrapped, effects[wrapped]) << position;
        EXPECT_TRUE (effects[wrapped]->isOn) << wrapped;
    }

    // The chains' series, as prepared.
    quenby.prepare();
    const std::pair<int, std::vector<int>> chains[] = {
        {1, {48, 5, 49}},  {2, {}}, {3, {50, 13, 51}}, {4, {}}, {6, {10, 32, 33, 35, 34}},
        {7, {36, 37, 38, 39, 40, 41}}, {8, {42, 43, 44, 45, 46, 47}}, {9, {}},
        {14, {18, 19, 20, 21, 22, 23, 24}}, {15, {52, 53, 54, 55, 56, 57, 58}},
        {16, {25, 26, 27, 28, 29, 30, 31}}, {17, {}},
    };
    // Chain 2 is branch 1 of node 0, so its empty series is what makes BYP pass the signal
    // unchanged. Chains 4, 9 and 17 are fourth branches, beyond the three values of Mode and
    // Speed.
    for (const auto& [position, order] : chains)
    {
        auto* chain = dynamic_cast<orvane::StudioChainEffect*> (effects[position]);
        ASSERT_NE (chain, nullptr) << position;
        EXPECT_EQ (chain->chainOrder, order) << position;
    }

    // A few constants and morph bindings: "Input" at 0 sets both input volumes to -96 dB, at 1 to 0 and 0.14.
    EXPECT_NEAR (quenby.effectValue (57, "lowpass"), 11886.0f, 0.01f);
    EXPECT_NEAR (quenby.effectValue (29, "gain"), -1.78f, 1.0e-4f);
    EXPECT_NEAR (quenby.effectValue (35, "mix"), 0.89f, 1.0e-6f);
    quenby.set ("Input", 0.0f);
    EXPECT_NEAR (quenby.effectValue (48, "gain"), -96.0f, 1.0e-4f);
    EXPECT_NEAR (quenby.effectValue (50, "gain"), -96.0f, 1.0e-4f);
    quenby.set ("Input", 1.0f);
    EXPECT_NEAR (quenby.effectValue (48, "gain"), 0.0f, 1.0e-4f);
    EXPECT_NEAR (quenby.effectValue (50, "gain"), 0.14f, 1.0e-4f);
    // The middle of Tone leaves these four bands at 0 dB; the sound tests below use it as their
    // flat setting.
    quenby.set ("Tone", 0.5f);
    for (const auto* band : {"gain2", "gain3", "gain4", "gain5"})
        EXPECT_NEAR (quenby.effectValue (12, band), 0.0f, 1.0e-5f) << band;
}

TEST (QuenbyGraph, BypassModeGivesEachMarkItsConstantGainAndPreAndPostSoundAlike)
{
    const auto input = [] {
        auto buffer = signals::make (2, 8 * block);
        signals::noise (buffer, 11, 0.4f);
        return buffer;
    }();

    // With the tone flat the path is the "MK 2" gain alone: exactly 0 dB for "MK 1", +1 dB for "MK 2".
    for (const auto mark : {0, 1})
    {
        auto quenby = settled ({{"Mode", third (1)}, {"Tone", 0.5f}, {"MarkType", static_cast<float> (mark)}});
        auto output = input;
        quenby->run (output);
        // The mark serves as both parameter value and decibels: 0 gives a factor of 1, and 1 gives
        // about 1.122.
        const auto gain = juce::Decibels::decibelsToGain (static_cast<float> (mark));
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
                worst = std::max (worst, std::abs (output.getSample (ch, i) - gain * input.getSample (ch, i)));
        EXPECT_LT (worst, 1.0e-5f) << "mark " << mark;
    }

    // The tone curve is linear: before or after the empty "BYP" branch it gives the same output.
    juce::AudioBuffer<float> results[2];
    for (const auto prePost : {0, 1})
    {
        // MarkType stays at its default of MK 2 in both runs, so its 1 dB cancels out and only the
        // place of the tone curve, Eq 12 or Eq 11, differs.
        auto quenby = settled ({{"Mode", third (1)}, {"Tone", 0.85f}, {"PrePostType", static_cast<float> (prePost)}});
        results[prePost] = input;
        quenby->run (results[prePost]);
    }
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (results[0].getSample (ch, i) - results[1].getSample (ch, i)));
    EXPECT_LT (worst, 1.0e-4f);
    EXPECT_GT (std::abs (rmsDb (results[0], 0, input.getNumSamples()) - rmsDb (input, 0, input.getNumSamples())), 0.5f)
        << "the tone curve is heard";
}

TEST (QuenbyGraph, InLevelModeTheOutputMorphStepsTheLevelOfASteadyTone)
{
    // The output volume ends the "Level" branch: its morph points -96, -8.32, -4.29, -2.89 and
    // 18.52 dB at Output 0, 0.25, 0.5, 0.75 and 1 set the level of whatever the branch made.
    const float outputs[] = {0.25f, 0.5f, 0.75f, 1.0f};
    const float pointsDb[] = {-8.32f, -4.29f, -2.89f, 18.52f};
    float levels[4]{};
    for (int k = 0; k < 4; ++k)
    {
        auto quenby = settled ({{"Output", outputs[k]}});
        auto tone = signals::make (2, 48 * block);
        signals::sine (tone, 220.0, Instance::rate, 0.25f);
        quenby->run (tone);
        // Only the last 8 of 48 blocks are measured, which gives the compressors in the branch 40
        // blocks to settle.
        levels[k] = rmsDb (tone, 40 * block, 8 * block);
    }
    // Differences from the first level cancel the unknown gain of the branch: Output 0.5 must lie
    // 4.03 dB above Output 0.25, and the full setting 26.84 dB above it.
    for (int k = 1; k < 4; ++k)
        EXPECT_NEAR (levels[k] - levels[0], pointsDb[k] - pointsDb[0], 0.05f) << "Output " << outputs[k];

    auto silent = settled ({{"Output", 0.0f}});
    auto tone = signals::make (2, 16 * block);
    signals::sine (tone, 220.0, Instance::rate, 0.25f);
    silent->run (tone);
    // By the morph points the drop is 96 - 8.32 = 87.68 dB, so 80 leaves a margin.
    EXPECT_LT (rmsDb (tone, 8 * block, 8 * block), levels[0] - 80.0f) << "-96 dB at Output 0";
}

TEST (QuenbyGraph, EverySpeedOfBothModesSoundsItsOwnBranch)
{
    auto input = signals::make (2, 24 * block);
    signals::sine (input, 440.0, Instance::rate, 0.3f);
    for (const auto mode : {0, 2})
    {
        float previous = 0.0f;
        for (const auto speed : {0, 1, 2})
        {
            auto quenby = settled ({{"Mode", third (mode)}, {"Speed", third (speed)}});
            auto output = input;
            quenby->run (output);
            const auto level = rmsDb (output, 16 * block, 8 * block);
            EXPECT_TRUE (signals::allFinite (output));
            EXPECT_GT (level, -40.0f) << "mode " << mode << " speed " << speed;
            // Each speed is compared with the one before it, so neighbouring speeds that reached
            // the same branch would give equal levels and fail.
            if (speed > 0)
            {
                EXPECT_GT (std::abs (level - previous), 0.01f) << "mode " << mode << " speed " << speed;
            }
            previous = level;
        }
    }
}

TEST (QuenbyGraph, AGraphWithoutTheNodesTheProductRunsStillPassesAudio)
{
    Instance quenby;
    auto& chain = *quenby.plugin().chain;
    {
        // The inner scope releases the lock before set and prepare run. Of the four positions in
        // the outer order, only the Mode node at 0 still has its effect.
        const juce::ScopedLock sl (chain.chainLock);
        chain.effects.removeLast (4); // positions 59 to 62: the three single-parallel nodes and the Mark gain
    }
    quenby.set ("Mode", third (1));
    quenby.prepare();
    quenby.runSilence (0.2);
    auto input = signals::make (2, 4 * block);
    signals::noise (input, 5, 0.3f);
    auto output = input;
    quenby.run (output);
    EXPECT_TRUE (signals::allFinite (output));
    // MarkType is still at MK 2, which would raise the level by 1 dB were gain 59 present; equal
    // levels show that the gaps are skipped.
    EXPECT_NEAR (signals::rms (output, 0), signals::rms (input, 0), 1.0e-4f) << "the empty BYP branch alone";
}
