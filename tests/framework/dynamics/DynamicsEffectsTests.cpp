/*
 * Runs the dynamics effects on known signals and compares output, gain read-outs, latency and band
 * edges with worked-out values or with a reference made of JUCE processors. A test builds a
 * harness from an effect type and its attribute values, prepares it with rate, block length and
 * channel count, and then runs buffers through it in place. Followers and filters keep their state
 * from one run to the next, so levels are read at the end of a buffer, after they have settled.
 * The last tests feed the same noise to effect and reference, segment by segment, with the same
 * values set on both.
 */
#include "EffectHarness.h"

#include "framework/effects/dynamics/DynamicsEffects.h"
#include "framework/effects/dynamics/LevelFollower.h"

using namespace orvane;
using namespace orvane::test;
namespace ids = ChainIds;

namespace
{
// One set of values shared by several types. Not all of them need each value: the frequency, for
// example, is for effects such as the side-chain compressor, which filters its key there.
const Attributes compressorValues{{ids::attack, 5.0}, {ids::release, 80.0}, {ids::thresh, -18.0},   {ids::ratio, 4.0},
                                  {ids::gain, 2.0},   {ids::mix, 1.0},      {ids::frequency, 120.0}};
} // namespace

TEST (DynamicsEffects, EveryTypeStaysFiniteAllocationFreeAndInsideItsChannels)
{
    // Serves both de-essers. One takes its edges straight from the two cut-offs; the other works
    // them out from centre and width, here 7000 / 2^0.75 = 4162 Hz and 7000 x 2^0.75 = 11773 Hz.
    const Attributes deEsser{{ids::attack, 1.0},       {ids::release, 60.0},       {ids::thresh, -30.0},
                             {ids::ratio, 6.0},        {ids::gain, 0.0},           {ids::mix, 1.0},
                             {ids::lowCutoff, 4000.0}, {ids::highCutoff, 12000.0}, {ids::freqBand, 7000.0},
                             {ids::octaveSpacing, 1.5}};
    const Attributes limiter{{ids::attack, 5.0}, {ids::release, 120.0}, {ids::thresh, -3.0}, {ids::outGain, 0.0}};
    const Attributes dynamicEq{{ids::attack, 2.0},       {ids::release, 100.0}, {ids::thresh, -24.0}, {ids::ratio, 3.0},
                               {ids::frequency, 3000.0}, {ids::resonance, 2.0}, {ids::gain, 0.0},     {ids::mix, 1.0}};

    for (const auto& type : {ids::Compressor, ids::Gate, ids::JuceLimiter, ids::CompressorSC, ids::GateSC})
        checkRobustness (type, compressorValues);
    checkRobustness (ids::BrumoLimiter, limiter);
    checkRobustness (ids::DeEsser, deEsser);
    checkRobustness (ids::DeEsserBand, deEsser);
    checkRobustness (ids::DynamicEQ, dynamicEq);

    // Elements without any values: every missing number reads as 0 (ratio 0, threshold 0 dB, times 0 ms,
    // frequency 0 Hz, look-ahead 0 ms), which must still give sound output.
    for (const auto& type : {ids::Compressor, ids::Gate, ids::JuceLimiter, ids::CompressorSC, ids::GateSC,
                             ids::BrumoLimiter, ids::DeEsser, ids::DeEsserBand, ids::DynamicEQ})
        checkRobustness (type, {});
}

TEST (DynamicsEffects, ZeroRatioAndVeryLowThresholdsStaySound)
{
    // A ratio of 0 (missing) would divide by zero, a threshold at or below -200 dB would be a zero threshold.
    for (const auto& type :
         {ids::Compressor, ids::Gate, ids::JuceLimiter, ids::CompressorSC, ids::GateSC, ids::DynamicEQ, ids::DeEsser})
        for (const auto thresholdDb : {-200.0, -1000.0, -20.0})
            for (const auto ratio : {0.0, 4.0})
            {
                EffectHarness h (type, {{ids::thresh, thresholdDb},
                                        {ids::ratio, ratio},
                                        {ids::mix, 1.0},
                                        {ids::gain, 0.0},
                                        {ids::frequency, 1000.0},
                                        {ids::release, 50.0}});
                // 4096 samples in blocks of 512 make eight blocks for each signal.
                h.prepare (48000.0, 512, 2);
                auto buffer = signals::make (2, 4096);
                signals::silence (buffer);
                // Silence goes first because a detector level of 0 is the hardest input for a gain
                // law: with ratio 4 the compressor's exponent is 1/4 - 1 = -0.75, and 0 to a
                // negative power is infinite.
                h.run (buffer, 512);
                EXPECT_TRUE (signals::allFinite (buffer)) << type.toString() << " " << thresholdDb;
                signals::noise (buffer, 3, 1.0f);
                // The same harness goes on, so a bad value left in the detector by the silence
                // would show up in the noise.
                h.run (buffer, 512);
                EXPECT_TRUE (signals::allFinite (buffer)) << type.toString() << " " << thresholdDb;
            }

    // The missing ratio acts as 1: a compressor with a low threshold leaves the level alone.
    EffectHarness unity (ids::Compressor, {{ids::thresh, -40.0}, {ids::mix, 1.0}, {ids::gain, 0.0}});
    unity.prepare (48000.0, 512, 2);
    auto buffer = constantBuffer (2, 2048, 0.5f);
    unity.run (buffer, 512);
    EXPECT_NEAR (buffer.getSample (0, 2047), 0.5f, 1e-6f);
}

TEST (DynamicsEffects, RecoverAfterNaNInput)
{
    // The same values go to all types, so some find values missing: the de-essers get no band
    // edges here, and those read as 0.
    for (const auto& type : {ids::Compressor, ids::Gate, ids::JuceLimiter, ids::CompressorSC, ids::GateSC,
                             ids::BrumoLimiter, ids::DeEsser, ids::DeEsserBand, ids::DynamicEQ})
        checkRecoversAfterNaN (type, compressorValues);
}

TEST (MorphCompressor, StaticCurveGainReadOutMixAndOutputGain)
{
    struct Case
    {
        float inputDb, expectedDb;
    };
    // Threshold -20 dB, ratio 4: above it threshold + (input - threshold) / 4; below it unchanged.
    for (const auto& c : {Case{-6.0f, -16.5f}, Case{-12.0f, -18.0f}, Case{-30.0f, -30.0f}})
    {
        EffectHarness h (ids::Compressor, {{ids::attack, 0.0},
                                           {ids::release, 100.0},
                                           {ids::thresh, -20.0},
                                           {ids::ratio, 4.0},
                                           {ids::gain, 6.0},
                                           {ids::mix, 1.0}});
        h.prepare (48000.0, 512, 2);
        // A constant level makes the detector settle on the input itself, so the last sample shows
        // the static curve with no ripple from a waveform.
        auto buffer = constantBuffer (2, 8192, juce::Decibels::decibelsToGain (c.inputDb));
        h.run (buffer, 512);
        EXPECT_NEAR (toDb (buffer.getSample (0, 8191)), c.expectedDb + 6.0f, 0.02) << c.inputDb;
        // The read-out is the compressor stage alone, before the output gain.
        EXPECT_NEAR (h.as<MorphCompressor>().gainReductionDb.load(), c.expectedDb - c.inputDb, 0.05f) << c.inputDb;
    }

    struct MixCase
    {
        double mix, gainDb;
        float expected;
    };
    // 0.5 in; a dry share keeps 0.5, the wet path carries the gain; mix is clamped to 0..1.
    for (const auto& c : {MixCase{0.0, 6.0, 0.5f}, MixCase{-0.2, 6.0, 0.5f}, MixCase{1.5, -100.0, 0.0f},
                          MixCase{1.0, -120.0, 0.0f}, MixCase{0.5, -100.0, 0.25f}})
    {
        // Threshold 0 dB and ratio 1 keep the compressor out of the way, so only gain and mix act
        // on the 0.5.
        EffectHarness h (ids::Compressor,
                         {{ids::thresh, 0.0}, {ids::ratio, 1.0}, {ids::mix, c.mix}, {ids::gain, c.gainDb}});
        h.prepare (44100.0, 256, 2);
        auto buffer = constantBuffer (2, 8192, 0.5f);
        h.run (buffer, 256);
        // With a gain of -100 dB the wet part is 0 or at most 0.000005, inside the tolerance, so
        // the dry share alone remains: mix 0.5 gives 0.5 x 0.5 = 0.25, and mix 1.5 counts as 1 and
        // gives 0.
        EXPECT_NEAR (buffer.getSample (1, 8191), c.expected, 1e-5f) << "mix " << c.mix << ", gain " << c.gainDb;
    }
}

TEST (MorphCompressor, ReadOutCountsChannelOneOnlyInStereoAndHoldsWhileOff)
{
    const Attributes values{{ids::attack, 0.0}, {ids::thresh, -20.0}, {ids::ratio, 4.0}, {ids::mix, 1.0}};

    EffectHarness stereo (ids::Compressor, values);
    stereo.prepare (48000.0, 512, 2);
    auto buffer = constantBuffer (2, 4096, 0.05f);                              // channel 0 below threshold
    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), 0.5f, 4096); // channel 1 above it
    stereo.run (buffer, 512);
    // Channel 0 lies at -26 dB and is not reduced. Channel 1 lies at -6 dB, 14 dB above the
    // threshold, and loses 14 x 3/4 = 10.5 dB. An average of the two channels would stay above -9
    // dB.
    EXPECT_LT (stereo.as<MorphCompressor>().gainReductionDb.load(), -9.0f);

    // With one channel there is no channel 1 to read, so the quiet channel 0 decides, and the
    // read-out is 0.
    EffectHarness mono (ids::Compressor, values);
    mono.prepare (48000.0, 512, 1);
    auto monoBuffer = constantBuffer (1, 4096, 0.05f);
    mono.run (monoBuffer, 512);
    EXPECT_NEAR (mono.as<MorphCompressor>().gainReductionDb.load(), 0.0f, 1e-4f);

    // Switch 2 is off: the effect is off, the block passes bit for bit, the read-out keeps its value.
    EffectHarness off (ids::Compressor, values, 2);
    off.prepare (48000.0, 512, 2);
    auto untouched = signals::make (2, 1024);
    signals::noise (untouched, 4, 0.9f);
    // A real copy of the samples, since run() works in place. The comparison below is exact
    // because an effect that is off must not touch the block at all.
    juce::AudioBuffer<float> copy (untouched);
    off.run (untouched, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ (untouched.getSample (ch, i), copy.getSample (ch, i));
    EXPECT_EQ (off.as<MorphCompressor>().gainReductionDb.load(), 0.0f);
}

TEST (MorphGate, AttenuatesBelowThresholdByTheRatio)
{
    // -40 dB under a -20 dB threshold with ratio 2: gain (0.01 / 0.1)^(2 - 1) = 0.1.
    EffectHarness h (
        ids::Gate,
        {{ids::attack, 0.0}, {ids::release, 10.0}, {ids::thresh, -20.0}, {ids::ratio, 2.0}, {ids::mix, 1.0}});
    h.prepare (48000.0, 512, 2);
    // One second of signal against a release of 10 ms, so the gate has long closed by the last
    // sample: 0.01 x 0.1 = 0.001.
    auto buffer = constantBuffer (2, 48000, 0.01f);
    h.run (buffer, 512);
    EXPECT_NEAR (buffer.getSample (0, 47999), 0.001f, 2e-5f);
}

TEST (MorphJuceLimiter, NeverExceedsFullScaleAndReportsReduction)
{
    EffectHarness h (ids::JuceLimiter, {{ids::thresh, -6.0}, {ids::release, 50.0}});
    h.prepare (48000.0, 512, 2);
    // A peak of 4 is about +12 dB, 18 dB above the threshold, so the limiter has to work hard to
    // stay below 1 and the read-out has to pass -6 dB.
    auto buffer = sineBuffer (2, 48000, 440.0, 48000.0, 4.0f);
    h.run (buffer, 512);
    EXPECT_LE (signals::peak (buffer), 1.0f);
    EXPECT_LT (h.as<MorphJuceLimiter>().gainReductionDb.load(), -6.0f);
}

TEST (MorphCompSC, UnboundListenSwitchActsOnTheInput)
{
    // Key high-pass at 5 kHz: a 1 kHz tone hardly reaches the detector through it.
    const Attributes values{{ids::attack, 0.0},       {ids::release, 50.0}, {ids::thresh, -20.0}, {ids::ratio, 8.0},
                            {ids::frequency, 5000.0}, {ids::gain, 0.0},     {ids::mix, 1.0}};
    // The tone peaks at about -6 dB. A 12 dB per octave high-pass at 5 kHz takes about 28 dB off
    // it at 1 kHz, so the key comes to about -34 dB and stays below the threshold of -20 dB.
    const auto input = sineBuffer (2, 24000, 1000.0, 48000.0, 0.5f);

    // No switch attributes: keyed through the filter (the tone stays under the threshold), not listening.
    EffectHarness plain (ids::CompressorSC, values);
    plain.prepare (48000.0, 512, 2);
    // run() overwrites its buffer, and the input is still needed for the comparison and for the
    // second harness.
    auto out = input;
    plain.run (out, 512);
    // Only the end of the signal is compared, after the key filter and the follower have settled.
    EXPECT_NEAR (tailRms (out, 0, 4800), tailRms (input, 0, 4800), 1e-4);
    EXPECT_NEAR (plain.as<MorphCompSC>().compressor.lastGain[0].load(), 1.0f, 1e-4f);

    // "ScOn" bound to an off switch: keyed by the whole input, so the tone is compressed.
    EffectHarness keyed (ids::CompressorSC, with (values, {{ids::ScOn, 3}}));
    keyed.prepare (48000.0, 512, 2);
    auto compressed = input;
    keyed.run (compressed, 512);
    auto& compSc = keyed.as<MorphCompSC>();
    // Without the filter the tone is 14 dB above the threshold, so ratio 8 takes off 14 x 7/8 =
    // 12.25 dB, a gain of about 0.24. Both bounds leave some room for the follower's ripple.
    EXPECT_LT (toDb (tailRms (compressed, 0, 4800) / tailRms (input, 0, 4800)), -10.0);
    EXPECT_LT (compSc.compressor.lastGain[1].load(), 0.4f);
    // For this effect the reduction is seen in the compressor stage's lastGain, one value per
    // channel; gainReductionDb is expected to stay at 0.
    EXPECT_EQ (compSc.gainReductionDb.load(), 0.0f);
}

TEST (MorphCompSC, BoundListenSwitchOutputsTheFilteredKeyWithGainAndMix)
{
    // The threshold and ratio are extreme so that any compression of what is listened to would be
    // plain to see; the output must be the filtered key alone.
    EffectHarness h (ids::CompressorSC, {{ids::ScListen, 2},
                                         {ids::thresh, -60.0},
                                         {ids::ratio, 20.0},
                                         {ids::frequency, 5000.0},
                                         {ids::gain, -6.0},
                                         {ids::mix, 1.0}});
    // Switches are numbered from 1 in the attributes and from 0 in the array, so switch 2 is
    // switches[1].
    ChainParameters::set (h.parameters.switches[1], 1.0f);
    h.prepare (48000.0, 256, 2);
    auto& effect = h.as<MorphCompSC>();

    // Set up like the effect's key filter, with the resonance left at its default. Both filters
    // start from a cleared state, so they can be compared from the first sample on.
    juce::dsp::StateVariableTPTFilter<float> reference;
    reference.prepare ({48000.0, 256, 2});
    reference.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    reference.setCutoffFrequency (5000.0f);

    auto buffer = signals::make (2, 4096);
    signals::noise (buffer, 11, 0.5f);
    auto expected = buffer;
    // Calls the effect block by block without run(), and the reference gets the same blocks. With
    // mix 1 there is no dry part, so the expected output is the filtered noise times the -6 dB
    // gain.
    for (int start = 0; start < 4096; start += 256)
    {
        auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock ((size_t)start, 256);
        effect.process (juce::dsp::ProcessContextReplacing<float> (block));
        auto ref = juce::dsp::AudioBlock<float> (expected).getSubBlock ((size_t)start, 256);
        reference.process (juce::dsp::ProcessContextReplacing<float> (ref));
        ref.multiplyBy (juce::Decibels::decibelsToGain (-6.0f));
    }
    EXPECT_TRUE (effect.scListen);
    for (int i = 0; i < 4096; ++i)
        ASSERT_NEAR (buffer.getSample (0, i), expected.getSample (0, i), 1e-6f) << i;
}

TEST (MorphGateSC, SilentKeyWithRatioAboveOneSilencesTheWetPath)
{
    EffectHarness h (ids::GateSC, {{ids::ScOn, 2},
                                   {ids::thresh, -100.0},
                                   {ids::ratio, 3.0},
                                   {ids::frequency, 1000.0},
                                   {ids::gain, 0.0},
                                   {ids::mix, 1.0}});
    h.prepare (44100.0, 512, 2);
    auto& effect = h.as<MorphGateSC>();

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::dsp::AudioBlock<float> block (buffer);
    // The key level is 0, so the gate law gives (0 / threshold)^(3 - 1) = 0. The output has to be
    // 0, not NaN, and the read-out must not fall to minus infinity.
    effect.process (juce::dsp::ProcessContextReplacing<float> (block));
    EXPECT_TRUE (signals::allFinite (buffer));
    EXPECT_EQ (signals::peak (buffer), 0.0f);
    EXPECT_EQ (effect.gainReductionDb.load(), 0.0f); // silent in, silent out: no change
    EXPECT_FALSE (effect.scOn);                      // switch 2 ("Switch0") is off
}

TEST (MorphBrumoLimiter, DelayEqualsReportedLatencyAndCeilingHolds)
{
    // The two rates test the rounding of the look-ahead: 5 ms are 220.5 samples at 44.1 kHz, cut
    // to 220, and exactly 480 at 96 kHz.
    for (const auto rate : {44100.0, 96000.0})
    {
        EffectHarness h (ids::BrumoLimiter,
                         {{ids::attack, 5.0}, {ids::release, 100.0}, {ids::thresh, -6.0}, {ids::outGain, 0.0}});
        h.prepare (rate, 512, 2);
        auto& limiter = h.as<MorphBrumoLimiter>();
        const auto latency = limiter.getLatencySamples();
        EXPECT_EQ (latency, (int)(5.0 * rate * 0.001)) << rate;

        auto impulse = signals::make (2, 2048);
        signals::impulse (impulse, 0, 0.25f);
        // The impulse of 0.25 lies at about -12 dB, below the -6 dB ceiling, so the limiter must
        // only delay it. That is why each sample is compared exactly.
        h.run (impulse, 512);
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (impulse.getSample (1, i), i == latency ? 0.25f : 0.0f) << i;

        // One second of noise at either rate. Its peaks of up to 1 lie about 6 dB above the
        // ceiling of 0.501.
        auto loud = signals::make (2, (int)rate);
        signals::noise (loud, 9, 1.0f);
        h.run (loud, 512);
        // The tiny factor allows for float rounding and nothing more: no sample may slip past the
        // ceiling before the gain comes down.
        EXPECT_LE (signals::peak (loud), juce::Decibels::decibelsToGain (-6.0f) * 1.000001f) << rate;
        EXPECT_LT (limiter.gainReductionDb.load(), -1.0f);
    }
}

TEST (MorphBrumoLimiter, OffPassesWithoutDelayAndSilentThresholdMutes)
{
    EffectHarness off (ids::BrumoLimiter, {{ids::attack, 5.0}, {ids::thresh, -6.0}}, 2);
    off.prepare (48000.0, 256, 2);
    auto impulse = signals::make (2, 256);
    signals::impulse (impulse, 3, 0.9f);
    off.run (impulse, 256);
    // A look-ahead of 5 ms would move the impulse by 240 samples to 243. While the effect is off
    // it has to stay at 3.
    EXPECT_EQ (impulse.getSample (0, 3), 0.9f);

    EffectHarness muted (ids::BrumoLimiter, {{ids::attack, 1.0}, {ids::thresh, -100.0}, {ids::outGain, 0.0}});
    muted.prepare (48000.0, 256, 2);
    auto noise = signals::make (2, 4800);
    signals::noise (noise, 2, 0.5f);
    muted.run (noise, 256);
    // Skips the first 1000 samples, far more than the look-ahead of 48, and looks at the other
    // 3800.
    EXPECT_LT (juce::FloatVectorOperations::findMaximum (noise.getReadPointer (0, 1000), 3800), 1e-3f);
}

TEST (MorphDeEsser, RatioOneGivesTheAllPassedDryPath)
{
    // With ratio 1 the middle band keeps its level, so the bands add up to the input with the
    // phase shift of the crossovers. Wet and dry then carry the same signal, and the mix of 0.6
    // makes no difference.
    EffectHarness h (ids::DeEsser, {{ids::thresh, -40.0},
                                    {ids::ratio, 1.0},
                                    {ids::gain, 0.0},
                                    {ids::mix, 0.6},
                                    {ids::lowCutoff, 3000.0},
                                    {ids::highCutoff, 9000.0}});
    h.prepare (48000.0, 512, 2);

    juce::dsp::LinkwitzRileyFilter<float> lowAllpass, highAllpass;
    // Linkwitz-Riley low and high bands of one crossover sum to an all-pass at its frequency, so
    // two all-passes in a row, at 3 and 9 kHz, stand for the whole split.
    for (auto* f : {&lowAllpass, &highAllpass})
    {
        f->prepare ({48000.0, 512, 2});
        f->setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    }
    lowAllpass.setCutoffFrequency (3000.0f);
    highAllpass.setCutoffFrequency (9000.0f);

    auto buffer = signals::make (2, 8192);
    signals::noise (buffer, 13, 0.5f);
    auto expected = buffer;
    juce::dsp::AudioBlock<float> ref (expected);
    lowAllpass.process (juce::dsp::ProcessContextReplacing<float> (ref));
    highAllpass.process (juce::dsp::ProcessContextReplacing<float> (ref));

    h.run (buffer, 512);
    for (int i = 0; i < 8192; ++i)
        ASSERT_NEAR (buffer.getSample (1, i), expected.getSample (1, i), 2e-5f) << i;
}

TEST (MorphDeEsser, CompressesTheMiddleBandAndReportsIt)
{
    EffectHarness h (ids::DeEsser, {{ids::attack, 0.5},
                                    {ids::release, 50.0},
                                    {ids::thresh, -30.0},
                                    {ids::ratio, 10.0},
                                    {ids::gain, 0.0},
                                    {ids::mix, 1.0},
                                    {ids::lowCutoff, 4000.0},
                                    {ids::highCutoff, 10000.0}});
    h.prepare (48000.0, 512, 1);
    // 6.5 kHz lies inside the band and peaks at about -6 dB, 24 dB above the threshold. Ratio 10
    // would take off 24 x 9/10 = 21.6 dB, well past the -10 dB asked for below.
    auto sibilant = sineBuffer (1, 24000, 6500.0, 48000.0, 0.5f);
    const auto before = tailRms (sibilant, 0, 4800);
    h.run (sibilant, 512);
    EXPECT_LT (toDb (tailRms (sibilant, 0, 4800) / before), -10.0);
    EXPECT_LT (h.as<MorphDeEsser>().gainReductionDb.load(), -10.0f); // mono: channel 0 alone

    // The same harness goes on with half a second of signal, long enough for the 50 ms release to
    // let go of the reduction left by the first tone.
    auto low = sineBuffer (1, 24000, 200.0, 48000.0, 0.5f);
    h.run (low, 512);
    // The low tone has the same peak as the first one, so the level measured before still serves
    // as its reference.
    EXPECT_NEAR (toDb (tailRms (low, 0, 4800) / before), 0.0, 0.1); // outside the band: untouched level
}

TEST (MorphDeEsserBand, EdgesFromCentreAndWidthClampedToWhatTheRateAllows)
{
    struct Case
    {
        double rate, centre, octaves;
        float low, high;
    };
    // The edges lie half the width below and above the centre: 6000 Hz with 2 octaves gives 6000 /
    // 2 = 3000 and 6000 x 2 = 12000. The upper limit is the lower of 19 kHz and 0.49 x rate, so
    // 15000 x 2 = 30000 becomes 19000 at 44.1 kHz. In the last case the limit is 0.49 x 22050 =
    // 10804.5, below the centre itself.
    const Case cases[] = {
        {44100.0, 6000.0, 2.0, 3000.0f, 12000.0f},
        {44100.0, 15000.0, 2.0, 7500.0f, 19000.0f},
        {32000.0, 15000.0, 2.0, 7500.0f, 15680.0f},  // 19 kHz is past Nyquist here: 0.49 x 32 kHz
        {22050.0, 12000.0, 0.0, 10804.5f, 10804.5f}, // both edges at the highest sound value
    };
    for (const auto& c : cases)
    {
        EffectHarness h (ids::DeEsserBand, {{ids::freqBand, c.centre},
                                            {ids::octaveSpacing, c.octaves},
                                            {ids::ratio, 2.0},
                                            {ids::thresh, -20.0},
                                            {ids::mix, 1.0}});
        h.prepare (c.rate, 256, 2);
        auto buffer = signals::make (2, 1024);
        signals::noise (buffer, 1, 1.0f);
        h.run (buffer, 256);
        auto& band = h.as<MorphDeEsserBand>();
        EXPECT_NEAR (band.lowEdge.load(), c.low, 0.05f) << c.rate << " " << c.centre;
        EXPECT_NEAR (band.highEdge.load(), c.high, 0.05f) << c.rate << " " << c.centre;
        // The centre is published as it was set, without the limit: the last case still reads
        // 12000 Hz although both edges were pulled down.
        EXPECT_EQ (band.centreFrequency.load(), (float)c.centre);
        EXPECT_TRUE (band.edgesChanged.load());
        EXPECT_TRUE (signals::allFinite (buffer));
    }
}

TEST (MorphDynamicEq, RatioOneIsTransparentAndALoudBandIsCut)
{
    EffectHarness transparent (ids::DynamicEQ, {{ids::thresh, -40.0},
                                                {ids::ratio, 1.0},
                                                {ids::frequency, 2000.0},
                                                {ids::resonance, 1.0},
                                                {ids::gain, 0.0},
                                                {ids::mix, 1.0}});
    transparent.prepare (48000.0, 512, 2);
    auto noise = signals::make (2, 4096);
    signals::noise (noise, 21, 0.5f);
    auto copy = noise;
    transparent.run (noise, 512);
    // With ratio 1 the band adds no cut whatever the level, so the noise has to come back
    // unchanged within rounding, and without the phase shift the de-esser leaves.
    for (int i = 0; i < 4096; ++i)
        ASSERT_NEAR (noise.getSample (0, i), copy.getSample (0, i), 1e-5f);

    EffectHarness cutting (ids::DynamicEQ, {{ids::attack, 1.0},
                                            {ids::release, 100.0},
                                            {ids::thresh, -30.0},
                                            {ids::ratio, 4.0},
                                            {ids::frequency, 2000.0},
                                            {ids::resonance, 1.0},
                                            {ids::gain, 0.0},
                                            {ids::mix, 1.0}});
    cutting.prepare (48000.0, 512, 2);
    // The tone sits exactly on the band's centre and peaks at about -6 dB, 24 dB above the
    // threshold, so that the key sees it at full level.
    auto tone = sineBuffer (2, 48000, 2000.0, 48000.0, 0.5f);
    cutting.run (tone, 512);
    // 0.5 / sqrt2 is the RMS level of a sine with peak 0.5, so no input buffer has to be kept for
    // the comparison.
    EXPECT_LT (toDb (tailRms (tone, 0, 4800) / (0.5 / std::sqrt (2.0))), -6.0);
    EXPECT_LT (cutting.as<MorphDynamicEq>().band.getCurrentGain(), 0.5f);
}

TEST (DynamicEqBand, KeyBandPassPeaksAtItsCentreWithUnityGain)
{
    for (const auto rate : {44100.0, 96000.0})
        for (const auto f : {100.0f, 1000.0f, 8000.0f})
        {
            const auto key = dynamics::DynamicEqBand::designKey (rate, f);
            // Unity at the centre lets the threshold be compared with the tone's own level, at
            // each frequency and rate.
            EXPECT_NEAR (key.magnitudeAt (f, rate), 1.0, 1e-4) << f;
            EXPECT_NEAR (key.magnitudeAt (0.0, rate), 0.0, 1e-6);
            // Q = 1/sqrt2: the -3 dB points lie at f (sqrt5 -+ 1) / 2 before warping; check one octave up is down.
            EXPECT_LT (key.magnitudeAt (2.0 * f, rate), 0.75);
        }
}

namespace
{
/** One stretch of the equivalence runs: the values set before it, its signal and its block length. */
struct Segment
{
    double threshDb, ratio, mix;
    float level; // noise peak; 0 for silence
    int blockSize;
};

// The segments run one after another on the same effect and reference, so each starts with the
// detector state the one before left behind. Noise followed by silence tests the release, silence
// followed by noise the attack, and the lengths of 1, 97, 255 and 333 test the handling of odd
// blocks.
const Segment equivalenceSegments[] = {
    {-24.0, 4.0, 1.0, 0.5f, 512}, {-24.0, 4.0, 1.0, 0.0f, 333}, {-30.0, 8.0, 0.4, 0.3f, 97},
    {-30.0, 8.0, 0.4, 0.01f, 512}, {-12.0, 2.0, 1.0, 0.9f, 1}, {-12.0, 2.0, 1.0, 0.9f, 255},
    {-40.0, 20.0, 1.0, 0.0f, 512}, {-40.0, 20.0, 1.0, 0.7f, 300},
};

/** Runs the effect and the reference over the segments (stereo noise or silence, the same values set in
    both between segments; setMore sets any further values on the effect) and checks every sample within
    tolerance x |input| + 1e-9. */
template <typename Reference, typename SetMore = void (*) (const Segment&)>
void expectTheFirstForm (EffectHarness& h, Reference& reference, float tolerance, const char* what,
                         SetMore setMore = [] (const Segment&) {})
{
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    juce::Random random (31);
    int segmentIndex = 0;
    for (const auto& s : equivalenceSegments)
    {
        // Both sides get their new values between segments and before any of the segment's
        // samples, so a ramp starts at the same sample in each.
        h.set (ids::thresh, s.threshDb);
        h.set (ids::ratio, s.ratio);
        h.set (ids::mix, s.mix);
        setMore (s);
        reference.set (s);

        // Three full blocks and a remainder of 7 samples, so the last block is shorter: 3 x 97 + 7
        // = 298. Blocks of one sample get 200 of them, as 10 would hardly move a follower.
        const auto length = s.blockSize == 1 ? 200 : 3 * s.blockSize + 7;
        auto input = signals::make (2, length);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                input.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * s.level);
        auto ours = input, expected = input;
        h.run (ours, s.blockSize);
        for (int start = 0; start < length; start += s.blockSize)
        {
            // jmin trims the last block to what is left. Both sides must see the same block
            // limits, as values such as a mix ramp may move per block.
            auto block = juce::dsp::AudioBlock<float> (expected).getSubBlock (
                (size_t)start, (size_t)juce::jmin (s.blockSize, length - start));
            reference.process (block);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                ASSERT_NEAR (ours.getSample (ch, i), expected.getSample (ch, i),
                             tolerance * std::abs (input.getSample (ch, i)) + 1.0e-9f)
                    << what << ", segment " << segmentIndex << ", channel " << ch << ", sample " << i;
        ++segmentIndex;
    }
    // Counts over all segments: neither a changed value nor a short block may make the effect
    // allocate while it runs.
    EXPECT_EQ (h.allocations, 0u);
}

constexpr double equivalenceRate = 48000.0;
// Given to both the effect and the reference, so the two cannot drift apart when one of these
// numbers is changed.
constexpr float attackMs = 10.0f, releaseMs = 120.0f, outputDb = 3.0f;

/** The output gain and JUCE's mixer, as both effects had them first. */
struct GainAndMixer
{
    juce::dsp::Gain<float> gain;
    juce::dsp::DryWetMixer<float> mixer{0};

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        gain.prepare (spec);
        // With a ramp of 0 s the +3 dB apply from the first sample; a ramp here would make the
        // reference differ from the effect at the start.
        gain.setRampDurationSeconds (0.0);
        gain.setGainDecibels (outputDb);
        mixer.prepare (spec);
        mixer.setWetMixProportion (1.0f);
    }
};
} // namespace

TEST (MorphCompressor, MatchesItsFirstFormOnJucesCompressorGainAndMixer)
{
    // The first form: juce::dsp::Compressor, juce::dsp::Gain and juce::dsp::DryWetMixer. On noise bursts,
    // quiet stretches and silence, in blocks of odd lengths (one sample too), with the threshold, ratio and
    // mix moved between segments (the mix ramps in both): within 2e-6 of the input's magnitude (the gain
    // law's power within about 1e-6, times the +3 dB output gain).
    struct Reference
    {
        juce::dsp::Compressor<float> compressor;
        GainAndMixer rest;

        void set (const Segment& s)
        {
            compressor.setThreshold ((float)s.threshDb);
            compressor.setRatio ((float)s.ratio);
            rest.mixer.setWetMixProportion ((float)s.mix);
        }
        void process (juce::dsp::AudioBlock<float> block)
        {
            const juce::dsp::ProcessContextReplacing<float> context (block);
            // Has to come before the compressor, which works in place: afterwards the dry signal
            // would be gone from the block.
            rest.mixer.pushDrySamples (block);
            compressor.process (context);
            rest.gain.process (context);
            rest.mixer.mixWetSamples (block);
        }
    } reference;

    const juce::dsp::ProcessSpec spec{equivalenceRate, 512, 2};
    reference.compressor.prepare (spec);
    reference.compressor.setAttack (attackMs);
    reference.compressor.setRelease (releaseMs);
    reference.rest.prepare (spec);

    // Threshold, ratio and mix are left out because the shared run sets them before the first
    // block.
    EffectHarness h (ids::Compressor, {{ids::attack, attackMs}, {ids::release, releaseMs}, {ids::gain, outputDb}});
    h.prepare (equivalenceRate, 512, 2);
    expectTheFirstForm (h, reference, 2.0e-6f, "Compressor");
}

TEST (MorphCompSC, MatchesItsFirstFormOnJucesKeyFilterAndTheLibrarysPower)
{
    // The first form: the key a copy of the input through juce::dsp::StateVariableTPTFilter (high-pass at
    // "frequency"), the peak follower per sample, the gain by std::pow, then juce::dsp::Gain and
    // juce::dsp::DryWetMixer. The same runs as the compressor's: within 2e-6 of the input's magnitude.
    struct Reference
    {
        juce::dsp::StateVariableTPTFilter<float> keyFilter;
        dynamics::LevelFollower envelope{dynamics::LevelFollower::Mode::peak};
        // Room for 512 samples, the longest block among the segments. A longer one would need a
        // larger buffer here.
        juce::AudioBuffer<float> key{2, 512};
        GainAndMixer rest;
        float threshold = 1.0f, exponent = 0.0f;

        void set (const Segment& s)
        {
            // Decibels to a linear level: -24 dB gives 10^-1.2 = 0.063. Ratio 4 gives the exponent
            // 1/4 - 1 = -0.75.
            threshold = (float)std::pow (10.0, 0.05 * s.threshDb);
            exponent = 1.0f / (float)s.ratio - 1.0f;
            rest.mixer.setWetMixProportion ((float)s.mix);
        }
        void process (juce::dsp::AudioBlock<float> block)
        {
            const juce::dsp::ProcessContextReplacing<float> context (block);
            auto keyBlock = juce::dsp::AudioBlock<float> (key).getSubBlock (0, block.getNumSamples());
            // The key is a copy because the filter works in place and must not colour the signal
            // that is heard.
            keyBlock.copyFrom (block);
            rest.mixer.pushDrySamples (block);
            keyFilter.process (juce::dsp::ProcessContextReplacing<float> (keyBlock));
            const auto thresholdInverse = 1.0f / threshold;
            for (size_t ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < block.getNumSamples(); ++i)
                {
                    const auto e = envelope.processSample ((int)ch, keyBlock.getSample ((int)ch, (int)i));
                    // Below the threshold the gain is exactly 1. At twice the threshold with ratio
                    // 4 it is 2^-0.75 = 0.59, about -4.5 dB of the 6 dB excess.
                    const auto g = e < threshold ? 1.0f : std::pow (e * thresholdInverse, exponent);
                    block.setSample ((int)ch, (int)i, block.getSample ((int)ch, (int)i) * g);
                }
            envelope.sanitise();
            rest.gain.process (context);
            rest.mixer.mixWetSamples (block);
        }
    } reference;

    const juce::dsp::ProcessSpec spec{equivalenceRate, 512, 2};
    reference.keyFilter.prepare (spec);
    reference.keyFilter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    reference.keyFilter.setCutoffFrequency (90.0f);
    reference.envelope.prepare (equivalenceRate, 2);
    reference.envelope.setAttack (attackMs);
    reference.envelope.setRelease (releaseMs);
    reference.rest.prepare (spec);

    // No "ScOn" is given, so the effect keys through its filter, as the reference does for each
    // block.
    EffectHarness h (ids::CompressorSC,
                     {{ids::attack, attackMs}, {ids::release, releaseMs}, {ids::gain, outputDb}, {ids::frequency, 90.0}});
    h.prepare (equivalenceRate, 512, 2);
    expectTheFirstForm (h, reference, 2.0e-6f, "CompressorSC");
}

TEST (MorphGate, MatchesItsFirstFormOnJucesNoiseGateAndMixer)
{
    // The first form: juce::dsp::NoiseGate and juce::dsp::DryWetMixer. The same runs as the compressor's,
    // with the attack and release moved too: within 2e-6 of the input's magnitude (the gate law's power
    // within 1e-6 relative, shared between the wet and dry parts of a mix).
    struct Reference
    {
        juce::dsp::NoiseGate<float> gate;
        juce::dsp::DryWetMixer<float> mixer{0};

        void set (const Segment& s)
        {
            gate.setThreshold ((float)s.threshDb);
            gate.setRatio ((float)s.ratio);
            gate.setAttack (attackOf (s));
            gate.setRelease (releaseOf (s));
            mixer.setWetMixProportion ((float)s.mix);
        }
        void process (juce::dsp::AudioBlock<float> block)
        {
            mixer.pushDrySamples (block);
            gate.process (juce::dsp::ProcessContextReplacing<float> (block));
            mixer.mixWetSamples (block);
        }
        // The times hang on the ratio so that they move between segments: ratios 8 and 20 use 2
        // and 40 ms, ratios 2 and 4 use 10 and 120 ms. Static, so the effect's side below takes
        // them from the same place.
        static float attackOf (const Segment& s) { return s.ratio > 5.0 ? 2.0f : attackMs; }
        static float releaseOf (const Segment& s) { return s.ratio > 5.0 ? 40.0f : releaseMs; }
    } reference;

    const juce::dsp::ProcessSpec spec{equivalenceRate, 512, 2};
    reference.gate.prepare (spec);
    reference.mixer.prepare (spec);
    reference.mixer.setWetMixProportion (1.0f);

    // No output gain is given, since the reference has a gate and a mixer but no gain stage.
    EffectHarness h (ids::Gate, {{ids::attack, attackMs}, {ids::release, releaseMs}});
    h.prepare (equivalenceRate, 512, 2);
    expectTheFirstForm (h, reference, 2.0e-6f, "Gate",
                        [&] (const Segment& s)
                        {
                            h.set (ids::attack, Reference::attackOf (s));
                            h.set (ids::release, Reference::releaseOf (s));
                        });
}
