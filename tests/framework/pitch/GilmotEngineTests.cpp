/*
 * Tests the gilmot tuner from its parameters to its audio. Some tests set parameters or tracker
 * fields directly and read the resulting note mask, sizes, voices or target note. Others send
 * tones, noise or impulses through the mono or stereo driver and measure pitch or delay at the
 * output. The audio path runs from the tracker through the choice of a target note to a shifter
 * selected by the mode: 0 is the plain one, 1 the formant one and 2 the harmony one. The engine
 * keeps its tracking and note history between calls, so most cases build a new one.
 */
#include "framework/effects/pitch/Tuner.h"
#include "tests/framework/pitch/PitchTestSupport.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <memory>

using namespace orvane;
using namespace orvane::gilmot;
using namespace orvane::test;
using namespace orvane::test::pitch;

namespace
{
/** An engine at the given rate with the vibrato off (so the corrected pitch holds still). */
std::unique_ptr<tuner> makeEngine (float sampleRate, int mode)
{
    auto engine = std::make_unique<tuner>();
    engine->setSampleRate (sampleRate);
    engine->setParameter (tuner::Param::vib, 0.0f);
    engine->setParameter (tuner::Param::mode, static_cast<float> (mode));
    return engine;
}

/** Runs a mono signal through the engine in one call, checking that nothing is allocated. */
std::vector<float> runMono (tuner& engine, const std::vector<float>& input)
{
    // The output is allocated before the guard exists, so the count covers the engine's work
    // alone.
    std::vector<float> output (input.size());
    AllocationGuard guard;
    processGilmotMono (engine, input.data(), output.data(), static_cast<int> (input.size()));
    EXPECT_EQ (guard.allocations(), 0u);
    return output;
}

/** Runs one analysis with the tracker reporting the given note (as if it had just accepted it)
    and returns the chosen target note. */
int targetFor (tuner& engine, float trackedNote)
{
    // Fills in by hand what the tracker would have left behind. The frequency must agree with the
    // note: 57 gives 440 * 2^(-1) = 220 Hz. Previous note and smoothed pitch are left as they are,
    // so successive calls on one engine behave like successive analyses.
    engine.tracker.valid = true;
    engine.tracker.records[2].confidence = 100.0f; // keeps the held estimate valid through the decision
    engine.tracker.note = trackedNote;
    engine.tracker.frequency = 440.0f * std::exp2 ((trackedNote - 69.0f) / 12.0f);
    // Marks the faked estimate as a new analysis for updatePitch, which may also rewrite
    // tracker.note; the octave test reads that field afterwards.
    engine.analysisFresh = true;
    engine.updatePitch (0);
    return engine.targetNote;
}

int scaleMask (tuner& engine, int scale, int map = 4095)
{
    // The map is set on each call, by default to all twelve notes, so a map from an earlier call
    // does not linger. Scale 13 is the one that takes its mask from it.
    engine.setParameter (tuner::Param::map, static_cast<float> (map));
    engine.setParameter (tuner::Param::scale, static_cast<float> (scale));
    return engine.noteMask;
}
} // namespace

TEST (GilmotEngine, ParametersAreClampedStoredAndAppliedAsTheTableSays)
{
    tuner engine;

    // Bit n of the mask stands for the note n semitones above C. 0x55A has bits 1, 3, 4, 6, 8 and
    // 10 set, and 0x91 further down has bits 0, 4 and 7: C, E and G.
    EXPECT_EQ (engine.noteMask, 0x55A) << "scale 0: C sharp, D sharp, E, F sharp, G sharp, A sharp";
    EXPECT_EQ (scaleMask (engine, 1), 0xAB5) << "scale 1 is C major";
    EXPECT_EQ (scaleMask (engine, 10), 0xB56) << "scale 10 is A major";
    EXPECT_EQ (scaleMask (engine, 13, 0x91), 0x91) << "scale 13 uses the map";
    EXPECT_EQ (scaleMask (engine, 13, 0), 4095) << "a map of 0 means every note";
    // The replacement is stored too: after a map of 0 the engine holds 4095 rather than the 0 it
    // was given.
    EXPECT_EQ (engine.mapValue, 4095);

    // setParameter returns the value it stored, after clamping, so the caller learns what became
    // of -5. An index outside the table returns 0.
    EXPECT_FLOAT_EQ (engine.setParameter (tuner::Param::clamp, -5.0f), 0.0f);
    EXPECT_FLOAT_EQ (engine.params[tuner::Param::clamp], 0.0f);
    EXPECT_FLOAT_EQ (engine.setParameter (38, 1.0f), 0.0f) << "index 38 is ignored";
    EXPECT_FLOAT_EQ (engine.setParameter (-1, 1.0f), 0.0f);

    // Two limits apply in turn: the parameter keeps 180, while the tracker receives no more than
    // 150. Reading the parameter back therefore does not tell what the tracker uses.
    EXPECT_FLOAT_EQ (engine.setParameter (tuner::Param::fmin, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ (engine.tracker.fmin, 150.0f) << "the tracker's lower bound stops at 150 Hz";

    // 466.16376 Hz is 440 * 2^(1/12), so the reference has moved by exactly one semitone.
    EXPECT_FLOAT_EQ (engine.setParameter (tuner::Param::tune, 466.16376f), 466.16376f);
    EXPECT_NEAR (engine.referenceOffset, 1.0f, 1.0e-5f);
}

TEST (GilmotEngine, SizesFollowTheSampleRate)
{
    tuner engine;
    engine.setSampleRate (44100.0f);
    EXPECT_EQ (engine.plainShifter.getGrainSize(), 1024);
    EXPECT_EQ (engine.plainShifter.getHop(), 256);
    EXPECT_EQ (engine.tracker.decimation, 2);
    // 44100 Hz decimated by 2 is 22050 Hz, and 22050 / 1000 Hz gives the shortest lag of 22.
    // maxLag is one past the last lag searched, hence the - 1 below.
    EXPECT_EQ (engine.tracker.minLag, 22) << "fmin 40 Hz and fmax 1000 Hz search lags 22..502 of 22050 Hz";
    EXPECT_EQ (engine.tracker.maxLag - 1, 502);

    // The same engine is resized up and then down, so sizes left over from the previous rate would
    // show.
    engine.setSampleRate (96000.0f);
    EXPECT_EQ (engine.plainShifter.getGrainSize(), 2048);
    EXPECT_EQ (engine.tracker.decimation, 4);

    engine.setSampleRate (8000.0f);
    EXPECT_EQ (engine.plainShifter.getGrainSize(), 512);
    EXPECT_EQ (engine.tracker.decimation, 1);
}

TEST (GilmotEngine, DetectsSineAndHarmonicTonesWithinThreeCents)
{
    // The refined lag is a parabola through three points of the smoothed difference function;
    // a steady tone lands well within 3 cents at any of these rates.
    struct Case
    {
        float rate;
        double frequency;
        bool harmonic;
    };
    for (const auto c : {Case{44100.0f, 82.0, false}, Case{44100.0f, 220.0, false}, Case{44100.0f, 880.0, false},
                         Case{48000.0f, 110.0, true}, Case{48000.0f, 440.0, false}, Case{48000.0f, 700.0, true},
                         Case{96000.0f, 146.8, true}, Case{96000.0f, 523.25, false}})
    {
        auto engine = makeEngine (c.rate, 1);
        const auto tone = c.harmonic ? harmonicTone (c.frequency, c.rate, static_cast<int> (c.rate))
                                     : sineTone (c.frequency, c.rate, static_cast<int> (c.rate));
        runMono (*engine, tone);

        EXPECT_TRUE (engine->voiced) << c.frequency << " Hz at " << c.rate;
        EXPECT_NEAR (cents (engine->frequencyPublished.load(), c.frequency), 0.0, 3.0)
            << c.frequency << " Hz at " << c.rate;
        // inPeriod counts samples at the full rate, even where the tracker works on a decimated
        // signal: 146.8 Hz at 96000 Hz is about 654 samples. Its tolerance of 1 % is much wider
        // than the 3 cents asked of the published frequency.
        EXPECT_NEAR (engine->inPeriod, c.rate / c.frequency, 0.01 * c.rate / c.frequency);
    }
}

TEST (GilmotEngine, SilenceAndNoiseAreUnvoiced)
{
    auto engine = makeEngine (48000.0f, 1);
    runMono (*engine, std::vector<float> (48000, 0.0f));
    EXPECT_FALSE (engine->voiced);
    // -1 is published when there is no pitch, so readers must check for it before using the value
    // as a frequency.
    EXPECT_FLOAT_EQ (engine->frequencyPublished.load(), -1.0f);

    std::vector<float> noise (48000);
    juce::Random random (5);
    for (auto& x : noise)
        x = random.nextFloat() - 0.5f;
    // The engine is deliberately not renewed, so the noise follows a second of silence. A ratio of
    // 1 means that unvoiced input is not shifted.
    runMono (*engine, noise);
    EXPECT_FALSE (engine->voiced);
    EXPECT_FLOAT_EQ (engine->ratio, 1.0f);
}

TEST (GilmotEngine, CorrectsAToneBetweenTwoNotesOntoTheNearestAllowedNote)
{
    struct Case
    {
        int scale;
        int map;
        double inputNote;
        double expectedNote;
        const char* what;
    };
    // The distances decide. 69.3 is 0.7 below A sharp and 1.3 above G sharp, so it goes up to 70.
    // With E alone allowed, 57.45 is 5.45 above E3 but 6.55 below E4, so it drops to 52.
    for (const auto c : {Case{1, 4095, 69.4, 69.0, "C major: A4 + 40 cents goes down to A4"},
                         Case{1, 4095, 71.6, 72.0, "C major: B4 + 60 cents goes up to C5"},
                         Case{0, 4095, 69.3, 70.0, "default mask: A is not allowed, A sharp is nearer than G sharp"},
                         Case{13, 0x010, 57.45, 52.0, "map with E only: A3 - 55 cents lands on E3"},
                         Case{13, 4095, 64.45, 64.0, "chromatic: E4 + 45 cents goes to E4"}})
    {
        for (const int mode : {0, 1})
        {
            auto engine = makeEngine (44100.0f, mode);
            scaleMask (*engine, c.scale, c.map);
            const auto tone = sineTone (noteFrequency (c.inputNote), 44100.0, 44100 * 2);
            const auto output = runMono (*engine, tone);

            // The first of the two seconds is left for detection and for the shifter to settle;
            // half a second after it is measured.
            const double measured = estimateFrequency (output.data() + 44100, 22050, 44100.0);
            EXPECT_NEAR (cents (measured, noteFrequency (c.expectedNote)), 0.0, 5.0) << c.what << ", mode " << mode;
            // The decision is checked apart from the sound, which shows whether a wrong pitch
            // comes from the choice of note or from the shifter.
            EXPECT_EQ (engine->targetNote, static_cast<int> (c.expectedNote)) << c.what << ", mode " << mode;
        }
    }
}

TEST (GilmotEngine, TargetNoteLogicHoldsTiesAndFoldsOctaveJumps)
{
    {
        tuner engine; // default mask 0x55A, previous target 60
        // Without the hold the answer would be 61, which is allowed and just 0.6 away.
        EXPECT_EQ (targetFor (engine, 60.4f), 60) << "held at 60 within the hysteresis, although 60 is not allowed";
    }
    {
        tuner engine;
        scaleMask (engine, 13, (1 << 0) | (1 << 4)); // C and E
        engine.setParameter (tuner::Param::clamp, 0.0f);
        EXPECT_EQ (targetFor (engine, 51.0f), 52) << "D sharp 3 is nearer to E3";
        // Clears what the previous call left behind. Otherwise the held target 52 and the smoothed
        // pitch could influence the choice, and the tie between 60 and 64, each 2 semitones away,
        // would not be tested by itself.
        engine.previousNote = -1.0f;
        engine.smoothedPitch = 0.0f;
        EXPECT_EQ (targetFor (engine, 62.0f), 60) << "D4 lies halfway between C4 and E4: the lower wins";
    }
    {
        tuner engine;
        targetFor (engine, 57.0f);
        // Each call sets the tracker to 69 again, and updatePitch is expected to put it back to
        // 57, twelve semitones lower. The calls have to follow one another on one engine, since
        // the 50th is accepted because of the 49 before it.
        for (int analysis = 1; analysis <= 49; ++analysis)
        {
            targetFor (engine, 69.0f);
            EXPECT_FLOAT_EQ (engine.tracker.note, 57.0f) << "analysis " << analysis << " folds the octave back";
        }
        targetFor (engine, 69.0f);
        EXPECT_FLOAT_EQ (engine.tracker.note, 69.0f) << "the 50th analysis in a row accepts the jump";
    }
}

TEST (GilmotEngine, UnvoicedInputPassesThePlainAndFormantShiftersAsAFixedDelay)
{
    // Unvoiced, both shifters read at ratio 1 with windows that sum to one. The plain shifter's
    // grains start at the end of every other 128-sample chunk and read from 16 samples before that
    // chunk's first input; the formant shifter's grains are placed one 256-sample period apart.
    // Either way the kernel adds 8 samples.
    struct Case
    {
        int mode;
        int delay;
    };
    for (const auto c : {Case{0, 128 + 16 + 8}, Case{1, 256 + 8}})
    {
        // The grain size differs between these two rates, yet the delay in samples must stay the
        // same.
        for (const float rate : {44100.0f, 96000.0f})
        {
            auto engine = makeEngine (rate, c.mode);
            std::vector<float> input (40000, 0.0f);
            // The spacing of 2311 is 7 more than a multiple of both 128 and 256, so each impulse
            // lands 7 samples later within its chunk or grain period than the one before. The last
            // one, at 37354, still comes out well before sample 40000.
            for (int k = 0; k < 15; ++k)
                input[(size_t)(5000 + k * 2311)] = 0.8f;
            const auto output = runMono (*engine, input);

            for (int k = 0; k < 15; ++k)
            {
                const auto at = (size_t)(5000 + k * 2311 + c.delay);
                EXPECT_NEAR (output[at], 0.8f, 1.0e-4f) << "mode " << c.mode << ", impulse " << k << " at " << rate;
                // The neighbours must stay below 0.16. A delay that was off by a fraction of a
                // sample would spread the impulse into them.
                EXPECT_LT (std::abs (output[at - 1]), 0.8f * 0.2f);
                EXPECT_LT (std::abs (output[at + 1]), 0.8f * 0.2f);
            }
            EXPECT_FALSE (engine->voiced);
        }
    }
}

TEST (GilmotEngine, HarmonyVoicePlaysItsKeyOrItsIntervalBelowTheCorrectedNote)
{
    struct Case
    {
        bool fixed;
        double expectedNote;
        const char* what;
    };
    for (const auto c :
         {Case{true, 64.0, "fixed key E4"}, Case{false, 48.0, "A3 - 8 = C sharp 3, lowered to C3 in C major"}})
    {
        // Mode 2 selects the harmony shifter, and solo leaves the harmony voice alone in the
        // output; with the corrected voice mixed in, the pitch estimate would not be clear.
        auto engine = makeEngine (48000.0f, 2);
        scaleMask (*engine, 1);
        engine->setParameter (tuner::Param::harmonySolo, 1.0f);
        engine->setParameter (tuner::Param::voiceBase + tuner::Param::voiceFixed, c.fixed ? 1.0f : 0.0f);
        engine->setParameter (tuner::Param::voiceBase + tuner::Param::voiceKey, 64.0f);
        engine->setParameter (tuner::Param::voiceBase + tuner::Param::voiceStep, -8.0f);

        // 220 Hz is note 57, which C major already contains, so the corrected note stays 57. The
        // interval then gives 57 - 8 = 49, and as that is not in the scale the voice plays 48.
        const auto output = runMono (*engine, sineTone (220.0, 48000.0, 48000 * 2));
        const double measured = estimateFrequency (output.data() + 48000, 24000, 48000.0);
        EXPECT_NEAR (cents (measured, noteFrequency (c.expectedNote)), 0.0, 5.0) << c.what;
    }
}

TEST (GilmotEngine, MidiSettingTwoHoldsTheVoiceParameters)
{
    tuner engine;
    engine.setParameter (tuner::Param::voiceBase + tuner::Param::voiceGlide, 0.5f);
    engine.setParameter (tuner::Param::midi, 2.0f);
    // MIDI setting 2 brings in all four voices, silent and with fixed keys. The glide was set for
    // the first voice only, yet each of the four is expected to have the coefficient 0.25.
    EXPECT_EQ (engine.harmonyShifter.voiceCount, 4);
    for (const auto& voice : engine.harmonyShifter.voices)
    {
        EXPECT_FLOAT_EQ (voice.gain, 0.0f);
        EXPECT_EQ (voice.fixed, 1);
        EXPECT_FLOAT_EQ (voice.glideCoefficient, 0.25f);
    }

    // The return value confirms storage and not effect: 6 comes back although the voice stays
    // silent until the MIDI setting changes.
    EXPECT_FLOAT_EQ (engine.setParameter (tuner::Param::voiceBase + tuner::Param::voiceGain, 6.0f), 6.0f);
    EXPECT_FLOAT_EQ (engine.harmonyShifter.voices[0].gain, 0.0f) << "stored, not applied";

    engine.setParameter (tuner::Param::midi, 0.0f);
    // The gain parameter is in decibels: 10^(6 / 20) = 1.995.
    EXPECT_NEAR (engine.harmonyShifter.voices[0].gain, 1.995f, 0.001f) << "back to the stored values";
    EXPECT_EQ (engine.harmonyShifter.voiceCount, 1);
}

TEST (GilmotEngine, StereoDriverShiftsBothChannelsIdentically)
{
    auto engine = makeEngine (48000.0f, 1);
    scaleMask (*engine, 1);
    auto left = sineTone (noteFrequency (69.4), 48000.0, 48000);
    auto right = left;
    AllocationGuard guard;
    // Input and output are the same buffers here, so the driver must have read a sample before it
    // writes over it.
    processGilmotStereo (*engine, left.data(), right.data(), left.data(), right.data(), static_cast<int> (left.size()));
    EXPECT_EQ (guard.allocations(), 0u);

    // Exact equality, not a tolerance: equal inputs have to take the same ratio and the same grain
    // positions in both channels.
    EXPECT_EQ (left, right);
    EXPECT_NEAR (cents (estimateFrequency (left.data() + 24000, 12000, 48000.0), 440.0), 0.0, 5.0);
}

TEST (GilmotEngine, KernelSumsAreBitIdenticalToTheScalarLaneForm)
{
    // The former per-tap form of the grain read: four partial sums over taps j, j + 4, j + 8, j + 12,
    // added as (0 + 1) + (2 + 3).
    auto reference = [] (const float* src, const float* taps)
    {
        // Lane n collects the taps n, n + 4, n + 8 and n + 12. Keeping the lanes apart until the
        // end matters, because one running sum would round differently.
        float sum[4] = {};
        for (int k = 0; k < sinctable::taps; k += 4)
            for (int lane = 0; lane < 4; ++lane)
                sum[lane] += src[k + lane] * taps[k + lane];
        return (sum[0] + sum[1]) + (sum[2] + sum[3]);
    };

    const auto& kernel = sinctable::get();
    juce::Random random (7);
    const auto tone = harmonicTone (196.0, 48000.0, 4096);
    std::vector<float> noise (4096), silence (4096, 0.0f), tiny (4096);
    for (size_t i = 0; i < noise.size(); ++i)
    {
        noise[i] = 2.0f * random.nextFloat() - 1.0f;
        // These values are below the range of normal floats, so a difference in how the two forms
        // treat denormals would show in the bits.
        tiny[i] = 1.0e-39f * (2.0f * random.nextFloat() - 1.0f); // denormal input
    }

    int compared = 0;
    for (const std::vector<float>* signal :
         std::initializer_list<const std::vector<float>*>{&tone, &noise, &silence, &tiny})
        for (int row = 0; row < sinctable::rows; ++row)
            for (int offset : {0, 1, 3, 1001, 4096 - 16})
            {
                // The largest offset, 4080, is the last one from which 16 samples can still be
                // read. The odd offsets also cover unaligned reads.
                const float* left = signal->data() + offset;
                // The right channel starts elsewhere, for example at 5 when the left starts at 0
                // and at 12 when it starts at 1. Swapped or mixed channels would therefore show in
                // the comparison.
                const float* right = signal->data() + (offset * 7 + 5) % (4096 - 16);
                const float* taps = kernel.row (row);
                float stereoLeft = 0.0f, stereoRight = 0.0f;
                kerneldotstereo (left, right, taps, stereoLeft, stereoRight);
                const float mono = kerneldot (left, taps);
                const float expectedLeft = reference (left, taps), expectedRight = reference (right, taps);
                // The mono form is held to the left reference, which ties it to the stereo form's
                // left result as well.
                ASSERT_EQ (std::memcmp (&mono, &expectedLeft, sizeof (float)), 0)
                    << "row " << row << " offset " << offset;
                ASSERT_EQ (std::memcmp (&stereoLeft, &expectedLeft, sizeof (float)), 0) << "row " << row;
                ASSERT_EQ (std::memcmp (&stereoRight, &expectedRight, sizeof (float)), 0) << "row " << row;
                ++compared;
            }
    // Guards against loops that end early or do not run: four signals, every kernel row and five
    // offsets must have been compared.
    EXPECT_EQ (compared, 4 * sinctable::rows * 5);
}
