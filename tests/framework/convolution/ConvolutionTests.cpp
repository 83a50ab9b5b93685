#include "tests/framework/convolution/AudioTestFiles.h"
#include "tests/framework/engine/EngineFixture.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "framework/identifiers/ChainIds.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/Signals.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace orvane;
using namespace orvane::test;

namespace
{
using State = BackgroundAudioLoader::State;

// The engine normalises every response to 0.125 / sqrt (energy of its loudest channel).
constexpr float unitImpulseGain = 0.125f;

struct ConvolutionTest : public ::testing::Test
{
    std::unique_ptr<MorphConvolution> make (const juce::String& convoFile, float mix = 1.0f, int blockSize = 512)
    {
        element = juce::ValueTree (ChainIds::Effect);
        element.setProperty (ChainIds::Type, ChainIds::Convolution.toString(), nullptr);
        element.setProperty (ChainIds::OnMacro, 1, nullptr); // the "Bypass" switch: always on
        element.setProperty (ChainIds::ConvoFile, convoFile, nullptr);
        element.setProperty (ChainIds::mix, mix, nullptr);

        auto effect = std::make_unique<MorphConvolution> (parameters.essentials, element);
        const MacroChainEssentials::ScopedChainPrepare preparing (parameters.essentials); // as the chain prepares
        effect->prepare ({ 48000.0, static_cast<juce::uint32> (blockSize), 2 });
        return effect;
    }

    static void processSilence (MorphConvolution& effect, int numBlocks = 1)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int i = 0; i < numBlocks; ++i)
        {
            buffer.clear();
            processBlock (effect, buffer);
        }
    }

    static ImpulseResponseEngine& convolutionOf (MorphConvolution& effect)
    {
        return effect.processor.getEngine();
    }

    /** Runs silence until the convolution holds a response of the given length, then past the
        50 ms cross-fade. */
    static bool waitForResponse (MorphConvolution& effect, int irSize)
    {
        const auto installed = runUntil ([&] { processSilence (effect); },
                                         [&] { return convolutionOf (effect).getCurrentResponseSize() == irSize; });
        processSilence (effect, 20);
        return installed;
    }

    static bool waitForState (MorphConvolution& effect, State state)
    {
        return runUntil ([&] { processSilence (effect); },
                         [&] { return effect.processor.getLoader().getState (0) == state; });
    }

    /** A unit impulse with a faint last tap at sample 7, so that the trim keeps eight samples and
        the installed response can be told from the convolution's initial one-sample response. */
    juce::String impulseFile (const juce::String& name, int numChannels = 1)
    {
        juce::AudioBuffer<float> audio (numChannels, 8);
        audio.clear();
        for (int ch = 0; ch < numChannels; ++ch)
        {
            audio.setSample (ch, 0, 1.0f);
            audio.setSample (ch, 7, faintTap);
        }
        return files.writeWav (name, audio, 48000.0);
    }

    static constexpr float faintTap = 2.0e-4f; // -74 dB: above the -80 dB trim threshold

    ChainParameters parameters;
    TemporaryAudioFolder files;
    juce::ValueTree element;
};
} // namespace

TEST_F (ConvolutionTest, AResponseNamedBeforePrepareConvolvesTheFirstBlockAtTheNormalisedLevel)
{
    // Left: a unit impulse; right: half an impulse ten samples late. The loudest channel sets the
    // normalisation, so the right keeps its relative level. No block runs before the one measured,
    // in real time or offline: prepare has decoded and built the response.
    const auto path = files.writeWav ("unit.wav", sparseAudio (2, 64, { { 0, 0, 1.0f }, { 1, 10, 0.5f } }), 48000.0);
    TestProcessor host ("host");
    parameters.essentials.processor = &host;

    for (const auto offline : { false, true })
    {
        host.setNonRealtime (offline);
        auto effect = make (path);
        EXPECT_EQ (convolutionOf (*effect).getCurrentResponseSize(), 11) << offline;
        EXPECT_EQ (effect->processor.getLoader().getState (0), State::loaded) << offline;
        EXPECT_DOUBLE_EQ (effect->getResponseLengthSeconds(), 64.0 / 48000.0) << "the decoded file's length";
        EXPECT_TRUE (effect->getLoadFault().isEmpty());

        auto buffer = signals::make (2, 512);
        signals::impulse (buffer, 3);
        processBlock (*effect, buffer);

        for (int i = 0; i < 512; ++i)
        {
            ASSERT_NEAR (buffer.getSample (0, i), i == 3 ? unitImpulseGain : 0.0f, 1.0e-6f) << i << " offline " << offline;
            ASSERT_NEAR (buffer.getSample (1, i), i == 13 ? 0.5f * unitImpulseGain : 0.0f, 1.0e-6f) << i << " offline " << offline;
        }
    }
}

TEST_F (ConvolutionTest, AnEngineNamedBeforePrepareTakesItsResponseThereWhereverTheLoadHadGot)
{
    // Named at construction as Grelk and Pimbel do, then prepared at once (the request still
    // waiting or being decoded) or after the loader has finished (the audio waiting to be taken).
    const auto path = impulseFile ("early.wav");
    for (const auto pauseMs : { 0, 50 })
    {
        ConvolutionLoaderThread thread;
        BackgroundAudioLoader loader (1, BackgroundAudioLoader::Purpose::impulseResponse);
        ImpulseResponseEngine engine (thread, loader, 0);
        engine.setName (path, {});
        juce::Thread::sleep (pauseMs);
        auto wait = WaitBudget::forPrepare (false);
        engine.prepare ({ 48000.0, 512, 2 }, &wait);
        EXPECT_EQ (engine.getCurrentResponseSize(), 8) << pauseMs;
        EXPECT_FALSE (engine.isResponsePending()) << pauseMs;

        auto buffer = signals::make (2, 512);
        signals::impulse (buffer, 0);
        engine.serviceLoads();
        engine.process (buffer);
        EXPECT_NEAR (buffer.getSample (0, 0), unitImpulseGain, 1.0e-6f) << pauseMs;
        EXPECT_NEAR (buffer.getSample (0, 7), unitImpulseGain * faintTap, 1.0e-7f) << pauseMs;
    }
}

TEST_F (ConvolutionTest, OfflineABlockWaitsForANewResponseSoEveryRenderIsTheSame)
{
    TestProcessor host ("host");
    host.setNonRealtime (true);
    parameters.essentials.processor = &host;
    const auto first = impulseFile ("offline first.wav", 2);
    const auto second = files.writeWav ("offline second.wav", sparseAudio (2, 300, { { 0, 0, 0.6f }, { 1, 299, 0.4f } }), 48000.0);

    const auto render = [&]
    {
        auto effect = make ({});
        juce::AudioBuffer<float> output (2, 512 * 12), buffer (2, 512);
        for (int block = 0; block < 12; ++block)
        {
            if (block == 2)
                setAttribute (*effect, ChainIds::ConvoFile, first);
            if (block == 8) // past the first one's 50 ms cross-fade
                setAttribute (*effect, ChainIds::ConvoFile, second);
            signals::noise (buffer, block + 1, 0.5f);
            processBlock (*effect, buffer);
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, block * 512, buffer, ch, 0, 512);

            // The block that names a response already runs it.
            if (block == 2)
            {
                EXPECT_EQ (convolutionOf (*effect).getCurrentResponseSize(), 8);
            }
            if (block == 8)
            {
                EXPECT_EQ (convolutionOf (*effect).getCurrentResponseSize(), 300);
            }
        }
        return output;
    };

    const auto once = render();
    EXPECT_EQ (firstDifference (once, render()), -1);

    // Before a name the input passes; the first response fades in from silence, never from the
    // input (which peaks near 0.5; through the response the signal stays below 0.125 x 0.5 x 2).
    EXPECT_EQ (once.getSample (0, 100), [] { auto b = signals::make (2, 512); signals::noise (b, 1, 0.5f); return b.getSample (0, 100); }());
    EXPECT_LT (once.getMagnitude (2 * 512, 512), 0.15f);
}

TEST_F (ConvolutionTest, WithoutAResponseNameTheOutputIsTheInputWhateverTheMix)
{
    for (auto mix : { 0.0f, 0.4f, 1.0f })
    {
        auto effect = make ({}, mix);
        juce::AudioBuffer<float> buffer (2, 512), input (2, 512);
        for (int block = 0; block < 4; ++block)
        {
            signals::noise (buffer, block + 1, 0.5f);
            input.makeCopyOf (buffer);
            processBlock (*effect, buffer);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << "mix " << mix;
        }
    }
}

TEST_F (ConvolutionTest, ANameThatYieldsNoResponseIsReportedAndTheWetSignalIsSilent)
{
    juce::AudioBuffer<float> silent (1, 4800);
    silent.clear();

    struct Case
    {
        const char* what;
        juce::String convoFile;
        const char* faultMentions;
    };
    const Case cases[] = {
        { "missing file", files.getFolder().getChildFile ("missing.wav").getFullPathName(), "does not exist" },
        { "relative path", "impulses/hall.wav", "not an absolute path" },
        { "not audio", files.writeText ("notes.wav", "these are not samples"), "can't be opened as audio" },
        { "no samples", files.writeWav ("empty.wav", juce::AudioBuffer<float> (1, 0), 48000.0), "holds no audio" },
        { "silence", files.writeWav ("silent.wav", silent, 48000.0), "is silent" },
    };

    for (const auto& c : cases)
    {
        // Prepare tried the name already: the fault is known before the first block.
        auto effect = make (c.convoFile, 0.75f);
        EXPECT_EQ (effect->processor.getLoader().getState (0), State::failed) << c.what;
        EXPECT_TRUE (effect->getLoadFault().contains (c.faultMentions)) << c.what << ": " << effect->getLoadFault();

        // Never the input as the wet signal: only the dry share (1 - mix) is heard.
        juce::AudioBuffer<float> buffer (2, 512), input (2, 512);
        signals::noise (buffer, 3, 0.5f);
        input.makeCopyOf (buffer);
        processBlock (*effect, buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_NEAR (buffer.getSample (ch, i), 0.25f * input.getSample (ch, i), 1.0e-6f) << c.what;
    }
}

TEST_F (ConvolutionTest, AFailedNameKeepsTheResponseLoadedBefore)
{
    auto effect = make (impulseFile ("good.wav"));
    ASSERT_TRUE (waitForResponse (*effect, 8));

    setAttribute (*effect, ChainIds::ConvoFile, files.getFolder().getChildFile ("gone.wav").getFullPathName());
    ASSERT_TRUE (waitForState (*effect, State::failed));

    auto buffer = signals::make (2, 512);
    signals::impulse (buffer, 0);
    processBlock (*effect, buffer);
    EXPECT_NEAR (buffer.getSample (0, 0), unitImpulseGain, 1.0e-6f);
}

TEST_F (ConvolutionTest, ClearingTheNamePassesTheInputAndNamingTheFileAgainReloadsIt)
{
    const auto path = impulseFile ("again.wav");
    auto effect = make (path);
    ASSERT_TRUE (waitForResponse (*effect, 8));

    setAttribute (*effect, ChainIds::ConvoFile, juce::String());
    auto buffer = signals::make (2, 512);
    signals::impulse (buffer, 0);
    processBlock (*effect, buffer);
    EXPECT_EQ (buffer.getSample (0, 0), 1.0f);

    // The same name again is a new request (it differs from the empty one acted on last).
    setAttribute (*effect, ChainIds::ConvoFile, path);
    processSilence (*effect);
    // The background thread may already have finished the request: loading or loaded, never failed.
    const auto requested = effect->processor.getLoader().getState (0);
    EXPECT_TRUE (requested == State::loading || requested == State::loaded);
    ASSERT_TRUE (waitForState (*effect, State::loaded));
    processSilence (*effect, 20);

    signals::impulse (buffer, 0);
    processBlock (*effect, buffer);
    EXPECT_NEAR (buffer.getSample (0, 0), unitImpulseGain, 1.0e-6f);
}

TEST_F (ConvolutionTest, SwappingTheResponseWhileAudioRunsIsSmoothAndAllocatesNothingOnTheAudioThread)
{
    const auto first = impulseFile ("first.wav", 2);
    const auto second = files.writeWav ("second.wav",
                                        sparseAudio (2, 8, { { 0, 0, 0.5f }, { 0, 1, 0.5f }, { 1, 0, 0.5f }, { 1, 1, 0.5f } }),
                                        48000.0);
    auto effect = make (first);
    ASSERT_TRUE (waitForResponse (*effect, 8));

    // A 200 Hz sine of amplitude 0.5: through either response its largest step between samples is
    // below 0.5 x 0.18 x 2 pi x 200 / 48000 = 0.0024; a hard switch between the two would jump by
    // about 0.025.
    constexpr float largestSmoothStep = 0.0035f;
    juce::AudioBuffer<float> buffer (2, 512);
    double phase = 0.0;
    float previous = 0.0f, largestStep = 0.0f;
    std::size_t allocations = 0;
    bool first512 = true;

    auto runBlock = [&]
    {
        for (int i = 0; i < 512; ++i, phase += juce::MathConstants<double>::twoPi * 200.0 / 48000.0)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.5f * static_cast<float> (std::sin (phase)));

        {
            AllocationGuard guard;
            processBlock (*effect, buffer);
            allocations += guard.allocations() + guard.deallocations();
        }

        for (int i = 0; i < 512; ++i)
        {
            const auto sample = buffer.getSample (0, i);
            if (! first512 || i > 0)
                largestStep = juce::jmax (largestStep, std::abs (sample - previous));
            previous = sample;
        }
        first512 = false;
    };

    for (int i = 0; i < 20; ++i)
        runBlock();

    setAttribute (*effect, ChainIds::ConvoFile, second);
    ASSERT_TRUE (runUntil (runBlock, [&] { return convolutionOf (*effect).getCurrentResponseSize() == 2; }));
    for (int i = 0; i < 20; ++i)
        runBlock();

    EXPECT_EQ (allocations, 0u);
    EXPECT_LT (largestStep, largestSmoothStep);
    // The new response is the one heard: 0.5 at the sine's peak times 0.125 x sqrt 2 (two equal taps).
    EXPECT_NEAR (signals::peak (buffer), 0.5f * unitImpulseGain * std::sqrt (2.0f), 0.003f);
}

TEST_F (ConvolutionTest, BlocksLongerThanPreparedAndChannelsBeyondTwoAreHandled)
{
    auto effect = make (impulseFile ("long.wav"), 1.0f, 64);
    ASSERT_TRUE (waitForResponse (*effect, 8));

    juce::AudioBuffer<float> buffer (3, 1000);
    signals::impulse (buffer, 700);
    processBlock (*effect, buffer);

    EXPECT_NEAR (buffer.getSample (0, 700), unitImpulseGain, 1.0e-6f);
    EXPECT_NEAR (buffer.getSample (1, 700), unitImpulseGain, 1.0e-6f); // a mono response feeds both sides
    EXPECT_EQ (buffer.getSample (2, 700), 1.0f);                       // the third channel passes unchanged
    EXPECT_TRUE (signals::allFinite (buffer));
}

TEST_F (ConvolutionTest, ProcessingDisabledByTheProductLeavesTheBlockUntouched)
{
    auto effect = make (impulseFile ("enable.wav"));
    effect->processingEnabled = false;
    // Loads go on while disabled: the response is ready when the product enables the effect.
    ASSERT_TRUE (waitForState (*effect, State::loaded));

    auto buffer = signals::make (2, 512);
    signals::impulse (buffer, 0);
    processBlock (*effect, buffer);
    EXPECT_EQ (buffer.getSample (0, 0), 1.0f);

    effect->processingEnabled = true;
    effect->resetConvolution();
    ASSERT_TRUE (waitForResponse (*effect, 8));
    signals::impulse (buffer, 0);
    processBlock (*effect, buffer);
    EXPECT_NEAR (buffer.getSample (0, 0), unitImpulseGain, 1.0e-6f);
}

TEST (ImpulseResponseDecoding, AChunkClaimingMoreBytesThanTheFileHoldsIsRefused)
{
    auto bytes = wavBytes (sparseAudio (2, 100, { { 0, 0, 0.9f } }), 48000.0);
    BackgroundAudioLoader loader (1, BackgroundAudioLoader::Purpose::impulseResponse);
    juce::String fault;

    // A "bext" chunk after the audio that claims 4 GB: the reader would allocate it whole.
    juce::MemoryBlock damaged (bytes);
    const char bext[8] = { 'b', 'e', 'x', 't', '\x0c', '\xbd', '\x1c', '\xf2' };
    damaged.append (bext, sizeof (bext));
    damaged.append ("\0\0\0\0", 4);
    EXPECT_EQ (loader.decodeBytes (damaged.getData(), damaged.getSize(), fault), nullptr);
    EXPECT_TRUE (fault.contains ("damaged header")) << fault;

    // The same chunk with its true size decodes as before.
    const juce::uint32 trueSize = 4;
    std::memcpy (static_cast<char*> (damaged.getData()) + bytes.getSize() + 4, &trueSize, 4);
    auto kept = loader.decodeBytes (damaged.getData(), damaged.getSize(), fault);
    ASSERT_NE (kept, nullptr) << fault;
    EXPECT_EQ (kept->samples.getNumSamples(), 100);
}

TEST (ImpulseResponseDecoding, AHeaderClaimingMoreSamplesThanTheFileHoldsIsCutToTheData)
{
    auto bytes = wavBytes (sparseAudio (2, 100, { { 0, 0, 0.9f }, { 1, 5, -0.5f } }), 48000.0);
    BackgroundAudioLoader loader (1, BackgroundAudioLoader::Purpose::impulseResponse);
    juce::String fault;
    auto whole = loader.decodeBytes (bytes.getData(), bytes.getSize(), fault);
    ASSERT_NE (whole, nullptr) << fault;
    EXPECT_EQ (whole->samples.getNumSamples(), 100);

    // The "data" chunk's size field claims hours of audio; the file holds 100 frames.
    auto* data = static_cast<char*> (bytes.getData());
    for (size_t i = 0; i + 8 <= bytes.getSize(); ++i)
    {
        if (std::memcmp (data + i, "data", 4) == 0)
        {
            const juce::uint32 claimed = 0x7ffffff0u;
            std::memcpy (data + i + 4, &claimed, 4);
            break;
        }
    }
    auto cut = loader.decodeBytes (bytes.getData(), bytes.getSize(), fault);
    ASSERT_NE (cut, nullptr) << fault;
    // At most what the file's bytes can hold as 2 x 32-bit frames (its header counted in).
    EXPECT_GE (cut->samples.getNumSamples(), 100);
    EXPECT_LE (cut->samples.getNumSamples(), static_cast<int> (bytes.getSize() / 8));
    EXPECT_FLOAT_EQ (cut->samples.getSample (1, 5), -0.5f);
}
