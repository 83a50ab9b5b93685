/*
 * Tests the processor without its editor: the parameter list the host sees, the link between the
 * two gains, saved state, bypass, metering, and what the audio thread may do. Most tests build an
 * Instance, set parameters, call prepare and then run blocks in place, reading the result from the
 * buffer and from processor.levels. In levels, 0 and 1 are the left and right input meters and 2
 * and 3 the output meters. set takes a host position from 0 to 1, while setPlain and plainOf work
 * in the parameter's own units. A new instance has already loaded the "Default" preset, so a test
 * that needs other values sets them first.
 */
#include "PimbelBinaryData.h"
#include "PimbelParameters.h"
#include "PimbelProcessor.h"

#include "tests/support/AllocationGuard.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

#include <thread>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<pimbel::PimbelAudioProcessor>;
constexpr int block = Instance::block;

/** An instance whose every stage is still but the ones a test switches on: no noise, no echo heads,
    no reverb, no chorus, no width, no gains, blend fully wet. */
void quieten (Instance& pimbel)
{
    for (const auto* id : {"ChorusOn", "EchoOn", "SonSOn", "ReverbOn", "WidthOn", "AutoGain"})
        pimbel.set (id, 0.0f);
    // The bottom of the range, which is 92 dB wide and ends at -4.
    setPlain (pimbel, "NoiseAmount", -96.0f);
    // With AutoGain off the gains are linked with opposite signs, but 0 mirrors to 0, so neither
    // call disturbs the other.
    setPlain (pimbel, "InGain", 0.0f);
    setPlain (pimbel, "OutGain", 0.0f);
}
} // namespace

// The rows give each parameter's declared default as a host position, not the value "Default" has
// loaded: ReverbAmount is 0 here and 0.51 in that preset. For NoiseAmount, 60 / 92 lies 60 dB
// above the bottom of -96, which is -36 dB.
TEST (PimbelParameters, HostSeesTwentyOneParametersInLayoutOrderWithTheirTexts)
{
    Instance pimbel;
    // clang-format off
    const ParameterRow rows[] = {
        {"Bypass", "Bypass", true, false, 0.0f},
        {"AutoGain", "AutoGain", false, true, 0.0f},
        {"Single", "Single", true, false, 0.0f},
        {"ChorusOn", "ChorusOn", true, false, 1.0f},
        {"ChorusIntensity", "ChorusIntensity", true, false, 0.0f, 0.01f},
        {"EchoOn", "EchoOn", true, false, 1.0f},
        {"EchoMode", "EchoMode", true, false, 0.0f, 1.0f},
        {"SonSOn", "SonSOn", true, false, 1.0f},
        {"DelayMix", "DelayMix", true, false, 0.0f, 0.01f},
        {"DelayIntensity", "DelayIntensity", true, false, pimbel.parameter ("DelayIntensity").convertTo0to1 (-0.6f), 0.1f},
        {"RepeatRate", "RepeatRate", true, false, 0.0f, 0.01f},
        {"ReverbOn", "ReverbOn", true, false, 1.0f},
        {"ReverbAmount", "ReverbAmount", true, false, 0.0f, 0.01f},
        {"Bass", "Bass", true, false, 0.5f, 0.001f},
        {"Treble", "Treble", true, false, 0.5f, 0.001f},
        {"InGain", "InGain", false, true, 0.5f, 0.1f},
        {"OutGain", "OutGain", false, true, 0.5f, 0.1f},
        {"NoiseAmount", "NoiseAmount", true, false, 60.0f / 92.0f, 0.1f},
        {"BlendAmount", "BlendAmount", true, false, 1.0f, 0.01f},
        {"WidthOn", "WidthOn", true, false, 1.0f},
        {"Width", "Width", true, false, 0.0f, 0.01f},
    };
    // clang-format on
    ASSERT_NO_FATAL_FAILURE (expectParameterList (pimbel, rows, 0));

    const auto& intensity = pimbel.parameter ("DelayIntensity");
    EXPECT_NEAR (intensity.convertFrom0to1 (0.5f), -3.0f, 0.05f) << "-3 dB at the middle of the control";
    // Each entry is a parameter, a host position and the text expected there. Bass runs evenly
    // from -12 to 12 dB, so 0.75 gives -12 + 0.75 x 24 = 6. DelayIntensity shows its position on
    // the control as a percentage and not its decibels, and NoiseAmount's text at the bottom reads
    // -116 dB although the plain value there is -96.
    expectParameterTexts (pimbel, {{"ChorusIntensity", 0.5f, "50%"},
                                   {"DelayIntensity", intensity.convertTo0to1 (-0.6f), "87%"},
                                   {"DelayIntensity", 1.0f, "100%"},
                                   {"DelayIntensity", 0.0f, "0%"},
                                   {"Bass", 1.0f, "12.0 dB"},
                                   {"Treble", 0.0f, "-12.0 dB"},
                                   {"Bass", 0.75f, "6.0 dB"},
                                   {"InGain", pimbel.parameter ("InGain").convertTo0to1 (-3.5f), "-3.5 dB"},
                                   {"NoiseAmount", 0.0f, "-116.0 dB"},
                                   {"EchoMode", 0.4f, "3"},
                                   {"Bypass", 1.0f, "On"}});

    pimbel.set ("EchoMode", 0.3f);
    EXPECT_FLOAT_EQ (plainOf (pimbel, "EchoMode"), 3.0f) << "modes snap to whole numbers";
    // getValueForText returns a host position, and the percent sign may be left out.
    EXPECT_FLOAT_EQ (pimbel.parameter ("ChorusIntensity").getValueForText ("50"), 0.5f) << "typed 50 is 50%";
    EXPECT_FLOAT_EQ (pimbel.parameter ("ChorusIntensity").getValueForText ("500"), 1.0f) << "held to the range";
}

TEST (PimbelProcessor, ANewInstanceIsNamedTakesTheDefaultPresetAndItsBuses)
{
    Instance pimbel;
    auto& processor = pimbel.processor;
    EXPECT_EQ (processor.getName(), "Pimbel");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    // The same object is expected, not just an equal one, so the host's own bypass control and the
    // "Bypass" parameter cannot drift apart.
    EXPECT_EQ (processor.getBypassParameter(), &pimbel.parameter ("Bypass"));
    EXPECT_EQ (processor.getEditorSize(), (orvane::EditorSize{1039, 489}));
    EXPECT_EQ (pimbel.plugin().state->state.getProperty ("Name").toString(), "Default");
    EXPECT_EQ (pimbel.plugin().presetManager->getFactoryPresetNames(), pimbel::factoryPresetNames());
    // Loading the preset at construction must not count as an edit by the user.
    EXPECT_FALSE (pimbel.plugin().presetManager->dirty.load());

    // "Default" stores NoiseAmount 1, which the range holds at its top.
    EXPECT_NEAR (plainOf (pimbel, "InGain"), 0.2f, 1.0e-5f);
    EXPECT_NEAR (plainOf (pimbel, "OutGain"), -0.2f, 1.0e-5f);
    EXPECT_NEAR (plainOf (pimbel, "NoiseAmount"), -4.0f, 1.0e-5f);
    EXPECT_NEAR (plainOf (pimbel, "DelayIntensity"), -5.3f, 1.0e-4f);
    EXPECT_NEAR (plainOf (pimbel, "BlendAmount"), 0.5f, 1.0e-6f);
    EXPECT_EQ (pimbel.processor.dsp->currentEchoMode.load() > 0 ? 1 : 0, 1);

    using Layout = juce::AudioProcessor::BusesLayout;
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    // Input and output must have the same channels, and only mono and stereo are taken: mono to
    // stereo fails on the first rule and 5.1 on the second.
    EXPECT_TRUE (processor.checkBusesLayoutSupported (Layout{{stereo}, {stereo}}));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (Layout{{mono}, {mono}}));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (Layout{{mono}, {stereo}}));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (Layout{{juce::AudioChannelSet::create5point1()},
                                                              {juce::AudioChannelSet::create5point1()}}));
}

// With AutoGain off, moving one gain sets the other to its negative. With AutoGain on, each moves
// alone. Loading a preset or a state must bypass the link, because stored pairs need not mirror
// each other.
TEST (PimbelProcessor, TheGainsAreLinkedWhileAutoGainIsOffAndNeverByALoad)
{
    struct Case
    {
        const char* name;
        bool autoGain;
        const char* moved;
        float to;
        float inGain, outGain; // expected afterwards
    };
    // Both cases that are past the link would need the pair InGain 12 and OutGain -12, and there
    // the other gain keeps its starting value. The opposite pair, InGain -12 and OutGain 12, is
    // still linked, so the limit is not symmetrical.
    const Case cases[] = {
        {"InGain 5 moves OutGain", false, "InGain", 5.0f, 5.0f, -5.0f},
        {"OutGain 3 moves InGain", false, "OutGain", 3.0f, -3.0f, 3.0f},
        {"InGain 12 is past the link", false, "InGain", 12.0f, 12.0f, 1.0f},
        {"OutGain -12 is past the link", false, "OutGain", -12.0f, 2.0f, -12.0f},
        {"OutGain 12 moves InGain", false, "OutGain", 12.0f, -12.0f, 12.0f},
        {"AutoGain on: InGain alone", true, "InGain", 5.0f, 5.0f, 1.0f},
        {"AutoGain on: OutGain alone", true, "OutGain", -7.0f, 2.0f, -7.0f},
    };
    for (const auto& c : cases)
    {
        // InGain 2 and OutGain 1 set while nothing links, then AutoGain as the case wants it
        // (switched off while a load is under way, which links nothing).
        Instance pimbel;
        // The starting gains 2 and 1 are no mirror pair. With the link active, setting OutGain to
        // 1 would pull InGain to -1.
        pimbel.set ("AutoGain", 1.0f);
        setPlain (pimbel, "InGain", 2.0f);
        setPlain (pimbel, "OutGain", 1.0f);
        // Switching AutoGain off normally sets OutGain from InGain, which would turn the 1 into
        // -2. Raising the loading flag holds that back, and it has to drop again before the move
        // under test, or that move would not link either.
        pimbel.plugin().presetManager->loading = true;
        pimbel.set ("AutoGain", c.autoGain ? 1.0f : 0.0f);
        pimbel.plugin().presetManager->loading = false;
        // Fatal, because the expected gains below hold only from this starting pair.
        ASSERT_NEAR (plainOf (pimbel, "InGain"), 2.0f, 1.0e-4f) << c.name;
        ASSERT_NEAR (plainOf (pimbel, "OutGain"), 1.0f, 1.0e-4f) << c.name;

        setPlain (pimbel, c.moved, c.to);
        EXPECT_NEAR (plainOf (pimbel, "InGain"), c.inGain, 1.0e-4f) << c.name;
        EXPECT_NEAR (plainOf (pimbel, "OutGain"), c.outGain, 1.0e-4f) << c.name;
    }

    // Switching AutoGain off with InGain at 4 sets OutGain to -4; switching it on changes nothing.
    Instance pimbel;
    pimbel.set ("AutoGain", 1.0f);
    setPlain (pimbel, "InGain", 4.0f);
    setPlain (pimbel, "OutGain", 6.0f);
    // InGain leads when the link comes back: OutGain gives up its 6 and takes the negative of 4.
    pimbel.set ("AutoGain", 0.0f);
    EXPECT_NEAR (plainOf (pimbel, "OutGain"), -4.0f, 1.0e-4f);
    pimbel.set ("AutoGain", 1.0f);
    EXPECT_NEAR (plainOf (pimbel, "OutGain"), -4.0f, 1.0e-4f);

    // A preset and a restored state bring back exactly their gains.
    pimbel.set ("AutoGain", 0.0f);
    // The link would make 11.1 into -11.1, so the stored -10.8 shows that the load left it out.
    // AutoGain is off both before the load and in the preset.
    ASSERT_TRUE (pimbel.plugin().presetManager->loadPreset ("Insert - Drums -Parallel Gritt"));
    EXPECT_NEAR (plainOf (pimbel, "InGain"), 11.1f, 1.0e-4f);
    EXPECT_NEAR (plainOf (pimbel, "OutGain"), -10.8f, 1.0e-4f);
    juce::MemoryBlock blob;
    pimbel.processor.getStateInformation (blob);
    Instance restored;
    restored.processor.setStateInformation (blob.getData(), (int)blob.getSize());
    EXPECT_NEAR (plainOf (restored, "InGain"), 11.1f, 1.0e-4f);
    EXPECT_NEAR (plainOf (restored, "OutGain"), -10.8f, 1.0e-4f);

    // Automation from another thread is linked on the message thread.
    Instance automated;
    automated.set ("AutoGain", 0.0f);
    std::thread host ([&] { setPlain (automated, "InGain", 6.0f); });
    // The value is in place before any message is pumped, so OutGain follows through a message
    // handled on this thread. The condition below holds once OutGain is within 1.0e-4 of -6.
    host.join();
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (plainOf (automated, "OutGain") + 6.0f) < 1.0e-4f; }));
}

TEST (PimbelProcessor, TheStateRoundTripsAndDamagedBlobsOrSizesChangeNothing)
{
    Instance source;
    ASSERT_TRUE (source.plugin().presetManager->loadPreset ("YESTERDAY"));
    // An edit after the load, so the state has to carry more than the preset's name and the dirty
    // flag has a reason to be set.
    setPlain (source, "Treble", 0.25f);
    EXPECT_TRUE (source.plugin().presetManager->dirty.load());
    source.processor.setEditorSize (800, 376);

    juce::MemoryBlock blob;
    source.processor.getStateInformation (blob);
    // JUCE's binary XML form has a four-byte mark, a four-byte little-endian text length, the text
    // and a closing zero. The length leaves out the other nine bytes, hence size - 9. This check
    // comes first because the ones below read at fixed offsets.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String (static_cast<const char*> (blob.getData()), 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (blob.getData()) + 4), blob.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (blob.getData())[blob.getSize() - 1], 0);

    auto restored = expectStateRoundTrip (source, allParameterIds (source.processor));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->plugin().state->state.getProperty ("Name").toString(), "YESTERDAY");
    EXPECT_EQ (restored->processor.getEditorSize(), (orvane::EditorSize{800, 376}));
    expectDamagedStatesChangeNothing (*restored, "Treble", blob);

    // A size whose width is 0 keeps the size in force.
    auto xml = StateBlob::read (blob);
    // The height in the blob is still 376, so the size is refused as a pair: the new instance
    // keeps both 1039 and 489 rather than taking the height alone.
    xml->setAttribute ("Width", 0);
    const auto zero = StateBlob::write (*xml);
    Instance fresh;
    fresh.processor.setStateInformation (zero.getData(), (int)zero.getSize());
    EXPECT_EQ (fresh.processor.getEditorSize(), (orvane::EditorSize{1039, 489}));
}

TEST (PimbelProcessor, TheBackgroundNoiseLoopLastsItsStatedTwentyFourSeconds)
{
    juce::WavAudioFormat format;
    // The stream reads the embedded bytes in place, without a copy. The reader owns the stream
    // once it opens, and the final true has the stream deleted if opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (
        new juce::MemoryInputStream (PimbelBinaryData::pimbel_chorus_background_noise_loop_wav,
                                     static_cast<size_t> (PimbelBinaryData::pimbel_chorus_background_noise_loop_wavSize),
                                     false),
        true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    // The length counts samples in one channel: 24 x 48000 = 1152000.
    EXPECT_EQ (reader->lengthInSamples, 24 * 48000) << "a loop of a second or two is heard as a pattern";
}

TEST (PimbelProcessor, BypassStillWidensAddsNoNoiseAndMetersBothEnds)
{
    Instance pimbel;
    quieten (pimbel);
    pimbel.set ("Bypass", 1.0f);
    // The noise is at its loudest, so any of it that passed the bypass would show in the
    // comparison below.
    setPlain (pimbel, "NoiseAmount", -4.0f);
    pimbel.prepare();

    // Width off: the block passes unchanged, without noise.
    auto input = signals::make (2, 4 * block);
    signals::noise (input, 7, 0.3f);
    auto out = input;
    pimbel.run (out);
    // Compared for exact equality, so even a gain of almost 1 or a rounding step in the bypass
    // path would fail.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (ch, i), input.getSample (ch, i));
    // With nothing changed in between, the input and output meters must agree.
    EXPECT_NEAR (pimbel.processor.levels[0].load(), pimbel.processor.levels[2].load(), 1.0e-6f);

    // Width on at 1: 10 % of the input and 90 % of the widened pair.
    pimbel.set ("WidthOn", 1.0f);
    pimbel.set ("Width", 1.0f);
    auto widened = input;
    pimbel.run (widened);
    // The mean absolute change of the left channel, which has to exceed 0.05 for noise that was
    // made with a level of 0.3.
    double difference = 0.0;
    for (int i = 0; i < widened.getNumSamples(); ++i)
        difference += std::abs (widened.getSample (0, i) - input.getSample (0, i));
    EXPECT_GT (difference / widened.getNumSamples(), 0.05) << "\"Bypass\" still widens";

    // A mono block is never widened; its right meters repeat the left ones.
    auto mono = signals::make (1, block);
    signals::sine (mono, 440.0, Instance::rate, 0.5f);
    const auto monoInput = mono;
    // WidthOn and Width are still at 1 from the step above, so an unchanged mono block shows that
    // its channel count is what keeps the widening away.
    pimbel.run (mono);
    for (int i = 0; i < block; ++i)
        ASSERT_EQ (mono.getSample (0, i), monoInput.getSample (0, i));
    EXPECT_EQ (pimbel.processor.levels[1].load(), pimbel.processor.levels[0].load());
    EXPECT_EQ (pimbel.processor.levels[3].load(), pimbel.processor.levels[2].load());
}

TEST (PimbelProcessor, GainsRampOverTwentyFiveBlocksAndTheMetersLeaveOutTheNoise)
{
    // Two sizes show that the ramp counts blocks and not time: 25 blocks are 1600 samples at 64
    // and 12800 at 512.
    for (const auto blockSize : {64, 512})
    {
        Instance pimbel;
        quieten (pimbel);
        pimbel.set ("BlendAmount", 0.0f); // the dry signal alone: the gains are all that acts
        pimbel.prepare (blockSize);
        auto ones = signals::make (2, blockSize);
        // Set after prepare, so the gain has to ramp down from 0 dB instead of starting at its
        // target. The link also raises OutGain to 6, which does not matter here because only the
        // input meter is read.
        setPlain (pimbel, "InGain", -6.0f); // the input meter reads after the input gain
        // -6 dB is a factor of about 0.501, so the meter should settle near 0.25 for a constant
        // input of 0.5.
        const auto target = std::pow (10.0f, -6.0f / 20.0f);
        for (int b = 1; b <= 26; ++b)
        {
            // The previous run has overwritten the buffer, so the constant is written again before
            // each block.
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 0.5f, blockSize);
            pimbel.run (ones, blockSize);
            // One block before the end the level must still be measurably above the target, or the
            // ramp would be too short. From block 25 on it must have arrived and stay there.
            if (b == 24)
            {
                EXPECT_GT (pimbel.processor.levels[0].load(), 0.5f * target + 1.0e-4f) << blockSize;
            }
            if (b >= 25)
            {
                EXPECT_NEAR (pimbel.processor.levels[0].load(), 0.5f * target, 1.0e-5f) << blockSize << " block " << b;
            }
        }
    }

    // Loud noise, silent input: the output meter reads silence, the output does not.
    Instance noisy;
    quieten (noisy);
    noisy.set ("Bypass", 0.0f);
    setPlain (noisy, "NoiseAmount", -4.0f);
    noisy.set ("BlendAmount", 1.0f);
    noisy.prepare();
    // The buffer goes in silent and comes out holding the noise, which is why the RMS check below
    // reads the same variable.
    auto silence = signals::make (2, 8 * block);
    noisy.run (silence);
    EXPECT_EQ (noisy.processor.levels[2].load(), 0.0f);
    EXPECT_GT (signals::rms (silence, 0), 1.0e-3f);

    // The tail: the impulse response, and the echoes falling by 60 dB.
    Instance standard;
    EXPECT_GT (standard.processor.getTailLengthSeconds(), 2.5);
    // quieten has switched off reverb and echo, the two things that make the tail.
    EXPECT_DOUBLE_EQ (noisy.processor.getTailLengthSeconds(), 0.0) << "no reverb, no echo";
}

TEST (PimbelProcessor, NothingAllocatesOnTheAudioThreadWhileEveryParameterMoves)
{
    Instance pimbel;
    pimbel.set ("EchoMode", 0.0f);
    pimbel.prepare();
    auto buffer = signals::make (2, block);
    for (int i = 0; i < 20; ++i) // the DSP thread publishes the mode
    {
        signals::noise (buffer, i, 0.3f);
        pimbel.run (buffer);
    }
    // Lets messages left over from preparing and the first blocks run before any allocation is
    // counted.
    pumpMessages (120);

    const auto ids = allParameterIds (pimbel.processor);
    // A fixed seed repeats the same parameter moves on every run, so a round that fails can be
    // reproduced.
    juce::Random random (3);
    for (int round = 0; round < 40; ++round)
    {
        signals::noise (buffer, round, 0.3f);
        for (const auto& id : ids) // the gain link and the echo-mode listener run here, before the block
            pimbel.parameter (id).setValueNotifyingHost (random.nextFloat());
        // Created after the parameters have moved, so only the audio block that follows is
        // counted.
        AllocationGuard guard;
        pimbel.run (buffer);
        ASSERT_EQ (guard.allocations(), 0u) << "round " << round;
    }
    EXPECT_TRUE (signals::allFinite (buffer));
}

// The flags state the same rule as the bus layout test: mono to mono and stereo to stereo are
// taken, mixed pairs are not.
TEST (PimbelProcessor, EveryAudioShapeIsHandled)
{
    Instance pimbel;
    pimbel.prepare();
    expectEveryAudioShapeIsHandled (pimbel.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
}

TEST (PimbelResponses, AreBuiltByPrepareSoTheFirstBlockIsConvolvedInRealTimeAndOffline)
{
    // A new instance's responses (its reverb) are decoded and built before its first block,
    // and an offline render is the same on every run.
    const orvane::test::ConvolvingProduct product{
        [] { return std::make_unique<pimbel::PimbelAudioProcessor>(); },
        [] (juce::AudioProcessor& processor)
        {
            // The cast holds because the factory above makes exactly this processor type. The
            // engine is handed over by address, so it belongs to the processor and is usable only
            // while that lives.
            return orvane::test::ResponseEngines{&static_cast<pimbel::PimbelAudioProcessor&> (processor).dsp->convolution};
        },
        1};
    // Each check answers with a String compared with a default one, so a failure prints the text
    // it returned.
    EXPECT_EQ (orvane::test::checkResponsesReadyBeforeAudio (product), juce::String());
    // A response file that never opens costs an offline render one wait, not one a block.
    EXPECT_EQ (orvane::test::checkANeverOpeningResponseCostsOneWaitPerRender (product), juce::String());
    // And an export from scratch one wait, its prepare's, not another in its first block.
    EXPECT_EQ (orvane::test::checkAnExportFromScratchWaitsOnce (product), juce::String());
}

// Leaves the moves, the loads and the timing to the shared check, which builds its own processors
// from the Instance type.
TEST (PimbelProcessor, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    orvane::test::expectParameterChangesNeverStallTheAudio<Instance>();
}
