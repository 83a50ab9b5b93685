/*
 * Checks that a noise recording is loaded in the background, looped and added to the signal. Most
 * tests build a MorphNoise from a chain element, run empty blocks until its loader reports a
 * state, reset it so that the mix stands at its value, and then compare processed blocks with the
 * input plus the expected file samples. Processing a block is also what moves a load forward, so a
 * test that only waited would never get its loop. The last test drives NoisePlayerLoop directly
 * with an embedded recording and calls serviceLoads itself.
 */
#include "tests/framework/convolution/AudioTestFiles.h"
#include "tests/framework/engine/EngineFixture.h"

#include "framework/core/ResourceIndex.h"
#include "framework/effects/lofi/MorphNoise.h"
#include "framework/identifiers/ChainIds.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane;
using namespace orvane::test;

namespace
{
using State = BackgroundAudioLoader::State;

/** A sine with a whole number of cycles in the file, so the file itself loops seamlessly. */
juce::AudioBuffer<float> loopableSine (int numChannels, int numSamples, int cycles, float amplitude)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);
    // The channel number is added to the phase in radians, so the two sides of a stereo file
    // differ and swapped channels would be noticed.
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (ch, i, amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * cycles * i / numSamples + ch)));
    return audio;
}

// Holds what an effect is built from. These members outlive the effects, which are local to the
// test bodies, and the temporary files stay on disk while a loader may still read them.
struct NoisePlayerTest : public ::testing::Test
{
    // Builds the element as a chain would hold it and returns the effect prepared at 48 kHz. The
    // file is not necessarily loaded yet, and the mix may still have to reach its value, so
    // callers wait for a state and then reset.
    std::unique_ptr<MorphNoise> make (const juce::String& noiseFile, float mix = 1.0f, int channels = 2)
    {
        element = juce::ValueTree (ChainIds::Effect);
        element.setProperty (ChainIds::Type, ChainIds::NoisePlayer.toString(), nullptr);
        element.setProperty (ChainIds::OnMacro, 1, nullptr);
        element.setProperty (ChainIds::NoiseFile, noiseFile, nullptr);
        element.setProperty (ChainIds::mix, mix, nullptr);

        auto effect = std::make_unique<MorphNoise> (parameters.essentials, element);
        effect->prepare ({ 48000.0, 512, static_cast<juce::uint32> (channels) });
        return effect;
    }

    /** Runs silent blocks until the loader has settled in the given state; the first loop then
        starts from its beginning at the next block. */
    static bool waitForState (MorphNoise& effect, State state)
    {
        // A block of no samples lets the effect service its loader without playing anything, so
        // the position stays at the loop's beginning however many rounds the wait takes.
        juce::AudioBuffer<float> buffer (2, 0);
        return runUntil ([&] { processBlock (effect, buffer); },
                         [&] { return effect.player.getLoader().getState (0) == state; });
    }

    ChainParameters parameters;
    TemporaryAudioFolder files;
    juce::ValueTree element;
};
} // namespace

TEST_F (NoisePlayerTest, AtFullMixTheOutputIsTheInputPlusTheFileLoopedWithoutAGap)
{
    // 480 samples holding ten cycles: played at its own rate the loop continues the sine exactly.
    const auto loop = loopableSine (2, 480, 10, 0.25f);
    auto effect = make (files.writeWav ("hiss.wav", loop, 48000.0));
    ASSERT_TRUE (waitForState (*effect, State::loaded));
    effect->reset(); // the mix jumps to its value

    juce::AudioBuffer<float> buffer (2, 300), input (2, 300);
    for (int block = 0; block < 10; ++block) // 3000 samples: six and a quarter loops, blocks not aligned to them
    {
        signals::noise (buffer, block, 0.1f);
        // The effect adds to the buffer in place, so the input is kept for the comparison.
        input.makeCopyOf (buffer);
        processBlock (*effect, buffer);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 300; ++i)
            {
                // The position runs on across blocks: sample 180 of block 1 is number 480 overall,
                // which wraps to file sample 0 in the middle of a block.
                const auto expected = input.getSample (ch, i) + loop.getSample (ch, (block * 300 + i) % 480);
                ASSERT_NEAR (buffer.getSample (ch, i), expected, 1.0e-6f) << block << " " << i;
            }
    }
}

TEST_F (NoisePlayerTest, ALoopAtAnotherRateWrapsWithoutAClick)
{
    // 441 samples of ten 1 kHz cycles at 44.1 kHz, played at 48 kHz through the loop's end many times.
    auto effect = make (files.writeWav ("hiss441.wav", loopableSine (1, 441, 10, 0.5f), 44100.0));
    ASSERT_TRUE (waitForState (*effect, State::loaded));
    effect->reset();

    // A 1 kHz sine of 0.5 moves at most 0.5 x 2 pi x 1000 / 48000 = 0.065 between samples; a step at
    // the wrap (a lost or repeated sample, or a jump to the loop's start) would show as much more.
    juce::AudioBuffer<float> buffer (2, 512);
    float previous = 0.0f, largestStep = 0.0f;
    // The file lasts 10 ms, which is 480 samples at the playback rate, so these 20480 samples pass
    // the loop's end 42 times.
    for (int block = 0; block < 40; ++block)
    {
        // The noise is added to its input, so with a cleared buffer the output is the loop alone.
        buffer.clear();
        processBlock (*effect, buffer);
        for (int i = 0; i < 512; ++i)
        {
            // The very first sample has no predecessor; later blocks compare their first sample
            // with the last one of the block before.
            if (block > 0 || i > 0)
                largestStep = juce::jmax (largestStep, std::abs (buffer.getSample (0, i) - previous));
            previous = buffer.getSample (0, i);
            ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)); // a mono file feeds both sides
        }
    }
    EXPECT_LT (largestStep, 0.066f);
    // The lower bound shows that the sine really plays at its full level. Silence would pass the
    // upper bound as well.
    EXPECT_GT (largestStep, 0.060f);
}

TEST_F (NoisePlayerTest, MixZeroOrAnEmptyNameAddsNothing)
{
    const auto path = files.writeWav ("quiet.wav", loopableSine (2, 480, 3, 0.5f), 48000.0);

    // The first case has a loop but no mix, the second the whole mix but no file.
    for (const auto& [name, mix] : { std::pair<juce::String, float> { path, 0.0f }, { {}, 1.0f } })
    {
        auto effect = make (name, mix);
        // Waiting until the file is loaded makes sure that the zero mix is what keeps the output
        // unchanged, and not a loop that hasn't arrived yet. Without a name there is no load to
        // wait for.
        if (name.isNotEmpty())
        {
            ASSERT_TRUE (waitForState (*effect, State::loaded));
        }
        effect->reset();

        juce::AudioBuffer<float> buffer (2, 512), input (2, 512);
        signals::noise (buffer, 2, 0.3f);
        input.makeCopyOf (buffer);
        processBlock (*effect, buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << name;
    }
}

TEST_F (NoisePlayerTest, AFileThatCannotBeLoadedIsReportedAndAddsNothing)
{
    // One way for a load to fail, with a part of the message the loader must then give.
    struct Case
    {
        const char* what;
        juce::String noiseFile;
        const char* faultMentions;
    };
    const Case cases[] = {
        { "missing file", files.getFolder().getChildFile ("none.wav").getFullPathName(), "does not exist" },
        { "relative path", "noise/hiss.wav", "not an absolute path" },
        { "not audio", files.writeText ("hiss.txt", "hiss"), "can't be opened as audio" },
        { "no samples", files.writeWav ("nothing.wav", juce::AudioBuffer<float> (2, 0), 48000.0), "holds no audio" },
    };

    for (const auto& c : cases)
    {
        auto effect = make (c.noiseFile);
        ASSERT_TRUE (waitForState (*effect, State::failed)) << c.what;
        EXPECT_TRUE (effect->player.getLoader().getLastFault (0).contains (c.faultMentions)) << c.what;
        EXPECT_FALSE (effect->player.hasLoop());

        // The mix is 1 here, so the unchanged output comes from the absent loop alone.
        juce::AudioBuffer<float> buffer (2, 512), input (2, 512);
        signals::noise (buffer, 7, 0.3f);
        input.makeCopyOf (buffer);
        processBlock (*effect, buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << c.what;
    }
}

TEST_F (NoisePlayerTest, LoadingAndPlayingAllocateNothingOnTheAudioThreadAndAFailedNameKeepsTheLoop)
{
    const auto first = files.writeWav ("first.wav", loopableSine (2, 480, 10, 0.25f), 48000.0);
    auto effect = make (first);

    juce::AudioBuffer<float> buffer (2, 512);
    std::size_t allocations = 0;
    // Runs one block under the guard. Deallocations count too, because freeing a replaced loop on
    // the audio thread would be as unwelcome as allocating one. The clear and the attribute
    // changes between steps stay outside the count.
    auto step = [&]
    {
        buffer.clear();
        AllocationGuard guard;
        processBlock (*effect, buffer);
        allocations += guard.allocations() + guard.deallocations();
    };
    ASSERT_TRUE (runUntil (step, [&] { return effect->player.hasLoop(); }));
    // Ten blocks are 5120 samples, so the 480-sample loop also wraps while the guard counts.
    for (int i = 0; i < 10; ++i)
        step();

    setAttribute (*effect, ChainIds::NoiseFile, files.getFolder().getChildFile ("gone.wav").getFullPathName());
    ASSERT_TRUE (runUntil (step, [&] { return effect->player.getLoader().getState (0) == State::failed; }));
    // The step clears the buffer first, so the peak below belongs to this block and not to one
    // played before the failure.
    step();
    EXPECT_GT (signals::peak (buffer), 0.2f); // the first loop plays on
    // The length identifies the loop in use: 480 for the first file, 960 for the second.
    EXPECT_EQ (effect->player.getLoopLength(), 480);

    const auto second = files.writeWav ("second.wav", loopableSine (2, 960, 10, 0.25f), 48000.0);
    setAttribute (*effect, ChainIds::NoiseFile, second);
    ASSERT_TRUE (runUntil (step, [&] { return effect->player.getLoopLength() == 960; }));
    // Blocks after the change are counted as well, in case something of the old loop is only dealt
    // with later.
    for (int i = 0; i < 10; ++i)
        step();

    EXPECT_EQ (allocations, 0u);
}

TEST_F (NoisePlayerTest, AMonoBlockTakesTheFirstChannelAndThePositionSurvivesResetAndPrepare)
{
    auto stereoFile = sparseAudio (2, 100, {});
    // The left channel is a ramp whose value tells the file position, sample n being n / 1000. The
    // right one is a constant -0.5, so any share of it in the mono output would be obvious: an
    // average at sample 29 would be -0.2355 instead of 0.029.
    for (int i = 0; i < 100; ++i)
    {
        stereoFile.setSample (0, i, 0.001f * i);
        stereoFile.setSample (1, i, -0.5f);
    }
    auto effect = make (files.writeWav ("ramp.wav", stereoFile, 48000.0), 1.0f, 1);
    ASSERT_TRUE (waitForState (*effect, State::loaded));
    effect->reset();

    juce::AudioBuffer<float> buffer (1, 30);
    buffer.clear();
    processBlock (*effect, buffer);
    EXPECT_NEAR (buffer.getSample (0, 29), 0.029f, 1.0e-6f);

    effect->reset();
    effect->prepare ({ 48000.0, 512, 1 });
    // The mix has to jump to its value again after prepare, or the first sample would not be at
    // full level.
    effect->reset();
    buffer.clear();
    processBlock (*effect, buffer);
    // The first block played file samples 0 to 29, so this one starts at 30 and leaves the
    // position at 60 of 100.
    EXPECT_NEAR (buffer.getSample (0, 0), 0.030f, 1.0e-6f);
    EXPECT_DOUBLE_EQ (effect->player.getPlaybackPosition(), 60.0);
}

TEST_F (NoisePlayerTest, EveryFormatOfTheBasicSetIsRead)
{
    const auto loop = loopableSine (2, 4800, 10, 0.25f);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    for (auto* format : std::initializer_list<juce::AudioFormat*> { &wav, &aiff, &flac, &ogg })
    {
        // The extension comes from the format itself, so that each file is named as its own format
        // expects.
        const auto file = files.getFolder().getChildFile ("loop" + format->getFileExtensions()[0]);
        {
            // The inner scope destroys the writer, which finishes and closes the file, before the
            // effect opens it. The writer owns the output stream once it has been created.
            const auto bits = format == &ogg ? 16 : 24;
            std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
                new juce::FileOutputStream (file), 48000.0, 2, bits, {}, format == &ogg ? 5 : 0));
            ASSERT_NE (writer, nullptr) << format->getFormatName();
            writer->writeFromAudioSampleBuffer (loop, 0, loop.getNumSamples());
        }

        auto effect = make (file.getFullPathName());
        juce::AudioBuffer<float> empty (2, 0);
        // Waits for the loop itself and not for a loader state; if it doesn't come, the loader's
        // last fault tells why.
        ASSERT_TRUE (runUntil ([&] { processBlock (*effect, empty); }, [&] { return effect->player.hasLoop(); }))
            << format->getFormatName() << ": " << effect->player.getLoader().getLastFault (0);
        // The lossless formats must give back the exact length, whereas Ogg Vorbis is allowed a
        // difference of up to 1024 samples.
        EXPECT_NEAR (effect->player.getLoopLength(), 4800, format == &ogg ? 1024 : 0) << format->getFormatName();
    }
}


TEST_F (NoisePlayerTest, AnEmbeddedRecordingIsFoundByItsFileNameAndAPathIsNotOpened)
{
    // The bytes of a recording, registered in the resource index as a product registers its data.
    const auto loop = loopableSine (2, 480, 10, 0.25f);
    // The index entry is given a bare pointer into this block and the index is a singleton that
    // lives on after the test, so the bytes are static.
    static juce::MemoryBlock bytes;
    juce::File (files.writeWav ("decade.wav", loop, 48000.0)).loadFileAsData (bytes);
    // The entry has two names, an identifier and a file name; the player is asked for the file
    // name further down.
    BinaryDataWrapper::getInstance()->addEntry (
        { "Embedded_Decade_wav", "Embedded Decade.wav", static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize()) });

    NoisePlayerLoop player (AudioSource::embedded);
    player.prepare ({ 48000.0, 512, 2 }, nullptr);
    player.setMix (1.0f);
    player.reset();
    juce::AudioBuffer<float> buffer (2, 256);

    // A path on disk is a name the index does not know: nothing is loaded.
    player.setFileName (files.writeWav ("on disk.wav", loop, 48000.0));
    // Here serviceLoads is called directly, without a wait budget, and repeated until the
    // background load has settled.
    ASSERT_TRUE (runUntil ([&] { player.serviceLoads(); }, [&] { return player.getLoader().getState (0) == State::failed; }));
    EXPECT_FALSE (player.hasLoop());

    // The same player is used again, so this also shows that a failed name doesn't block the next
    // one.
    player.setFileName ("Embedded Decade.wav");
    ASSERT_TRUE (runUntil ([&] { player.serviceLoads(); }, [&] { return player.getLoader().getState (0) == State::loaded; }));
    // The loader may have reached its state after the last call in the loop above, so one more
    // call lets the player take the finished loop.
    player.serviceLoads();
    ASSERT_TRUE (player.hasLoop());
    buffer.clear();
    player.process (juce::dsp::AudioBlock<float> (buffer));
    // Nothing was processed before, so playback starts at file sample 0, and 256 samples end
    // before the first wrap at 480.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_NEAR (buffer.getSample (ch, i), loop.getSample (ch, i), 1.0e-6f) << ch << " " << i;
}
