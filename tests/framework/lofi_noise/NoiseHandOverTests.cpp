#include "tests/framework/convolution/AudioTestFiles.h"
#include "tests/framework/engine/EngineFixture.h"

#include "framework/effects/lofi/MorphNoise.h"
#include "framework/effects/lofi/NoisePlayerLoop.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/LoadingChecks.h"
#include "tests/support/Signals.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace
{
constexpr juce::dsp::ProcessSpec spec { 48000.0, 512, 2 };

/** Offline blocks of a noise loop, each with the wait a plug-in core starts per block. */
void runOfflineBlock (NoisePlayerLoop& player, WaitBudget& blockWait, juce::AudioBuffer<float>& buffer)
{
    blockWait.startRound();
    player.serviceLoads (&blockWait);
    player.process (juce::dsp::AudioBlock<float> (buffer));
}
} // namespace

TEST (NoiseHandOver, ADecodeLandingBetweenATakeAndItsCheckIsNeverMissed)
{
    // As for the responses: the loop is there when prepare returns, or from the offline block
    // that names it, two offline renders are the same, and a failure of the request the file
    // replaced is never reported.
    TemporaryAudioFolder files;
    juce::AudioBuffer<float> recording (2, 480);
    signals::noise (recording, 5, 0.25f);
    const auto path = files.writeWav ("hiss.wav", recording, 48000.0);
    const auto missing = files.getFolder().getChildFile ("missing.wav").getFullPathName();

    for (const auto& window : handOverWindows)
    {
        const auto render = [&]
        {
            NoisePlayerLoop player;
            const LoaderFaultWatch faults (player.getLoader(), "Noise file:");
            WaitBudget blockWait;
            HandOverLatch latch (player.getLoader());
            player.setMix (1.0f);
            if (window.namingBlock < 0)
            {
                latch.arm();
                player.setFileName (path);
            }
            auto prepareWait = WaitBudget::forPrepare (true);
            player.prepare (spec, &prepareWait);
            player.reset();
            if (window.namingBlock < 0)
            {
                EXPECT_TRUE (player.hasLoop()) << window.what << ": prepare returned without the loop";
            }

            juce::AudioBuffer<float> output (2, 512 * 6), buffer (2, 512);
            for (int block = 0; block < 6; ++block)
            {
                if (block == window.namingBlock)
                {
                    latch.arm();
                    if (window.replacesAFailure)
                    {
                        player.setFileName (missing);
                        EXPECT_TRUE (latch.waitUntilHolding()) << window.what << ": the missing file's decode was not held";
                    }
                    player.setFileName (path);
                }
                buffer.clear();
                runOfflineBlock (player, blockWait, buffer);
                for (int ch = 0; ch < 2; ++ch)
                    output.copyFrom (ch, block * 512, buffer, ch, 0, 512);
                if (block == juce::jmax (0, window.namingBlock))
                {
                    EXPECT_TRUE (player.hasLoop()) << window.what << ": block " << block << " ran without it";
                }
            }
            EXPECT_EQ (latch.getTimesLanded(), 1) << window.what << ": the decode never landed in the window";
            faults.expectLoadedWithoutAFault (window.what);
            return output;
        };

        const auto once = render();
        EXPECT_EQ (firstDifference (once, render()), -1) << window.what << ": two offline renders differ";
    }
}

TEST (NoiseHandOver, AFileThatNeverOpensCostsOneLongestWaitInPreparesAndOneInAWholeOfflineRender)
{
    // Three prepares in real time (a host's activation, a rate change, an export's start) wait for
    // it once; the export's forty blocks, rendered offline after them, once more: a prepare in real
    // time that gave up leaves an export its wait. Counted waits, no clock.
    const ScopedLongestWait wait (200);
    TemporaryAudioFolder files;
    NeverOpeningFile never (files.getFolder(), "never.wav", 30000);
    ASSERT_TRUE (never.isValid());
    const CapturedLog log;

    NoisePlayerLoop player;
    player.setFileName (never.getPath());
    const WaitCount preparing;
    for (int i = 0; i < 3; ++i)
    {
        auto prepareWait = WaitBudget::forPrepare (false);
        player.prepare (spec, &prepareWait);
    }
    EXPECT_EQ (preparing.waits(), 1u) << "three prepares";
    EXPECT_EQ (preparing.givenUp(), 1u) << "three prepares";

    WaitBudget blockWait;
    juce::AudioBuffer<float> buffer (2, 512);
    const WaitCount rendering;
    for (int block = 0; block < 40; ++block)
        runOfflineBlock (player, blockWait, buffer);
    EXPECT_EQ (rendering.waits(), 1u) << "forty offline blocks";
    EXPECT_EQ (rendering.givenUp(), 1u) << "forty offline blocks";
    EXPECT_EQ (log.count ("Went on without the noise file \"" + never.getPath() + "\" in prepare"), 1);
    EXPECT_EQ (log.count ("Went on without the noise file \"" + never.getPath() + "\" in an offline block"), 1);
    EXPECT_TRUE (player.isLoopPending());
    never.release();
}

TEST (NoiseHandOver, AnOfflineChainHasItsRecordingFromItsFirstBlockOnEveryRender)
{
    // A "NoisePlayer" hands its recording's name to its loop at its first block (its prepare never
    // reads it), so the decode starts there, and an offline chain, rebuilt or not, has its
    // recording from its first sample only if that block waits for it. This chain is rebuilt
    // after its prepare as well (buildChain, whose prepares wait for nothing): nothing has been
    // decoded when its first block comes.
    TemporaryAudioFolder files;
    juce::AudioBuffer<float> recording (2, 4 * 48000); // seconds of it, so its decode takes a while
    signals::noise (recording, 11, 0.25f);
    const auto path = files.writeWav ("tape hiss.wav", recording, 48000.0);

    const auto definition = singleEffectChain (ChainIds::NoisePlayer, ChainIds::NoiseFile, path);
    TestProcessor host ("host");
    host.setNonRealtime (true);

    constexpr int numBlocks = 4;
    const auto render = [&]
    {
        ChainHarness harness (definition);
        auto& chain = harness.chain;
        chain.essentials.processor = &host;
        harness.prepare();
        chain.buildChain (true);

        juce::AudioBuffer<float> output (2, 512 * numBlocks), buffer (2, 512);
        for (int block = 0; block < numBlocks; ++block)
        {
            buffer.clear();
            juce::dsp::AudioBlock<float> audio (buffer);
            EXPECT_TRUE (chain.process (juce::dsp::ProcessContextReplacing<float> (audio)));
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, block * 512, buffer, ch, 0, 512);
        }
        const auto* effect = dynamic_cast<MorphNoise*> (chain.getEffect (0));
        EXPECT_TRUE (effect != nullptr && effect->player.hasLoop()) << "the render ended without the recording";
        return output;
    };

    // Silence in, the whole mix: the output is the recording from its first sample.
    const auto once = render();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512 * numBlocks; ++i)
            ASSERT_NEAR (once.getSample (ch, i), recording.getSample (ch, i), 1.0e-6f) << "channel " << ch << ", sample " << i;
    EXPECT_EQ (firstDifference (once, render()), -1) << "two offline renders differ";
}
