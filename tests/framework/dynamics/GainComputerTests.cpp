/*
 * Feeds known signals through the level followers, gain computers, key filter and fast maths of
 * the dynamics effects and compares the results with closed formulas or a slower reference. The
 * early tests hold a constant level until the envelopes settle and check the resulting gain
 * against hand-worked decibels. The later ones run a reference beside the processor, sample by
 * sample or through a second instance, and carry its state from block to block, so both sides must
 * see the same samples in the same order. Processing is in place, so inputs are refilled and
 * expected values computed or copied before a process call overwrites them.
 */
#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/effects/dynamics/KeyFilter.h"
#include "framework/effects/dynamics/LevelFollower.h"
#include "framework/effects/dynamics/SidechainCompressor.h"
#include "framework/effects/dynamics/SidechainNoiseGate.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane::dynamics;

namespace
{
/** Level (dB) of the main signal after compressing a constant of the given level keyed by itself. */
float compressedLevelDb (SidechainCompressor& compressor, float inputDb)
{
    // The level is a constant rather than a tone, so the envelope settles on x itself and the
    // output divided by x is exactly the static gain.
    const auto x = juce::Decibels::decibelsToGain (inputDb);
    juce::AudioBuffer<float> buffer (1, 4096);
    float last = 0.0f;
    // The buffer is refilled on each pass because the compressor has overwritten it, while the
    // envelope carries on. The four passes make 16384 samples, about 341 ms at 48 kHz, and only
    // the very last sample is read.
    for (int pass = 0; pass < 4; ++pass)
    {
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), x, 4096);
        juce::dsp::AudioBlock<float> block (buffer);
        compressor.process (block, block);
        last = buffer.getSample (0, 4095);
    }
    // The floor of -300 dB replaces the library's default of -100 dB, so a very strong reduction
    // would still read as its own level instead of being clamped.
    return juce::Decibels::gainToDecibels (last, -300.0f);
}
} // namespace

// Readings are floored at -100 dB, and the change is the level after minus the level before, so a
// reduction comes out negative.
TEST (GainReadOut, LevelRuleAndChannelRules)
{
    EXPECT_EQ (levelDb (0.0), -100.0f);
    // 1e-9 would be -180 dB without the floor.
    EXPECT_EQ (levelDb (1.0e-9), -100.0f);
    EXPECT_NEAR (levelDb (0.5), -6.0206f, 1e-4f);

    // Channel 0 is the same in both buffers, so only channel 1 can show a change: 0.5 is -6.02 dB,
    // 0.05 is -26.02 dB, and the difference is -20 dB.
    juce::AudioBuffer<float> quiet (2, 64), loud (2, 64);
    quiet.clear();
    loud.clear();
    juce::FloatVectorOperations::fill (quiet.getWritePointer (0), 0.1f, 64); // -20 dB on channel 0
    juce::FloatVectorOperations::fill (loud.getWritePointer (0), 0.1f, 64);
    juce::FloatVectorOperations::fill (quiet.getWritePointer (1), 0.05f, 64);
    juce::FloatVectorOperations::fill (loud.getWritePointer (1), 0.5f, 64);

    // The louder buffer stands for the stage's input and the quieter one for its output; swapping
    // them would turn the sign of the result.
    const auto before = ChannelLevels::measure (juce::dsp::AudioBlock<float> (loud), true);
    const auto after = ChannelLevels::measure (juce::dsp::AudioBlock<float> (quiet), true);
    EXPECT_NEAR (gainReductionBetween (before, after, true), -20.0f, 1e-3f); // channel 1 fell the most
    EXPECT_NEAR (gainReductionBetween (before, after, false), 0.0f, 1e-4f);  // channel 0 alone

    // A silent block reads no change; a block silenced by the stage reads -100 dB minus its input level.
    const auto silent = ChannelLevels::measure (juce::dsp::AudioBlock<float> (quiet).getSubBlock (0, 0), true);
    // Both readings sit at the floor, so their difference is exactly 0 and the comparison needs no
    // tolerance.
    EXPECT_EQ (gainReductionBetween (silent, silent, true), 0.0f);
    // Channel 0 went in at -20 dB, so falling to the floor reads -100 + 20 = -80 dB. Channel 1,
    // which went in at -6 dB, would have read about -94 dB, but false leaves it out.
    EXPECT_NEAR (gainReductionBetween (before, silent, false), -80.0f, 1e-3f);
}

// For the first case the input is 14 dB over the threshold, and 14 / 4 leaves 3.5 dB over, so -20
// dB becomes -16.5 dB.
TEST (SidechainCompressor, StaticCurveAboveAndBelowThreshold)
{
    struct Case
    {
        float thresholdDb, ratio, inputDb, expectedDb;
    };
    // Above the threshold: threshold + (input - threshold) / ratio. Below it: unchanged.
    const Case cases[] = {
        {-20.0f, 4.0f, -6.0f, -16.5f},  {-20.0f, 4.0f, -12.0f, -18.0f},
        {-20.0f, 4.0f, -30.0f, -30.0f}, {-10.0f, 10.0f, 0.0f, -9.0f},
        {-20.0f, 1.0f, -3.0f, -3.0f},   {-20.0f, 0.0f, -3.0f, -3.0f}, // missing ratio acts as 1
        {-40.0f, 2.0f, -20.0f, -30.0f},
    };

    // Each case gets a compressor of its own, so no envelope from a louder case can still be
    // releasing into a quieter one.
    for (const auto& c : cases)
    {
        SidechainCompressor compressor;
        compressor.prepare ({48000.0, 4096, 1});
        // With no attack time the envelope reaches the constant level at once, so the reading is
        // the static curve and not a point on the way to it.
        compressor.setAttack (0.0f);
        compressor.setRelease (50.0f);
        compressor.setThresholdDb (c.thresholdDb);
        compressor.setRatio (c.ratio);
        EXPECT_NEAR (compressedLevelDb (compressor, c.inputDb), c.expectedDb, 0.01f)
            << c.thresholdDb << " dB, " << c.ratio << ":1, input " << c.inputDb;
        // The published gain is linear and covers the stage alone, so it is compared with output
        // minus input: -16.5 + 6 = -10.5 dB in the first case.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (compressor.lastGain[0].load()), c.expectedDb - c.inputDb, 0.01f);
    }
}

// The attack is given in milliseconds, so 0.0005 is half a microsecond, short enough to count as
// no attack at all.
TEST (SidechainCompressor, AttackBelowAMicrosecondJumpsAndSilenceStaysFinite)
{
    SidechainCompressor compressor;
    compressor.prepare ({44100.0, 16, 2});
    compressor.setAttack (0.0005f);
    compressor.setThresholdDb (-250.0f); // would be a zero threshold: kept just above -200 dB
    compressor.setRatio (4.0f);

    // The only non-zero sample is the last one of the block, so the envelope is read before any
    // release can lower it and must equal 0.8 exactly. Channel 1 stays silent to show that the
    // channels keep separate envelopes.
    juce::AudioBuffer<float> buffer (2, 6);
    buffer.clear();
    buffer.setSample (0, 5, 0.8f);
    juce::dsp::AudioBlock<float> block (buffer);
    compressor.process (block, block);
    EXPECT_EQ (compressor.getEnvelope (0), 0.8f); // no attack: the envelope is the key's level at once
    EXPECT_EQ (compressor.getEnvelope (1), 0.0f);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE (std::isfinite (buffer.getSample (0, i)) && std::isfinite (buffer.getSample (1, i)));
    // The gain law uses the reciprocal of the threshold, so a threshold of 0 would bring
    // infinities and, on a silent key, NaN.
    EXPECT_GT (compressor.getThreshold(), 0.0f);
}

// The key is 14 dB over the threshold, which at 4:1 means 10.5 dB of reduction, so the main signal
// goes from -40 to -50.5 dB. Had the main signal driven the detector, it would have stayed at -40
// dB.
TEST (SidechainCompressor, KeysFromTheKeyNotTheMain)
{
    SidechainCompressor compressor;
    compressor.prepare ({48000.0, 1024, 1});
    compressor.setAttack (0.0f);
    compressor.setThresholdDb (-20.0f);
    compressor.setRatio (4.0f);

    juce::AudioBuffer<float> main (1, 1024), key (1, 1024);
    juce::FloatVectorOperations::fill (main.getWritePointer (0), 0.01f, 1024); // -40 dB, far below threshold
    juce::FloatVectorOperations::fill (key.getWritePointer (0), juce::Decibels::decibelsToGain (-6.0f), 1024);
    compressor.process (juce::dsp::AudioBlock<float> (main), juce::dsp::AudioBlock<float> (key));
    EXPECT_NEAR (juce::Decibels::gainToDecibels (main.getSample (0, 1023)), -40.0f - 10.5f, 0.01f);
}

// Below the threshold the gain is (envelope / threshold) to the power ratio - 1. A silent key with
// ratio 10 gives 0 to the power 9, which is 0, while a ratio acting as 1 gives 0 to the power 0,
// which is 1, so the gate stays open.
TEST (SidechainNoiseGate, ClosesBelowThresholdAndStaysSoundOnSilence)
{
    struct Case
    {
        float thresholdDb, ratio, keyLevel;
        bool silentOutput;
    };
    const Case cases[] = {
        {-100.0f, 10.0f, 0.0f, true}, // silence at the key with a ratio above 1: gain 0
        {-20.0f, 2.0f, 0.5f, false},  // above threshold: open
        {-100.0f, 0.0f, 0.0f, false}, // a missing ratio acts as 1: the gate never closes, never divides by 0
        {-1000.0f, 4.0f, 0.0f, true}, // threshold far below -200 dB: still a number
    };
    for (const auto& c : cases)
    {
        SidechainNoiseGate gate;
        gate.prepare ({44100.0, 512, 1});
        gate.setThresholdDb (c.thresholdDb);
        gate.setRatio (c.ratio);

        juce::AudioBuffer<float> main (1, 512), key (1, 512);
        juce::FloatVectorOperations::fill (main.getWritePointer (0), 0.3f, 512);
        juce::FloatVectorOperations::fill (key.getWritePointer (0), c.keyLevel, 512);
        // Eight passes of 512 samples give the followers about 93 ms to settle. The main signal is
        // refilled on each pass, as otherwise the gain of one pass would be applied again by the
        // next.
        for (int pass = 0; pass < 8; ++pass)
        {
            juce::FloatVectorOperations::fill (main.getWritePointer (0), 0.3f, 512);
            gate.process (juce::dsp::AudioBlock<float> (main), juce::dsp::AudioBlock<float> (key));
        }
        const auto out = main.getSample (0, 511);
        EXPECT_TRUE (std::isfinite (out)) << c.thresholdDb << " " << c.ratio;
        // A closed gate must give exactly 0 here, not just a very small value, because the key has
        // been zero from the start and the envelope has nothing to release.
        if (c.silentOutput)
            EXPECT_EQ (out, 0.0f) << c.thresholdDb << " " << c.ratio;
        else
            EXPECT_NEAR (out, 0.3f, 1e-4f) << c.thresholdDb << " " << c.ratio;
    }
}

// The input alternates between +0.5 and -0.5, so its magnitude is constant and peak and RMS are
// both 0.5. A sine would settle the two modes on different levels.
TEST (LevelFollower, PeakAndRmsModesSettleOnTheirLevels)
{
    LevelFollower peak (LevelFollower::Mode::peak), rms (LevelFollower::Mode::rms);
    peak.prepare (48000.0, 1);
    rms.prepare (48000.0, 1);
    peak.setAttack (1.0f);
    rms.setAttack (0.0f);
    rms.setRelease (50.0f);

    float p = 0.0f, r = 0.0f;
    // One second is far longer than the 1 ms attack, so what remains of the approach is below the
    // tolerance.
    for (int i = 0; i < 48000; ++i)
    {
        const auto x = (i % 2 == 0) ? 0.5f : -0.5f;
        p = peak.processSample (0, x);
        r = rms.processSample (0, x);
    }
    EXPECT_NEAR (p, 0.5f, 1e-5f);
    EXPECT_NEAR (r, 0.5f, 1e-5f);
    // The coefficient is the share of the old level kept per sample: for 1 ms at 48 kHz it is
    // exp(-0.1309), about 0.877.
    EXPECT_FLOAT_EQ (peak.coefficientFor (1.0f),
                     (float)std::exp (-juce::MathConstants<double>::twoPi * 1000.0 / 48000.0));
    // Times under 0.001 ms give a coefficient of 0, so nothing of the old level is kept and the
    // follower jumps to its input.
    EXPECT_EQ (peak.coefficientFor (0.0009f), 0.0f);
}

TEST (SidechainCompressor, MatchesTheGainLawWithTheLibrarysPower)
{
    // Per sample with std::pow, keyed by a louder copy of main (and by main itself), in blocks of
    // several lengths with a silent stretch and the threshold and ratio moved: the same output within 1e-5
    // relative.
    for (const bool selfKeyed : {false, true})
    {
        const juce::dsp::ProcessSpec spec{48000.0, 4096, 3}; // a pair of channels and one alone
        SidechainCompressor compressor;
        compressor.prepare (spec);
        compressor.setAttack (2.0f);
        compressor.setRelease (80.0f);
        compressor.setThresholdDb (-30.0f);
        compressor.setRatio (6.0f);

        // This follower has the compressor's times and is fed the same key samples, so its
        // envelope stays in step over all blocks, the silent one included. Skipping a block here
        // would shift every later comparison.
        LevelFollower reference{LevelFollower::Mode::peak};
        reference.prepare (spec.sampleRate, 3);
        reference.setAttack (2.0f);
        reference.setRelease (80.0f);
        juce::Random random (5);
        juce::AudioBuffer<float> main (3, 4096), key (3, 4096), expected (3, 4096);
        for (int block = 0; block < 8; ++block)
        {
            compressor.setThresholdDb (block < 5 ? -30.0f : -18.0f); // moved between blocks
            compressor.setRatio (block < 5 ? 6.0f : 2.5f);
            // The ratio and the threshold are read back from the compressor, so the rounding of
            // its decibel conversion does not count as an error of the gain. Ratio 6 gives an
            // exponent of about -0.833 and ratio 2.5 gives -0.6.
            const auto exponent = 1.0f / compressor.getRatio() - 1.0f;
            // Even blocks are full and odd ones have 137, 211, 285 and 359 samples, so state must
            // carry over correctly whatever the length.
            const auto n = block % 2 == 0 ? 4096 : 100 + 37 * block;
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const auto x = block == 3 ? 0.0f : (random.nextFloat() * 2.0f - 1.0f) * 0.8f;
                    main.setSample (ch, i, x);
                    key.setSample (ch, i, selfKeyed ? x : 2.0f * x);
                    // The reference has to read the key before process runs, because in the
                    // self-keyed pass the compressor writes its output over that same signal.
                    const auto env = reference.processSample (ch, key.getSample (ch, i));
                    // At the threshold the power is 1 as well, so the curve has no step there. An
                    // envelope ten times the threshold at ratio 6 gives a gain of about 0.147: 20
                    // dB over becomes 3.3 dB over.
                    const auto gain = env < compressor.getThreshold()
                                          ? 1.0f
                                          : std::pow (env / compressor.getThreshold(), exponent);
                    expected.setSample (ch, i, x * gain);
                }

            auto mainBlock = juce::dsp::AudioBlock<float> (main).getSubBlock (0, (size_t)n);
            auto keyBlock = juce::dsp::AudioBlock<float> (key).getSubBlock (0, (size_t)n);
            if (selfKeyed)
                compressor.process (mainBlock, mainBlock);
            else
                compressor.process (mainBlock, keyBlock);

            // The small absolute term gives room where the expected sample is 0 or nearly so and a
            // relative tolerance would shrink to nothing.
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_NEAR (main.getSample (ch, i), expected.getSample (ch, i),
                                 1.0e-5f * std::abs (expected.getSample (ch, i)) + 1.0e-9f)
                        << (selfKeyed ? "self-keyed" : "keyed") << ", block " << block << ", sample " << i;
            if (block != 3)
            {
                // A linear gain below 1 means reduction; the silent block is left out of this
                // check.
                EXPECT_LT (compressor.lastGain[0].load(), 1.0f) << "the gain reads as reducing";
                EXPECT_LT (compressor.lastGain[1].load(), 1.0f);
            }
        }
    }
}

// Both filters get the same settings, cutoff moves and input, and keep their states over the
// twelve blocks, so a difference in how a state is updated would build up and show.
TEST (KeyFilter, GivesJucesStateVariableFilterOutputWithinRounding)
{
    // JUCE's filter is the reference. High-pass and band-pass, on one, two and three channels (pairs and a
    // lone one), with the cutoff moved between blocks of odd lengths: on noise and silence within 2e-6 of
    // the output's peak, on a tone deep in the stop band (where both forms are rounding) within 3e-5.
    struct Case
    {
        KeyFilter::Type type;
        float resonance, toneHz, tolerance; // toneHz 0: noise with a silent block
    };
    for (const auto& c : {Case{KeyFilter::Type::highpass, 0.7071f, 0.0f, 2.0e-6f}, Case{KeyFilter::Type::bandpass, 3.0f, 0.0f, 2.0e-6f},
                          Case{KeyFilter::Type::bandpass, 0.7f, 0.0f, 2.0e-6f}, Case{KeyFilter::Type::highpass, 0.7071f, 10.0f, 3.0e-5f},
                          Case{KeyFilter::Type::bandpass, 0.7f, 10.0f, 3.0e-5f}})
    {
        for (const juce::uint32 channels : {1u, 2u, 3u})
        {
            const juce::dsp::ProcessSpec spec{48000.0, 1024, channels};
            KeyFilter ours;
            juce::dsp::StateVariableTPTFilter<float> juces;
            ours.prepare (spec);
            juces.prepare (spec);
            ours.setType (c.type);
            juces.setType (c.type == KeyFilter::Type::bandpass ? juce::dsp::StateVariableTPTFilterType::bandpass
                                                               : juce::dsp::StateVariableTPTFilterType::highpass);
            ours.setResonance (c.resonance);
            juces.setResonance (c.resonance);

            juce::Random random (9);
            juce::AudioBuffer<float> a ((int)channels, 1024), b ((int)channels, 1024);
            // The sample counter runs on across blocks, so the tone keeps its phase; restarting it
            // would put clicks at block edges, and their energy would pass the filter and hide the
            // stop-band rounding.
            int t = 0;
            float worst = 0.0f, peak = 0.0f;
            for (int block = 0; block < 12; ++block)
            {
                // The tone cases use cutoffs of 90, 130 and 170 Hz, far above the tone. The noise
                // cases sweep from 40 to 4540 Hz in steps of 900 Hz.
                const auto hz = c.toneHz > 0.0f ? 90.0f + 40.0f * (float)(block % 3) : 40.0f + 900.0f * (float)(block % 6);
                ours.setCutoffFrequency (hz);
                juces.setCutoffFrequency (hz);
                const auto n = block % 2 == 0 ? 1024 : 300 + block;
                // The factor 0.00130899694 is 2 pi times 10 / 48000, the phase step of 10 Hz at
                // this sample rate. It is written out rather than derived from toneHz, so the two
                // must be changed together. Channels 1 and 2 run at 11 and 12 Hz, so swapped
                // channels would be noticed.
                for (int i = 0; i < n; ++i, ++t)
                    for (int ch = 0; ch < (int)channels; ++ch)
                        a.setSample (ch, i, c.toneHz > 0.0f ? 0.5f * std::sin (0.00130899694f * (float)t * (1.0f + 0.1f * (float)ch))
                                            : block == 3 ? 0.0f : random.nextFloat() * 2.0f - 1.0f);
                // The copy is taken before either filter runs, since both work in place.
                b.makeCopyOf (a);
                ours.process (juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t)n));
                auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t)n);
                juces.process (juce::dsp::ProcessContextReplacing<float> (blockB));
                for (int ch = 0; ch < (int)channels; ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        // The error is judged against the peak of the whole run, because single
                        // samples near zero would make a per-sample relative error meaningless.
                        worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
                        peak = std::max (peak, std::abs (b.getSample (ch, i)));
                        if (block == 3 && c.toneHz == 0.0f)
                        {
                            ASSERT_LT (std::abs (a.getSample (ch, i)), 1.0f) << "the silent block rings down, finite";
                        }
                    }
            }
            // Without a real output the next check would compare 0 with 0 and pass.
            EXPECT_GT (peak, 0.0f);
            EXPECT_LE (worst, c.tolerance * peak) << "resonance " << c.resonance << ", tone " << c.toneHz << ", "
                                                  << channels << " channels: " << worst / peak;
        }
    }
}

// These functions replace the library's in the gain laws, so their error bounds limit how closely
// the gain computers can match std::pow.
TEST (FastMath, Log2Exp2AndTheirPowerAgreeWithTheLibrary)
{
    using namespace orvane::fastmath;

    float worstLog = 0.0f;
    // The step is a factor, so the points are spread evenly over 75 decades. The error is relative
    // where the logarithm exceeds 1 in size and absolute near x = 1, where the logarithm passes
    // through 0 and a relative error would blow up.
    for (float x = 1.0e-37f; x < 1.0e38f; x *= 1.00037f)
        worstLog = std::max (worstLog, (float)(std::abs (fastLog2 (x) - std::log2 ((double)x)) / std::max (std::abs (std::log2 ((double)x)), 1.0)));
    EXPECT_LT (worstLog, 1.5e-7f) << "error of the base-2 logarithm (relative, absolute below 1)";
    EXPECT_EQ (fastLog2 (1.0f), 0.0f);
    EXPECT_EQ (fastLog2 (0.25f), -2.0f);
    // Zero gives NaN here, whereas std::log2 gives minus infinity, so a caller has to deal with a
    // zero level itself.
    for (const auto bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_TRUE (std::isnan (fastLog2 (bad))) << bad;

    float worstExp = 0.0f;
    for (float x = -126.0f; x < 127.0f; x += 0.000731f)
        worstExp = std::max (worstExp, (float)std::abs (fastExp2 (x) / std::exp2 ((double)x) - 1.0));
    EXPECT_LT (worstExp, 2.5e-7f) << "relative error of 2^x";
    EXPECT_EQ (fastExp2 (0.0f), 1.0f);
    // Exponents below -126 are held at 2^-126, the smallest normal float, so the result reaches
    // neither 0 nor the denormal range.
    EXPECT_EQ (fastExp2 (-1000.0f), std::exp2 (-126.0f));
    EXPECT_TRUE (std::isnan (fastExp2 (std::numeric_limits<float>::quiet_NaN())));

    // The compressors' gain law: x = level / threshold >= 1, p = 1 / ratio - 1, up to 200 dB over.
    float worstNear = 0.0f, worstFar = 0.0f;
    // The exponents correspond to ratios from 1000:1 (-0.999) down to about 1.05:1 (-0.05), with
    // 4:1 at -0.75. The upper end of x, 1e10, is the 200 dB.
    for (const auto p : {-0.999f, -0.75f, -0.5f, -0.3333333f, -0.05f})
        for (float x = 1.0f; x < 1.0e10f; x *= 1.00113f)
        {
            const auto exact = std::pow ((double)x, (double)p);
            const auto error = (float)std::abs (fastPowLog2 (x, p) / exact - 1.0);
            // The product is the gain change in powers of two, about 6.02 dB each, so 8 is 48 dB.
            // An error in the exponent of 2 becomes a relative error of the result and grows with
            // the size of that exponent, hence two bounds.
            auto& worst = std::abs (p * std::log2 (x)) < 8.0f ? worstNear : worstFar;
            worst = std::max (worst, error);
        }
    EXPECT_LT (worstNear, 7.0e-7f) << "relative error of the power up to 48 dB of gain change";
    EXPECT_LT (worstFar, 3.0e-6f) << "relative error of the power beyond";
}

// Equality is exact because both ways must do the same arithmetic in the same order; a tolerance
// would hide a rounding difference that feeds back through the state.
TEST (LevelFollower, PairedChannelsGiveTheSingleStepsLevelsBitForBit)
{
    // followPair (two lanes of one vector, the coefficient chosen by mask) against step per channel, in
    // both modes, for a pair and a lone channel, on noise, bursts, silence and with the times changed.
    for (const auto mode : {LevelFollower::Mode::peak, LevelFollower::Mode::rms})
    {
        LevelFollower paired (mode), single (mode);
        paired.prepare (48000.0, 3);
        single.prepare (48000.0, 3);
        juce::Random random (21);
        std::vector<float> in[3], out[3], scratch (333);
        for (int run = 0; run < 9; ++run)
        {
            // Every third run has no attack, which tests the jump; the others use 0.3 to 2.4 ms.
            // The new times apply to levels left by the previous run.
            const auto attack = run % 3 == 0 ? 0.0f : 0.3f * (float)run, release = 5.0f + 40.0f * (float)run;
            for (auto* f : {&paired, &single})
            {
                f->setAttack (attack);
                f->setRelease (release);
            }
            const auto n = (size_t)(run % 2 == 0 ? 333 : 17 + run);
            for (int ch = 0; ch < 3; ++ch)
            {
                in[ch].resize (n);
                out[ch].resize (n);
                // Odd runs are 60 dB quieter than even ones, so the followers alternate between
                // rising and long releases, and run 4 lets them fall on pure silence.
                for (auto& x : in[ch])
                    x = run == 4 ? 0.0f : (random.nextFloat() * 2.0f - 1.0f) * (run % 2 == 0 ? 1.0f : 1.0e-3f);
            }
            paired.followPair (0, 1, in[0].data(), in[1].data(), out[0].data(), out[1].data(), n);
            // A lone channel is passed as both halves of the pair, and the duplicate output goes
            // to scratch, which must hold the longest run of 333 samples.
            paired.followPair (2, 2, in[2].data(), in[2].data(), out[2].data(), scratch.data(), n);
            for (int ch = 0; ch < 3; ++ch)
            {
                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ (out[ch][i], single.processSample (ch, in[ch][i])) << "run " << run << ", channel " << ch << ", sample " << i;
                // The stored state is compared too, as the next run starts from it.
                ASSERT_EQ (paired.getState (ch), single.getState (ch));
            }
        }
    }
}

TEST (SidechainNoiseGate, MatchesThePerSampleGateWithTheLibrarysPower)
{
    // The first form of the gate (per sample, both followers, std::pow) is the reference: keyed by a
    // louder copy of main and by main itself, a pair and a lone channel, bursts above the threshold,
    // stretches below it, silence, the threshold and ratio moved between blocks of odd lengths. Within
    // 2e-6 relative (the gate law's power, its error grown by exponents up to 9) down to 120 dB of
    // reduction, 4e-6 deeper, 1e-30 absolute for the gains that underflow.
    for (const bool selfKeyed : {false, true})
    {
        const juce::dsp::ProcessSpec spec{48000.0, 4096, 3};
        SidechainNoiseGate gate;
        gate.prepare (spec);
        gate.setAttack (1.0f);
        gate.setRelease (60.0f);

        LevelFollower rms{LevelFollower::Mode::rms}, envelope{LevelFollower::Mode::peak};
        rms.prepare (spec.sampleRate, 3);
        envelope.prepare (spec.sampleRate, 3);
        rms.setAttack (0.0f);
        rms.setRelease (50.0f);
        envelope.setAttack (1.0f);
        envelope.setRelease (60.0f);

        juce::Random random (8);
        // The gains are kept apart from the expected output because the tolerance depends on the
        // depth of the reduction, which cannot be told from a sample that is itself near 0.
        juce::AudioBuffer<float> main (3, 4096), key (3, 4096), expected (3, 4096), gains (3, 4096);
        for (int block = 0; block < 10; ++block)
        {
            const auto thresholdDb = block < 5 ? -40.0f : -28.0f;
            const auto ratio = block < 5 ? 4.0f : 10.0f;
            gate.setThresholdDb (thresholdDb);
            gate.setRatio (ratio);
            const auto threshold = gate.getThreshold();
            const auto exponent = gate.getRatio() - 1.0f;

            const auto n = block % 2 == 0 ? 4096 : 101 + 37 * block;
            // Blocks 0, 6 and 9 are loud, block 3 is silent and the rest peak 9 dB below the
            // threshold. Doubling at the key adds 6 dB, so those blocks still stay about 3 dB
            // under it and the gate has to close as the envelope releases.
            const auto level = block == 3 ? 0.0f : (block % 3 == 0 ? 0.5f : juce::Decibels::decibelsToGain (thresholdDb - 9.0f));
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const auto x = (random.nextFloat() * 2.0f - 1.0f) * level;
                    main.setSample (ch, i, x);
                    key.setSample (ch, i, selfKeyed ? x : 2.0f * x);
                    // The order matters: the RMS level is taken first and the peak follower then
                    // smooths it with the gate's attack and release.
                    const auto e = envelope.processSample (ch, rms.processSample (ch, key.getSample (ch, i)));
                    // Multiplying by the reciprocal instead of dividing follows the gate law's own
                    // arithmetic, since a rounding difference in the base is multiplied by the
                    // exponent, up to 9. With exponent 3, an envelope 10 dB under the threshold
                    // gives 30 dB of reduction.
                    gains.setSample (ch, i, e > threshold ? 1.0f : std::pow (e * (1.0f / threshold), exponent));
                    expected.setSample (ch, i, x * gains.getSample (ch, i));
                }

            auto mainBlock = juce::dsp::AudioBlock<float> (main).getSubBlock (0, (size_t)n);
            if (selfKeyed)
                gate.process (mainBlock, mainBlock);
            else
                gate.process (mainBlock, juce::dsp::AudioBlock<float> (key).getSubBlock (0, (size_t)n));
            // The followers are sanitised once per block, after its last sample and before the
            // next block reads their states.
            rms.sanitise();
            envelope.sanitise();

            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_NEAR (main.getSample (ch, i), expected.getSample (ch, i),
                                 (gains.getSample (ch, i) > 1.0e-6f ? 2.0e-6f : 4.0e-6f) * std::abs (expected.getSample (ch, i)) + 1.0e-30f)
                        << (selfKeyed ? "self-keyed" : "keyed") << ", block " << block << ", channel " << ch << ", sample " << i;
        }
    }
}

namespace
{
/** Runs a keyed gain computer twice over the same blocks: once on a key filtered first, once with the key
    filter inside its detector loop; the outputs and the filter states must agree bit for bit. */
template <typename GainComputer> void expectTheFilterInTheLoopToMatchFilteringFirst (KeyFilter::Type type)
{
    // Three channels cover both a pair and a lone channel in the detector loop.
    const juce::dsp::ProcessSpec spec{48000.0, 1024, 3};
    GainComputer first, inLoop;
    KeyFilter firstFilter, loopFilter;
    for (auto* g : {&first, &inLoop})
    {
        g->prepare (spec);
        g->setAttack (3.0f);
        g->setRelease (90.0f);
        g->setThresholdDb (-30.0f);
        g->setRatio (4.0f);
    }
    for (auto* f : {&firstFilter, &loopFilter})
    {
        f->prepare (spec);
        f->setType (type);
        f->setResonance (0.7f);
    }

    juce::Random random (4);
    juce::AudioBuffer<float> a (3, 1024), b (3, 1024), key (3, 1024);
    for (int block = 0; block < 8; ++block)
    {
        // The cutoff moves by 700 Hz per block, from 60 to 4960 Hz, and both filters must get it
        // before either processes the block.
        const auto hz = 60.0f + 700.0f * (float)block;
        firstFilter.setCutoffFrequency (hz);
        loopFilter.setCutoffFrequency (hz);
        const auto n = block % 2 == 0 ? 1024 : 65 + 31 * block;
        // Blocks 0, 3 and 6 peak near -1 dB and the others at -40 dB, on either side of the -30 dB
        // threshold, with block 5 silent, so the gain computers are driven both into and out of
        // reduction.
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < n; ++i)
                a.setSample (ch, i, block == 5 ? 0.0f : (random.nextFloat() * 2.0f - 1.0f) * (block % 3 == 0 ? 0.9f : 0.01f));
        b.makeCopyOf (a);
        // The key needs its own copy because filtering first overwrites it, while the main signal
        // must reach the gain computer unfiltered.
        key.makeCopyOf (a);

        auto blockA = juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t)n);
        auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t)n);
        auto keyBlock = juce::dsp::AudioBlock<float> (key).getSubBlock (0, (size_t)n);
        firstFilter.process (keyBlock);
        first.process (blockA, keyBlock);
        // The same block serves as main and key, so the filter may shape only what the detector
        // sees; if it leaked into the audio, the output would differ from the first path.
        inLoop.process (blockB, blockB, &loopFilter);

        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block " << block << ", channel " << ch << ", sample " << i;
        // Equal outputs alone are not enough: a closed gate or an envelope below the threshold can
        // mask a filter state that has drifted, so the states are compared after each block.
        const auto firstLanes = firstFilter.lanesOf (0, 2), loopLanes = loopFilter.lanesOf (0, 2);
        for (int lane = 0; lane < 2; ++lane)
        {
            ASSERT_EQ (firstLanes.v1[lane], loopLanes.v1[lane]);
            ASSERT_EQ (firstLanes.v2[lane], loopLanes.v2[lane]);
        }
    }
}
} // namespace

TEST (KeyFilter, InTheDetectorLoopGivesTheOutputOfFilteringTheKeyFirst)
{
    // Each gain computer is paired with a different filter type, so both detector loops and both
    // filter responses are run without testing all four combinations.
    expectTheFilterInTheLoopToMatchFilteringFirst<SidechainCompressor> (KeyFilter::Type::highpass);
    expectTheFilterInTheLoopToMatchFilteringFirst<SidechainNoiseGate> (KeyFilter::Type::bandpass);
}
