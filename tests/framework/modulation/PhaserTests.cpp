/*
 * Checks the phaser's sound against JUCE's phaser, its coefficient update points, its modulation
 * waveforms, the limits of its sweep, and how the chain element chooses a waveform. Most tests
 * drive Phaser directly through a small helper that processes a block in place, and then read
 * either the samples or the state left by the last block, such as the update counter and the
 * current cutoff. That state carries over from one block to the next, so the order of the calls
 * matters.
 */
#include "tests/framework/time/EffectTestSupport.h"

#include "framework/effects/modulation/MorphPhaser.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace ids = ChainIds;

namespace
{
juce::dsp::ProcessSpec stereo (double rate, int block = 512) { return { rate, static_cast<juce::uint32> (block), 2 }; }

// Taking the block by value lets callers pass a temporary sub-block: the context needs a named
// block to refer to. Only the view is copied, so the caller's samples are the ones changed.
void processWith (Phaser<float>& phaser, juce::dsp::AudioBlock<float> block)
{
    phaser.process (juce::dsp::ProcessContextReplacing<float> (block));
}
} // namespace

// With the sine waveform the phaser is JUCE's phaser, computed with one stage coefficient per update
// point instead of six: the outputs agree to rounding, whatever the block sizes.
TEST (Phaser, SineWaveformMatchesJucesPhaserAcrossUnevenBlocks)
{
    for (const auto rate : { 44100.0, 96000.0 })
    {
        Phaser<float> ours;
        juce::dsp::Phaser<float> reference;
        for (auto* setup : { &ours })
            setup->prepare (stereo (rate));
        reference.prepare (stereo (rate));

        ours.setRate (3.0f);
        reference.setRate (3.0f);
        ours.setDepth (0.8f);
        reference.setDepth (0.8f);
        ours.setCentreFrequency (900.0f);
        reference.setCentreFrequency (900.0f);
        ours.setFeedback (0.6f);
        reference.setFeedback (0.6f);
        ours.setMix (0.7f);
        reference.setMix (0.7f);

        auto input = signals::make (2, 48000);
        signals::noise (input, 9, 0.5f);
        auto expected = input;
        // The sizes add up to 927 and are mostly no multiples of the update interval, so update
        // points fall at shifting places in the blocks and often in a later block than the one
        // before.
        const int sizes[] = { 5, 512, 3, 64, 1, 7, 333, 2 };
        for (int start = 0, n = 0; start < input.getNumSamples(); ++n)
        {
            // The last piece is cut to what is left of the buffer.
            const auto size = juce::jmin (sizes[n % 8], input.getNumSamples() - start);
            processWith (ours, juce::dsp::AudioBlock<float> (input).getSubBlock (static_cast<size_t> (start), static_cast<size_t> (size)));
            auto block = juce::dsp::AudioBlock<float> (expected).getSubBlock (static_cast<size_t> (start), static_cast<size_t> (size));
            reference.process (juce::dsp::ProcessContextReplacing<float> (block));
            start += size;
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_NEAR (input.getSample (ch, i), expected.getSample (ch, i), 1.0e-5f) << rate << " ch " << ch << " at " << i;
    }
}

TEST (Phaser, UpdatePointsFollowTheRunningCounter)
{
    Phaser<float> phaser;
    phaser.prepare (stereo (48000.0));
    auto buffer = signals::make (2, 8);

    // These samples run at counters 0, 1 and 2, with the update point at the first, and leave the
    // counter at 3.
    processWith (phaser, juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, 3));
    EXPECT_EQ (phaser.getUpdateCounter(), 3);
    const auto before = phaser.getCurrentCutoff();

    // Five samples from counter 3: one update point, at the second sample, and the counter back at 0.
    processWith (phaser, juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, 5));
    // The five samples run at counters 3, 0, 1, 2 and 3, after which the counter wraps to 0 again.
    EXPECT_EQ (phaser.getUpdateCounter(), 0);
    EXPECT_NE (phaser.getCurrentCutoff(), before);
}

TEST (Phaser, WaveformsOverOnePeriod)
{
    // This is the float closest to pi, so an x of -pi stands for the start of the period and 0 for
    // its middle.
    constexpr auto pi = 3.14159274f;
    // The saws can be checked by hand: rising is 2b - 1, so b = 0.25 gives -0.5 and b = 0.75 gives
    // 0.5, and falling is the same with its sign turned.
    struct Case
    {
        int type;
        float x, expected;
    };
    // x = phase - pi; b = frac (phase / (2 pi) + 0.25).
    const Case cases[] = {
        { Phaser<float>::sine, 0.5f, std::sin (0.5f) },
        { Phaser<float>::triangle, -pi, 0.0f },          // b = 0.25
        { Phaser<float>::triangle, -0.5f * pi, 1.0f },   // b = 0.5
        { Phaser<float>::triangle, 0.0f, 0.0f },         // b = 0.75
        { Phaser<float>::risingSaw, -pi, -0.5f },        // b = 0.25
        { Phaser<float>::risingSaw, 0.0f, 0.5f },        // b = 0.75
        { Phaser<float>::fallingSaw, -pi, 0.5f },
        { Phaser<float>::fallingSaw, 0.0f, -0.5f },
        { Phaser<float>::square, -pi, 1.0f },
        { Phaser<float>::square, 0.0f, -1.0f },
        { Phaser<float>::squareAlias, -pi, 1.0f },
        { Phaser<float>::squareAlias, 0.0f, -1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (Phaser<float>::waveform (c.type, c.x), c.expected, 1.0e-5f) << c.type << " at " << c.x;
}

TEST (MorphPhaser, ModeSelectsTheWaveformOnceAndOutOfRangeModesKeepIt)
{
    // Modes count from 1 and the recorded type from 0, so mode 3 is recorded as 2, the rising saw.
    LoneEffect<MorphPhaser> lone (effectElement (ids::Phaser, { { ids::mode, 3 }, { ids::rate, 1.0f }, { ids::mix, 0.5f } }));
    lone.prepare (48000.0);
    lone.runSilence (64);
    EXPECT_EQ (lone.effect->lfoType, 2);
    EXPECT_EQ (lone.effect->phaser.getLfoType(), Phaser<float>::risingSaw);

    // Modes 7 and 0 are recorded as 6 and -1 although no waveform belongs to them; mode 6 is the
    // last valid one.
    for (const auto& [mode, recorded] : { std::pair { 7, 6 }, std::pair { 0, -1 }, std::pair { 6, 5 } })
    {
        lone.element.setProperty (ids::mode, mode, nullptr);
        // The flag asks the effect to read its parameters again, which the silent block after it
        // does.
        MorphableEffect::raiseFlag (lone.effect->parametersPending);
        lone.runSilence (64);
        EXPECT_EQ (lone.effect->lfoType, recorded) << mode;
    }
    EXPECT_EQ (lone.effect->phaser.getLfoType(), Phaser<float>::squareAlias);
}

TEST (Phaser, CentreFrequencyAtOrBelowZeroIsTheBottomOfTheSweepAndAboveTheTopIsClampedInTheSweep)
{
    Phaser<float> phaser;
    phaser.prepare (stereo (48000.0));
    // 20 Hz is the bottom of the sweep, so it shares the normalised value 0 with the frequencies
    // at or below zero.
    for (const auto frequency : { 0.0f, -100.0f, 20.0f })
    {
        phaser.setCentreFrequency (frequency);
        EXPECT_FLOAT_EQ (phaser.getNormalisedCentreFrequency(), 0.0f) << frequency;
    }

    phaser.setDepth (1.0f);
    phaser.setRate (5.0f);
    phaser.setCentreFrequency (40000.0f);
    // The setter keeps a value beyond the top: on a log scale from 20 to 20000 Hz, 40000 Hz lies
    // at log (2000) / log (1000), about 1.1. The limit is applied later, when the sweep computes
    // its cutoff.
    EXPECT_GT (phaser.getNormalisedCentreFrequency(), 1.0f);

    auto buffer = signals::make (2, 512);
    // The 51200 samples last a little over a second, so a 5 Hz sweep passes through more than five
    // periods and the cutoff is read at many points of it.
    for (int n = 0; n < 100; ++n)
    {
        signals::noise (buffer, n);
        processWith (phaser, juce::dsp::AudioBlock<float> (buffer));
        ASSERT_TRUE (signals::allFinite (buffer));
        // The log mapping rounds within a few parts in a million of the ends.
        ASSERT_LE (phaser.getCurrentCutoff(), 20000.0f * 1.00001f);
        ASSERT_GE (phaser.getCurrentCutoff(), 20.0f * 0.99999f);
    }
}

TEST (Phaser, NoFeedbackAndFullMixIsAnAllPassChain)
{
    Phaser<float> phaser;
    phaser.prepare (stereo (48000.0));
    // Feedback would add resonances and a dry share would cut notches, and either would change the
    // level. Zero depth keeps the stages still.
    phaser.setFeedback (0.0f);
    phaser.setDepth (0.0f);
    phaser.setMix (1.0f);

    // An all-pass chain keeps a steady sine's level.
    auto buffer = signals::make (2, 48000);
    signals::sine (buffer, 1000.0, 48000.0, 0.5f);
    juce::dsp::AudioBlock<float> whole (buffer);
    // The last block is shorter: 93 blocks of 512 leave 384 samples.
    for (size_t start = 0; start < 48000; start += 512)
        processWith (phaser, whole.getSubBlock (start, juce::jmin<size_t> (512, 48000 - start)));

    // Only the second half is measured, when the filters and the mix have settled. It holds 500
    // whole cycles, so the RMS is that of a steady sine, 0.5 / sqrt (2) = 0.3536.
    juce::AudioBuffer<float> tail (2, 24000);
    for (int ch = 0; ch < 2; ++ch)
        tail.copyFrom (ch, 0, buffer, ch, 24000, 24000);
    EXPECT_NEAR (signals::rms (tail, 0), 0.5f / std::sqrt (2.0f), 1.0e-3f);
}
