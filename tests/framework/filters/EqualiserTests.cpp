/*
 * Drives the equaliser and the single-filter effects through EffectHarness, checking both the
 * audio that comes back and the designs the bands hold. Equaliser tests build on bypassedBands(),
 * an identity, and switch on the bands under measurement, so a change in the output can be traced
 * to them. The usual order is to construct with attributes, prepare at a rate and block size,
 * settle on silence, then run a signal or read a band. Glides advance per block rather than per
 * sample, so the number of blocks run decides how far a parameter change has got.
 */
#include "tests/framework/dynamics/EffectHarness.h"

#include "framework/effects/filters/FilterEffects.h"

using namespace orvane;
using namespace orvane::test;
namespace ids = ChainIds;

namespace
{
/** Six bands, all bypassed, mix 1: an identity until a test switches bands on. */
Attributes bypassedBands()
{
    Attributes a{{ids::mix, 1.0}};
    const juce::Identifier* bypass[] = {&ids::bypass1, &ids::bypass2, &ids::bypass3,
                                        &ids::bypass4, &ids::bypass5, &ids::bypass6};
    const juce::Identifier* type[] = {&ids::type1, &ids::type2, &ids::type3, &ids::type4, &ids::type5, &ids::type6};
    const juce::Identifier* frequency[] = {&ids::frequency1, &ids::frequency2, &ids::frequency3,
                                           &ids::frequency4, &ids::frequency5, &ids::frequency6};
    const juce::Identifier* quality[] = {&ids::quality1, &ids::quality2, &ids::quality3,
                                         &ids::quality4, &ids::quality5, &ids::quality6};
    // Type follows position: band 1 is the high-pass (0) and band 6 the low-pass (5), which the
    // section-count tests rely on when they leave the type out of their overrides.
    const int types[] = {0, 1, 2, 3, 4, 5};
    const double frequencies[] = {30.0, 120.0, 800.0, 2500.0, 8000.0, 18000.0};
    for (int i = 0; i < 6; ++i)
    {
        a.push_back ({*bypass[i], 1});
        a.push_back ({*type[i], types[i]});
        a.push_back ({*frequency[i], frequencies[i]});
        // No gain is listed here, so a test that needs a boost or cut has to add its own gain
        // attribute.
        a.push_back ({*quality[i], 0.707});
    }
    return a;
}

/** Runs enough blocks for every glide to end. */
void settle (EffectHarness& h, int channels, int blockSize = 64)
{
    // The length is counted in blocks because a glide takes one step per block: 32 blocks outlast
    // the 14 steps that GlideLengthIsFloorOfRateTimes150Microseconds expects at 96 kHz, whatever
    // blockSize is.
    auto silence = signals::make (channels, blockSize * 32);
    signals::silence (silence);
    h.run (silence, blockSize);
}
} // namespace

TEST (MorphEQ, EveryFilterTypeStaysFiniteAllocationFreeAndInsideItsChannels)
{
    // Switches on the six types together. Bands 1 and 6 get a quality instead of a gain, since a
    // cut band turns quality into a number of sections and ignores gain.
    const auto shipped = with (bypassedBands(), {{ids::bypass1, 0},
                                                 {ids::bypass2, 0},
                                                 {ids::bypass3, 0},
                                                 {ids::bypass4, 0},
                                                 {ids::bypass5, 0},
                                                 {ids::bypass6, 0},
                                                 {ids::gain2, 3.0},
                                                 {ids::gain3, -4.0},
                                                 {ids::gain4, 5.0},
                                                 {ids::gain5, -2.0},
                                                 {ids::quality1, 7.0},
                                                 {ids::quality6, 3.0}});
    checkRobustness (ids::Eq, shipped);
    // An empty list leaves the effect on its own defaults, which must hold up as well as explicit
    // values do.
    checkRobustness (ids::Eq, {});
    checkRecoversAfterNaN (ids::Eq, shipped);

    // One set serves six different effects, so it carries gain for the peak and shelves next to
    // drive and mode for the ladder.
    const Attributes single{{ids::frequency, 1000.0}, {ids::gain, 6.0}, {ids::resonance, 0.7},
                            {ids::drive, 1.5},        {ids::mode, 4},   {ids::mix, 0.8}};
    for (const auto& type : {ids::Peak, ids::LowShelf, ids::HighShelf, ids::TptLp, ids::TptHp, ids::LadderFilter})
    {
        checkRobustness (type, single);
        checkRobustness (type, {});
        // Values out of range: 40 kHz lies above Nyquist at 44.1 and 48 kHz, resonance is
        // negative, drive is zero, and 17 is beyond JUCE's six ladder modes.
        checkRobustness (type, {{ids::frequency, 40000.0}, {ids::resonance, -1.0}, {ids::drive, 0.0}, {ids::mode, 17}});
        checkRecoversAfterNaN (type, single);
    }
}

TEST (MorphEQ, PeakBandReachesItsGainAtTheCentre)
{
    for (const auto gainDb : {6.0, -9.0, 0.0})
    {
        EffectHarness h (ids::Eq, with (bypassedBands(), {{ids::bypass3, 0},
                                                          {ids::type3, 2},
                                                          {ids::frequency3, 1000.0},
                                                          {ids::gain3, gainDb},
                                                          {ids::quality3, 1.0}}));
        h.prepare (48000.0, 512, 2);
        settle (h, 2);
        // One second of tone at 48 samples per cycle, long enough for the filter's onset to die
        // away before the tail is measured.
        auto tone = sineBuffer (2, 48000, 1000.0, 48000.0, 0.25f);
        h.run (tone, 512);
        // 9600 samples hold exactly 200 cycles, so the RMS has no error from a partial cycle.
        // Dividing by the input's RMS, 0.25 / sqrt(2) = 0.177, leaves the gain alone: for 6 dB the
        // tail should read about 0.353.
        EXPECT_NEAR (toDb (tailRms (tone, 0, 9600) / (0.25 / std::sqrt (2.0))), gainDb, 0.02) << gainDb;
        // Checks the same gain from the coefficients, without audio: 6 dB is a factor of 1.995, 0
        // dB a factor of 1.
        EXPECT_NEAR (h.as<MorphEQ>().bands[2].magnitudeAt (1000.0), juce::Decibels::decibelsToGain (gainDb), 1e-4);
    }
}

TEST (MorphEQ, GlideLengthIsFloorOfRateTimes150Microseconds)
{
    struct Case
    {
        double rate;
        int steps;
    };
    // The products are 6.615, 7.2 and 14.4, so 44.1 kHz tells floor from rounding: rounding would
    // give 7 steps there.
    for (const auto& c : {Case{44100.0, 6}, Case{48000.0, 7}, Case{96000.0, 14}})
    {
        EffectHarness h (ids::Eq, with (bypassedBands(), {{ids::bypass1, 0},
                                                          {ids::type1, 2},
                                                          {ids::frequency1, 1000.0},
                                                          {ids::gain1, 6.0},
                                                          {ids::quality1, 1.0}}));
        h.prepare (c.rate, 64, 2);
        auto& eq = h.as<MorphEQ>();
        auto& band = eq.bands[0];
        // prepare designs the band at its values at once: no sweep up from 0.
        EXPECT_EQ (band.getSmoothedFrequency(), 1000.0f) << c.rate;
        EXPECT_FALSE (band.isSmoothing());

        // A later change glides, one step per block (once the effect runs: switching it on
        // ends any glide at its target).
        auto first = signals::make (2, 64);
        h.run (first, 64);
        // The value is in the tree before the flag goes up, so a block that sees the flag also
        // finds 2000 Hz.
        eq.effectTree.setProperty (ids::frequency1, 2000.0, nullptr);
        MorphableEffect::raiseFlag (eq.parametersPending);
        int blocks = 0;
        // The comparison is exact because a glide must land on its target, not near it. The limit
        // of 100 turns a glide that never arrives into a failed count instead of an endless loop.
        while (band.getSmoothedFrequency() != 2000.0f && blocks < 100)
        {
            auto block = signals::make (2, 64);
            signals::silence (block);
            h.run (block, 64);
            ++blocks;
        }
        EXPECT_EQ (blocks, c.steps) << c.rate; // whatever the block length: one step per block
        EXPECT_FALSE (band.isSmoothing());
        // A frequency glide must leave the gain at its target.
        EXPECT_EQ (band.getSmoothedGain(), 6.0f);
    }
}

TEST (MorphEQ, CutBandsCountSectionsFromQuality)
{
    struct Case
    {
        int type;
        double quality;
        // The expected counts fit floor(quality) + 1 held to 0..8: 0.707 gives 1, 1.0 gives 2, 3.5
        // gives 4, 12 gives 8 and -2 gives 0.
        int sections;
    };
    // 0.707 (below 1): one section of Q 0.50191; 3.5: four sections; 7 or more: eight.
    for (const auto& c :
         {Case{0, 0.707, 1}, Case{0, 1.0, 2}, Case{0, 3.5, 4}, Case{0, 12.0, 8}, Case{5, 3.5, 4}, Case{5, -2.0, 0}})
    {
        // The 12 dB gain is there to be ignored; the expected magnitude below has no gain term.
        EffectHarness h (ids::Eq, with (bypassedBands(), {{ids::bypass1, 0},
                                                          {ids::type1, c.type},
                                                          {ids::frequency1, 500.0},
                                                          {ids::quality1, c.quality},
                                                          {ids::gain1, 12.0}}));
        h.prepare (48000.0, 64, 2);
        settle (h, 2);
        const auto& band = h.as<MorphEQ>().bands[0];
        EXPECT_EQ (band.getActiveSections(), c.sections) << c.type << " q " << c.quality;

        // At the cutoff each section contributes its own Q (exactly, for a bilinear design at its frequency).
        double expected = 1.0;
        // Two sections give 0.50191 * 0.51764 = 0.2598 and four give 0.0875. With no sections the
        // loop does not run and 1 remains, so the band must be flat.
        for (int k = 0; k < c.sections; ++k)
            expected *= filters::design::butterworth18SectionQ (k);
        EXPECT_NEAR (band.magnitudeAt (500.0), expected, 1e-4 * expected) << c.type << " q " << c.quality;
    }
}

TEST (MorphEQ, HighPassCountsFromTheGlideLowPassFromTheTarget)
{
    auto attributes =
        with (bypassedBands(), {{ids::bypass1, 0}, {ids::bypass6, 0}, {ids::quality1, 0.5}, {ids::quality6, 0.5}});
    EffectHarness h (ids::Eq, attributes);
    h.prepare (48000.0, 64, 2);
    settle (h, 2);

    // Both bands start with one section at 0.5 and head for 7.5. At 48 kHz the glide has 7 steps,
    // so each step adds (7.5 - 0.5) / 7 = 1.
    h.set (ids::quality1, 7.5);
    h.set (ids::quality6, 7.5);
    auto block = signals::make (2, 64);
    signals::silence (block);
    // Exactly one block, hence one glide step; a second would take the high-pass to 2.5 and three
    // sections.
    h.run (block, 64);
    const auto& eq = h.as<MorphEQ>();
    EXPECT_EQ (eq.bands[5].getActiveSections(), 8); // the low-pass jumps to the new count
    EXPECT_EQ (eq.bands[0].getActiveSections(), 2); // the high-pass is one step (of 7) along: q = 0.5 + 1
    settle (h, 2);
    EXPECT_EQ (eq.bands[0].getActiveSections(), 8);
}

TEST (MorphEQ, IdentitiesBypassMixZeroTypeThreeAndUnusedGain)
{
    auto noise = signals::make (2, 8192);
    signals::noise (noise, 17, 0.5f);

    // All bands bypassed with mix 1, and all bands on with mix 0 (after the mixer's ramp): input passes.
    for (const auto& attributes :
         {bypassedBands(),
          with (bypassedBands(), {{ids::bypass2, 0}, {ids::bypass3, 0}, {ids::gain3, 12.0}, {ids::mix, 0.0}})})
    {
        EffectHarness h (ids::Eq, attributes);
        h.prepare (48000.0, 512, 2);
        // The silence lets the mixer's ramp finish before the noise arrives; otherwise the mix 0
        // case would still contain some filtered signal.
        settle (h, 2, 512);
        auto out = noise;
        h.run (out, 512);
        for (int i = 0; i < 8192; ++i)
            ASSERT_NEAR (out.getSample (0, i), noise.getSample (0, i), 1e-6f) << i;
    }

    // Type 3 designs exactly as type 2; a cut band ignores its gain.
    EffectHarness two (
        ids::Eq, with (bypassedBands(), {{ids::bypass3, 0}, {ids::type3, 2}, {ids::gain3, 4.0}, {ids::quality3, 2.0}}));
    EffectHarness three (
        ids::Eq, with (bypassedBands(), {{ids::bypass3, 0}, {ids::type3, 3}, {ids::gain3, 4.0}, {ids::quality3, 2.0}}));
    // The two gains lie 60 dB apart, and quality1 stays at 0.707, so section 0 is the band's whole
    // design.
    EffectHarness cutQuiet (ids::Eq, with (bypassedBands(), {{ids::bypass1, 0}, {ids::gain1, -30.0}}));
    EffectHarness cutLoud (ids::Eq, with (bypassedBands(), {{ids::bypass1, 0}, {ids::gain1, 30.0}}));
    for (auto* h : {&two, &three, &cutQuiet, &cutLoud})
    {
        h->prepare (44100.0, 256, 2);
        settle (*h, 2, 256);
    }
    // Exact equality is fair here, as both types must go through the same arithmetic with the same
    // inputs.
    EXPECT_EQ (two.as<MorphEQ>().bands[2].getFilterCoefficients(),
               three.as<MorphEQ>().bands[2].getFilterCoefficients());
    EXPECT_EQ (cutQuiet.as<MorphEQ>().bands[0].getSectionCoefficients (0),
               cutLoud.as<MorphEQ>().bands[0].getSectionCoefficients (0));
}

TEST (MorphEQ, UnknownTypePassesAndCutBandsLeaveChannelsAfterTheSecond)
{
    // A type outside 0..5 from the start has no design: it passes the signal.
    EffectHarness unknown (ids::Eq, with (bypassedBands(), {{ids::bypass4, 0}, {ids::type4, 9}, {ids::gain4, 12.0}}));
    unknown.prepare (48000.0, 256, 2);
    auto noise = signals::make (2, 2048);
    signals::noise (noise, 3, 0.5f);
    auto out = noise;
    unknown.run (out, 256);
    // Bit-exact, so neither the band nor the mixer at mix 1 may touch the samples; a fallback to
    // another type would show through the 12 dB gain.
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (out.getSample (1, i), noise.getSample (1, i));

    // Four channels: the low-pass filters channels 1 and 2 and leaves 3 and 4.
    EffectHarness wide (ids::Eq, with (bypassedBands(), {{ids::bypass6, 0}, {ids::frequency6, 1000.0}}));
    wide.prepare (48000.0, 256, 4);
    auto four = signals::make (4, 2048);
    signals::noise (four, 8, 0.5f);
    auto filtered = four;
    wide.run (filtered, 256);
    // A 1 kHz low-pass keeps a small part of a noise spectrum that reaches 24 kHz, so half the
    // input level is a loose bound that still proves filtering.
    EXPECT_LT (signals::rms (filtered, 0), 0.5f * signals::rms (four, 0));
    EXPECT_LT (signals::rms (filtered, 1), 0.5f * signals::rms (four, 1));
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (filtered.getSample (3, i), four.getSample (3, i));
}

TEST (MorphEQ, ProductSwitchStopsProcessing)
{
    EffectHarness h (ids::Eq, with (bypassedBands(), {{ids::bypass3, 0}, {ids::gain3, 12.0}}));
    h.prepare (48000.0, 256, 2);
    // Band 3 is set to boost by 12 dB, so any processing that still ran would break the exact
    // comparison below.
    h.as<MorphEQ>().processingEnabled = false;
    auto noise = signals::make (2, 1024);
    signals::noise (noise, 4, 0.5f);
    auto out = noise;
    h.run (out, 256);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (out.getSample (0, i), noise.getSample (0, i));
}
