#include "tests/framework/convolution/AudioTestFiles.h"
#include "tests/framework/engine/EngineFixture.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "framework/effects/convolution/MorphMultiConvo.h"
#include "framework/identifiers/ChainIds.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/LoadingChecks.h"
#include "tests/support/Signals.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orvane;
using namespace orvane::test;

namespace
{
constexpr juce::uint32 shortWait = 200; // ms: the longest wait these checks set

const juce::Identifier* const multiConvoFiles[] = { &ChainIds::ConvoFile1, &ChainIds::ConvoFile2,
                                                    &ChainIds::ConvoFile3, &ChainIds::ConvoFile4 };

/** A "Convolution" or "MultiConvo" effect of the harness, offline or in real time. */
struct HandOverTest : public ::testing::Test
{
    HandOverTest()
    {
        parameters.essentials.processor = &host;
        parameters.essentials.blockWait = &blockWait;
    }

    std::unique_ptr<MorphableEffect> make (const juce::Identifier& type)
    {
        element = juce::ValueTree (ChainIds::Effect);
        element.setProperty (ChainIds::Type, type.toString(), nullptr);
        element.setProperty (ChainIds::OnMacro, 1, nullptr);
        element.setProperty (ChainIds::mix, 1.0f, nullptr);
        if (type == ChainIds::Convolution)
            return std::make_unique<MorphConvolution> (parameters.essentials, element);

        // Every engine named, and the first engine alone heard.
        element.setProperty (ChainIds::time, 0.0f, nullptr);
        return std::make_unique<MorphMultiConvo> (parameters.essentials, element);
    }

    /** Prepares as the chain does: every prepare of one chain prepare shares its wait. */
    void prepare (MorphableEffect& effect)
    {
        const MacroChainEssentials::ScopedChainPrepare preparing (parameters.essentials);
        effect.prepare (spec);
    }

    /** Names every response of the effect (one, or four). */
    void name (MorphableEffect& effect, const juce::String& file)
    {
        if (dynamic_cast<MorphConvolution*> (&effect) != nullptr)
            setAttribute (effect, ChainIds::ConvoFile, file);
        else
            for (const auto* id : multiConvoFiles)
                setAttribute (effect, *id, file);
    }

    void nameBeforePrepare (const juce::Identifier& type, const juce::String& file)
    {
        if (type == ChainIds::Convolution)
            element.setProperty (ChainIds::ConvoFile, file, nullptr);
        else
            for (const auto* id : multiConvoFiles)
                element.setProperty (*id, file, nullptr);
    }

    static std::vector<ImpulseResponseEngine*> enginesOf (MorphableEffect& effect)
    {
        if (auto* single = dynamic_cast<MorphConvolution*> (&effect))
            return { &single->processor.getEngine() };
        auto& multi = dynamic_cast<MorphMultiConvo&> (effect);
        return { &multi.processor.getEngine (0), &multi.processor.getEngine (1), &multi.processor.getEngine (2),
                 &multi.processor.getEngine (3) };
    }

    static BackgroundAudioLoader& loaderOf (MorphableEffect& effect)
    {
        if (auto* single = dynamic_cast<MorphConvolution*> (&effect))
            return single->processor.getLoader();
        return dynamic_cast<MorphMultiConvo&> (effect).processor.getLoader();
    }

    /** One host block: the plug-in core starts the block's wait, then the effect runs. */
    void runBlock (MorphableEffect& effect, juce::AudioBuffer<float>& buffer)
    {
        blockWait.startRound();
        processBlock (effect, buffer);
    }

    /** A response of eight samples after the trim. */
    juce::String impulseFile (const juce::String& fileName) const
    {
        const auto audio = sparseAudio (2, 8, { { 0, 0, 1.0f }, { 1, 0, 0.8f }, { 0, 7, 2.0e-4f } });
        return files.writeWav (fileName, audio, 48000.0);
    }

    static constexpr juce::dsp::ProcessSpec spec { 48000.0, 512, 2 };

    TestProcessor host { "host" };
    WaitBudget blockWait;
    ChainParameters parameters;
    TemporaryAudioFolder files;
    juce::ValueTree element;
};
} // namespace

TEST_F (HandOverTest, ADecodeLandingBetweenATakeAndItsCheckIsNeverMissed)
{
    // The loader finishes its decode exactly after the consumer took what was there and before it
    // asked whether more was on its way (HandOverLatch). The response is built when prepare returns,
    // or by the end of the offline block that named it, and two offline renders are the same. A
    // failure of the request the file replaced is never reported.
    host.setNonRealtime (true);
    const auto path = impulseFile ("landing.wav");
    const auto missing = files.getFolder().getChildFile ("missing.wav").getFullPathName();

    for (const auto& window : handOverWindows)
    {
        const auto render = [&]
        {
            juce::AudioBuffer<float> output (2, 512 * 8);
            auto effect = make (ChainIds::Convolution);
            if (window.namingBlock < 0)
                nameBeforePrepare (ChainIds::Convolution, path);
            const LoaderFaultWatch faults (loaderOf (*effect), "Impulse response:");
            HandOverLatch latch (loaderOf (*effect));
            if (window.namingBlock < 0)
                latch.arm();
            prepare (*effect);
            auto& engine = *enginesOf (*effect).front();
            if (window.namingBlock < 0)
            {
                EXPECT_EQ (engine.getCurrentResponseSize(), 8)
                    << window.what << ": prepare returned without the response";
            }

            juce::AudioBuffer<float> buffer (2, 512);
            for (int block = 0; block < 8; ++block)
            {
                if (block == window.namingBlock)
                {
                    latch.arm();
                    if (window.replacesAFailure)
                    {
                        engine.setName (missing, {});
                        EXPECT_TRUE (latch.waitUntilHolding()) << window.what << ": the missing file's decode was not held";
                    }
                    name (*effect, path);
                }
                signals::noise (buffer, block + 1, 0.5f);
                runBlock (*effect, buffer);
                for (int ch = 0; ch < 2; ++ch)
                    output.copyFrom (ch, block * 512, buffer, ch, 0, 512);
                if (block == juce::jmax (0, window.namingBlock))
                {
                    EXPECT_EQ (engine.getCurrentResponseSize(), 8)
                        << window.what << ": block " << block << " ran without it";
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

TEST_F (HandOverTest, AFileThatNeverOpensCostsOneLongestWaitForAWholeOfflineRender)
{
    // A named pipe nobody writes to stands for a file on a mount that never answers. Named after
    // prepare, it is waited for once (one deadline for every engine of the block), given up on
    // and logged; no later block waits for it again. Forty blocks would cost forty longest waits
    // (times four engines) if each block waited anew.
    const ScopedLongestWait wait (shortWait);
    host.setNonRealtime (true);

    for (const auto* type : { &ChainIds::Convolution, &ChainIds::MultiConvo })
    {
        NeverOpeningFile never (files.getFolder(), "never.wav", 30000);
        ASSERT_TRUE (never.isValid());
        const CapturedLog log;

        auto effect = make (*type);
        prepare (*effect);
        const Stopwatch watch;
        juce::AudioBuffer<float> buffer (2, 512);
        for (int block = 0; block < 40; ++block)
        {
            if (block == 1)
                name (*effect, never.getPath());
            signals::noise (buffer, block + 1, 0.5f);
            runBlock (*effect, buffer);
        }
        const auto engines = static_cast<int> (enginesOf (*effect).size());

        EXPECT_LT (watch.elapsed(), 2.0 * shortWait) << type->toString() << " with " << engines << " engines";
        const auto gaveUp = "Went on without the impulse response \"" + never.getPath() + "\" in an offline block";
        EXPECT_EQ (log.count (gaveUp), engines) << type->toString();
        for (auto* engine : enginesOf (*effect))
            EXPECT_TRUE (engine->isResponsePending()) << type->toString() << ": still loading";
        never.release(); // so that the loader's thread ends with the effect
    }
}

TEST_F (HandOverTest, AFileNamedBeforeAnOfflineRenderIsWaitedForOnceByItsPrepareAndItsBlocksTogether)
{
    // An export from scratch: the host renders offline from the prepare on, and the response is
    // a file that never opens (the loader is held in its opening all the while). The prepare gives
    // up on it (one deadline for every engine); no block of the render waits for it again, so the
    // render costs one longest wait, not one in its prepare and another in its first block.
    const ScopedLongestWait wait (shortWait);
    host.setNonRealtime (true);

    for (const auto* type : { &ChainIds::Convolution, &ChainIds::MultiConvo })
    {
        NeverOpeningFile never (files.getFolder(), "never.wav", 30000);
        ASSERT_TRUE (never.isValid());
        const CapturedLog log;

        auto effect = make (*type);
        nameBeforePrepare (*type, never.getPath());
        const WaitCount counted;
        prepare (*effect);
        juce::AudioBuffer<float> buffer (2, 512);
        for (int block = 0; block < 8; ++block)
            runBlock (*effect, buffer);

        const auto engines = static_cast<int> (enginesOf (*effect).size());
        EXPECT_EQ (counted.waits(), 1u) << type->toString() << ": waits of the prepare and the blocks";
        EXPECT_EQ (counted.givenUp(), static_cast<juce::uint32> (engines)) << type->toString();
        const auto gaveUp = "Went on without the impulse response \"" + never.getPath() + "\"";
        EXPECT_EQ (log.count (gaveUp + " in prepare"), engines) << type->toString();
        EXPECT_EQ (log.count (gaveUp + " in an offline block"), 0) << type->toString() << ": a block waited again";
        for (auto* engine : enginesOf (*effect))
            EXPECT_TRUE (engine->isResponsePending()) << type->toString() << ": still loading";
        never.release(); // so that the loader's thread ends with the effect
    }
}

TEST_F (HandOverTest, ANewNameAfterAWaitThatGaveUpIsWaitedForAgain)
{
    const ScopedLongestWait wait (shortWait);
    host.setNonRealtime (true);
    NeverOpeningFile never (files.getFolder(), "never.wav", 30000);
    const auto path = impulseFile ("after.wav");

    auto effect = make (ChainIds::Convolution);
    prepare (*effect);
    juce::AudioBuffer<float> buffer (2, 512);
    name (*effect, never.getPath());
    runBlock (*effect, buffer);
    never.release(); // the loader's thread goes on (the pipe reads as no audio)

    name (*effect, path);
    runBlock (*effect, buffer);
    EXPECT_EQ (enginesOf (*effect).front()->getCurrentResponseSize(), 8);
}

TEST_F (HandOverTest, PrepareWaitsAtMostTheLongestWaitAndTheResponseFadesInWhenItArrives)
{
    const ScopedLongestWait wait (shortWait);

    // A file that never opens: prepare returns after one longest wait, for one engine or four, and
    // the prepares after it (a host's rate change, an export's start) don't wait for it again. A
    // new name is waited for once more.
    for (const auto* type : { &ChainIds::Convolution, &ChainIds::MultiConvo })
    {
        NeverOpeningFile never (files.getFolder(), "never.wav", 30000);
        const CapturedLog log;
        auto effect = make (*type);
        nameBeforePrepare (*type, never.getPath());
        const Stopwatch watch;
        for (int i = 0; i < 3; ++i)
            prepare (*effect);
        EXPECT_LT (watch.elapsed(), 2.0 * shortWait) << type->toString() << ": three prepares";
        EXPECT_EQ (log.count ("Went on without the impulse response \"" + never.getPath() + "\" in prepare"),
                   static_cast<int> (enginesOf (*effect).size()))
            << type->toString();
        never.release(); // the loader's thread goes on (the pipe reads as no audio)

        nameBeforePrepare (*type, impulseFile ("after.wav"));
        prepare (*effect);
        for (auto* engine : enginesOf (*effect))
            EXPECT_EQ (engine->getCurrentResponseSize(), 8) << type->toString() << ": the new name was not waited for";
    }

    // A decode held past the wait: prepare returns without it, and it is cross-faded in from
    // silence at a block after it arrives.
    const auto path = impulseFile ("late.wav");
    auto effect = make (ChainIds::Convolution);
    nameBeforePrepare (ChainIds::Convolution, path);
    juce::WaitableEvent decodeMayGo (true);
    loaderOf (*effect).setHandOverPause ([&] (BackgroundAudioLoader::HandOverStep step, int)
                                         {
                                             if (step == BackgroundAudioLoader::HandOverStep::decoded)
                                                 decodeMayGo.wait (10000);
                                         });
    prepare (*effect);
    auto& engine = *enginesOf (*effect).front();
    EXPECT_EQ (engine.getCurrentResponseSize(), 0);
    decodeMayGo.signal();

    juce::AudioBuffer<float> buffer (2, 512);
    ASSERT_TRUE (runUntil (
        [&]
        {
            buffer.clear();
            runBlock (*effect, buffer);
        },
        [&] { return engine.getCurrentResponseSize() == 8; }));
    // The block that installed it starts the 50 ms cross-fade from silence: a constant input comes
    // out rising, below the full response's level.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 512);
    runBlock (*effect, buffer);
    EXPECT_GT (buffer.getSample (0, 511), buffer.getSample (0, 10));
    loaderOf (*effect).setHandOverPause (nullptr);
}

TEST_F (HandOverTest, ClosingWhileAFileIsStillOpeningDoesNotWaitForIt)
{
    // The loader's thread is stuck in the pipe's opening; the effect goes at once (the destructor
    // waits a moment for the thread, then leaves it to end when the opening returns).
    const ScopedLongestWait wait (shortWait);
    NeverOpeningFile never (files.getFolder(), "never.wav", 20000);
    auto effect = make (ChainIds::Convolution);
    nameBeforePrepare (ChainIds::Convolution, never.getPath());
    prepare (*effect); // gives up: the thread has been in the opening for the longest wait

    const Stopwatch watch;
    effect.reset();
    EXPECT_LT (watch.elapsed(), 3.0 * BackgroundAudioLoader::closeWaitMilliseconds);
}

TEST_F (HandOverTest, NoPrepareWaitsWhileTheChainsLockIsHeld)
{
    // A chain prepare waits for a file that never opens with the chain's lock free (the audio
    // thread only tries it); a chain build, which holds the lock, waits for nothing: its new
    // effects take what has arrived, and the rest is cross-faded in when it comes (an offline
    // block's wait, which does run under the lock, is another matter: it is not made here).
    const ScopedLongestWait wait (shortWait);
    NeverOpeningFile never (files.getFolder(), "never.wav", 30000);
    ASSERT_TRUE (never.isValid());
    const CapturedLog log;

    ChainHarness harness (singleEffectChain (ChainIds::Convolution, ChainIds::ConvoFile, never.getPath()));
    auto& chain = harness.chain;

    const auto lockFreeForAnotherThread = [&chain]
    {
        auto free = false;
        std::thread ([&]
                     {
                         if (chain.chainLock.tryEnter())
                         {
                             free = true;
                             chain.chainLock.exit();
                         }
                     })
            .join();
        return free;
    };
    std::atomic<int> steps { 0 }, stepsUnderLock { 0 };
    auto& loader = loaderOf (*chain.getEffect (0));
    loader.setHandOverPause ([&] (BackgroundAudioLoader::HandOverStep step, int)
                             {
                                 if (step != BackgroundAudioLoader::HandOverStep::taken)
                                     return;
                                 ++steps;
                                 stepsUnderLock += lockFreeForAnotherThread() ? 0 : 1;
                             });
    harness.prepare();
    loader.setHandOverPause (nullptr);
    EXPECT_GT (steps.load(), 0) << "the chain's prepare did not wait";
    EXPECT_EQ (stepsUnderLock.load(), 0) << "the chain's prepare waited with the lock held";

    const auto gaveUp = "Went on without the impulse response \"" + never.getPath() + "\" in prepare";
    EXPECT_EQ (log.count (gaveUp), 1);
    never.release(); // the old effect's loader goes on, so that the build can destroy it at once
    const Stopwatch building;
    chain.buildChain (true);
    EXPECT_LT (building.elapsed(), static_cast<double> (shortWait)) << "the build waited";
    EXPECT_EQ (log.count (gaveUp), 1) << "the build's prepare waited under the chain's lock";
    ASSERT_NE (dynamic_cast<MorphConvolution*> (chain.getEffect (0)), nullptr);
    EXPECT_TRUE (enginesOf (*chain.getEffect (0)).front()->isResponsePending()) << "the new effect asks for the file";
    never.release();
}
