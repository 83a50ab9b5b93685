/*
 * Runs the shelf, peak, TPT and ladder filters through EffectHarness and compares what comes out
 * with known filter responses. A harness is built from an effect type and its parameters, prepared
 * with a rate, block size and channel count, and then run over buffers that it overwrites in
 * place. Preparing comes before running, and silence is often run first so that parameter glides
 * have ended when a response is measured.
 */
#include "tests/framework/dynamics/EffectHarness.h"

#include "framework/effects/filters/FilterEffects.h"

using namespace orvane;
using namespace orvane::test;
namespace ids = ChainIds;

namespace
{
/** Gain (dB) of a steady sine through a prepared harness, measured after it settles. */
double toneGainDb (EffectHarness& h, double frequency, double rate, int channels = 2)
{
    // One second of tone, since the sample count equals the rate.
    auto tone = sineBuffer (channels, (int)rate, frequency, rate, 0.25f);
    h.run (tone, 256);
    // A sine of amplitude 0.25 has an RMS of 0.25 / sqrt(2), about 0.177, so an unchanged tone
    // reads 0 dB. Channel 0 alone is measured.
    return toDb (tailRms (tone, 0, (int)rate / 4) / (0.25 / std::sqrt (2.0)));
}

void settle (EffectHarness& h)
{
    // 8192 samples, about 171 ms at 48 kHz, in blocks of 256.
    auto silence = signals::make (2, 256 * 32);
    signals::silence (silence);
    h.run (silence, 256);
}
} // namespace

TEST (ShelfAndPeak, DesignedResponsesAtProbeFrequencies)
{
    struct Case
    {
        juce::Identifier type;
        double frequency, gainDb, q;
        double probe, expectedDb, toleranceDb;
    };
    const Case cases[] = {
        {ids::Peak, 1000.0, 6.0, 1.0, 1000.0, 6.0, 0.001},
        {ids::Peak, 1000.0, 6.0, 1.0, 20.0, 0.0, 0.01},
        {ids::Peak, 1000.0, 0.0, 1.0, 1000.0, 0.0, 0.0001},
        {ids::Peak, 2000.0, -120.0, 1.0, 2000.0, -300.0, 200.0}, // -100 dB or less: a deep notch (gain raised to 1e-15)
        {ids::LowShelf, 20.0, 2.69, 0.707, 2.0, 2.69, 0.02},     // the corner stays at 20 Hz
        {ids::LowShelf, 20.0, 2.69, 0.707, 1000.0, 0.0, 0.001},
        {ids::HighShelf, 6000.0, -6.0, 0.707, 20000.0, -6.0, 0.1},
        {ids::HighShelf, 6000.0, -6.0, 0.707, 100.0, 0.0, 0.001},
    };
    for (const auto& c : cases)
    {
        EffectHarness h (c.type, {{ids::frequency, c.frequency}, {ids::gain, c.gainDb}, {ids::resonance, c.q}});
        h.prepare (48000.0, 256, 2);
        settle (h);
        // Reads the response from the coefficients the running filter ended up with, so the glide
        // must be over. A different effect type makes the reference cast throw, which fails the
        // test.
        const auto& coefficients = dynamic_cast<SmoothedBiquadEffect&> (h.effect()).filter.getCoefficients();
        const auto measured = toDb (coefficients.magnitudeAt (c.probe, 48000.0));
        // The -120 dB row takes this branch: its -300 is a marker that asks for an upper bound,
        // and its tolerance goes unused.
        if (c.expectedDb < -150.0)
            EXPECT_LT (measured, -100.0) << c.type.toString();
        else
            EXPECT_NEAR (measured, c.expectedDb, c.toleranceDb) << c.type.toString() << " at " << c.probe;
    }

    // Gain 0 dB leaves the signal unchanged once the glide has ended.
    EffectHarness flat (ids::Peak, {{ids::frequency, 1000.0}, {ids::gain, 0.0}, {ids::resonance, 2.0}});
    flat.prepare (44100.0, 256, 2);
    settle (flat);
    auto noise = signals::make (2, 4096);
    signals::noise (noise, 12, 0.5f);
    // The run overwrites its buffer, so the input is kept for comparison.
    auto out = noise;
    flat.run (out, 256);
    for (int i = 0; i < 4096; ++i)
        ASSERT_NEAR (out.getSample (1, i), noise.getSample (1, i), 1e-5f);
}

TEST (ShelfAndPeak, GlidesFromZeroOverFloorRateTimes150MicrosecondsBlocksAndFiltersEveryChannel)
{
    EffectHarness h (ids::Peak, {{ids::frequency, 1200.0}, {ids::gain, 6.0}, {ids::resonance, 1.0}});
    h.prepare (44100.0, 128, 3);
    auto& peak = dynamic_cast<SmoothedBiquadEffect&> (h.effect());
    // 44100 * 0.00015 is 6.615, floored to 6 steps. One step is taken per block, so the frequency
    // reads 200, 400 and so on up to 1200 Hz.
    for (int block = 1; block <= 6; ++block)
    {
        auto b = signals::make (3, 128);
        signals::silence (b);
        h.run (b, 128);
        EXPECT_NEAR (peak.smoothedFrequency.getCurrentValue(), 1200.0f * (float)block / 6.0f, 1e-3f) << block;
    }
    EXPECT_FALSE (peak.smoothedFrequency.isSmoothing());

    auto tone = sineBuffer (3, 44100, 1200.0, 44100.0, 0.25f);
    h.run (tone, 128);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR (toDb (tailRms (tone, ch, 11025) / (0.25 / std::sqrt (2.0))), 6.0, 0.02) << ch;
}

TEST (TptFilters, ThreeDecibelsDownAtTheCutoff)
{
    for (const auto rate : {44100.0, 96000.0})
    {
        EffectHarness lp (ids::TptLp, {{ids::frequency, 1000.0}, {ids::resonance, 1.0 / std::sqrt (2.0)}});
        EffectHarness hp (ids::TptHp, {{ids::frequency, 1000.0}, {ids::resonance, 1.0 / std::sqrt (2.0)}});
        lp.prepare (rate, 256, 2);
        hp.prepare (rate, 256, 2);
        EXPECT_NEAR (toneGainDb (lp, 1000.0, rate), -3.01, 0.05) << rate;
        EXPECT_NEAR (toneGainDb (hp, 1000.0, rate), -3.01, 0.05) << rate;
        // Three octaves past the cutoff, a second-order slope gives about -36 dB, which leaves
        // room under the bound.
        EXPECT_LT (toneGainDb (lp, 8000.0, rate), -30.0);
        EXPECT_LT (toneGainDb (hp, 125.0, rate), -30.0);
    }
}

TEST (MorphLadder, ModeOneIsALowPassAndMixBlends)
{
    EffectHarness lowPass (
        ids::LadderFilter,
        {{ids::frequency, 500.0}, {ids::resonance, 0.0}, {ids::drive, 1.0}, {ids::mode, 1}, {ids::mix, 1.0}});
    lowPass.prepare (48000.0, 256, 2);
    EXPECT_GT (toneGainDb (lowPass, 100.0, 48000.0), -3.0);
    EXPECT_LT (toneGainDb (lowPass, 4000.0, 48000.0), -24.0);

    // A negative mix must act as 0 and pass the dry signal.
    for (const auto mix : {0.0, -1.0})
    {
        EffectHarness dry (ids::LadderFilter,
                           {{ids::frequency, 500.0}, {ids::drive, 1.0}, {ids::mode, 1}, {ids::mix, mix}});
        dry.prepare (48000.0, 256, 2);
        settle (dry);
        auto noise = signals::make (2, 4096);
        signals::noise (noise, 5, 0.5f);
        auto out = noise;
        dry.run (out, 256);
        for (int i = 0; i < 4096; ++i)
            ASSERT_NEAR (out.getSample (0, i), noise.getSample (0, i), 1e-6f) << mix;
    }

    // mix 1.5 acts as 1: the same output as mix 1.
    EffectHarness full (ids::LadderFilter,
                        {{ids::frequency, 500.0}, {ids::drive, 1.0}, {ids::mode, 1}, {ids::mix, 1.0}});
    EffectHarness over (ids::LadderFilter,
                        {{ids::frequency, 500.0}, {ids::drive, 1.0}, {ids::mode, 1}, {ids::mix, 1.5}});
    // The same seed gives both buffers the same noise, so the outputs can be compared exactly,
    // start-up included.
    auto a = signals::make (2, 4096), b = signals::make (2, 4096);
    signals::noise (a, 6, 0.5f);
    signals::noise (b, 6, 0.5f);
    full.prepare (48000.0, 256, 2);
    over.prepare (48000.0, 256, 2);
    full.run (a, 256);
    over.run (b, 256);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i));

    // Modes count from 1, and numbers outside 1 to 6 are held at the nearest end: 0 gives the
    // first mode, 11 the sixth.
    EXPECT_EQ (MorphLadder::modeFor (1), juce::dsp::LadderFilterMode::LPF12);
    EXPECT_EQ (MorphLadder::modeFor (6), juce::dsp::LadderFilterMode::BPF24);
    EXPECT_EQ (MorphLadder::modeFor (0), juce::dsp::LadderFilterMode::LPF12);
    EXPECT_EQ (MorphLadder::modeFor (11), juce::dsp::LadderFilterMode::BPF24);
}
