#include "framework/effects/dynamics/PeakCompressor.h"
#include "framework/effects/dynamics/StagedLimiter.h"

#include <gtest/gtest.h>

using orvane::dynamics::PeakCompressor;

// The gain law's power is a polynomial one (2^(p log2 x), within about 1e-6 relative of std::pow): the output
// is JUCE's within 1e-5 relative, on bursts, quiet stretches and silence, with the threshold and ratio moved
// between blocks of odd lengths.
TEST (PeakCompressor, GivesJucesCompressorOutputWithinItsGainLawsTolerance)
{
    struct Setting
    {
        float thresholdDb, ratio, attackMs, releaseMs;
        juce::uint32 channels; // the channels run in pairs, an odd one alone
    };
    for (const auto& s : {Setting{-24.0f, 4.0f, 10.0f, 120.0f, 2}, Setting{-6.0f, 20.0f, 0.0f, 5.0f, 3},
                          Setting{-60.0f, 1.5f, 0.5f, 1000.0f, 1}, Setting{0.0f, 1.0f, 1.0f, 100.0f, 2}})
    {
        const juce::dsp::ProcessSpec spec{48000.0, 512, s.channels};
        const auto numChannels = (int)s.channels;
        PeakCompressor ours;
        juce::dsp::Compressor<float> juces;
        ours.prepare (spec);
        juces.prepare (spec);
        ours.setThresholdDb (s.thresholdDb);
        ours.setRatio (s.ratio);
        ours.setAttack (s.attackMs);
        ours.setRelease (s.releaseMs);
        juces.setThreshold (s.thresholdDb);
        juces.setRatio (s.ratio);
        juces.setAttack (s.attackMs);
        juces.setRelease (s.releaseMs);

        juce::Random random (11);
        juce::AudioBuffer<float> a (numChannels, 4000), b (numChannels, 4000);
        for (int block = 0; block < 12; ++block)
        {
            if (block == 7)
            {
                ours.setThresholdDb (s.thresholdDb - 10.0f);
                juces.setThreshold (s.thresholdDb - 10.0f);
                ours.setRatio (s.ratio * 2.0f);
                juces.setRatio (s.ratio * 2.0f);
            }
            // Bursts and quiet stretches, in blocks of several lengths.
            const auto n = block % 3 == 0 ? 4000 : 333 + block;
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    a.setSample (ch, i, block == 5 || block == 9 ? 0.0f
                                                                 : (random.nextFloat() * 2.0f - 1.0f) * (block % 2 == 0 ? 1.5f : 0.01f));
            b.makeCopyOf (a);
            auto blockA = juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t)n);
            auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t)n);
            ours.process (blockA);
            juces.process (juce::dsp::ProcessContextReplacing<float> (blockB));
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1.0e-5f * std::abs (b.getSample (ch, i)))
                        << s.thresholdDb << " dB, ratio " << s.ratio << ", block " << block << ", sample " << i;
        }
    }
}

TEST (StagedLimiter, GivesJucesLimiterOutputWithinItsGainLawsTolerance)
{
    // Loud bursts (both stages at work, the clip too), quiet stretches and silence, with the threshold
    // and release moved between blocks (the make-up volume glides).
    const juce::dsp::ProcessSpec spec{48000.0, 4000, 2};
    orvane::dynamics::StagedLimiter ours;
    juce::dsp::Limiter<float> juces;
    ours.prepare (spec);
    juces.prepare (spec);

    juce::Random random (3);
    juce::AudioBuffer<float> a (2, 4000), b (2, 4000);
    for (int block = 0; block < 16; ++block)
    {
        const auto thresholdDb = block < 8 ? -12.0f : -3.0f - (float)block;
        const auto releaseMs = block % 4 == 0 ? 20.0f : 250.0f;
        ours.setThreshold (thresholdDb);
        ours.setRelease (releaseMs);
        juces.setThreshold (thresholdDb);
        juces.setRelease (releaseMs);

        const auto n = block % 3 == 0 ? 4000 : 257 + 13 * block;
        const auto level = block == 6 || block == 11 ? 0.0f : (block % 2 == 0 ? 2.0f : 0.05f);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                a.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * level);
        b.makeCopyOf (a);
        ours.process (juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t)n));
        auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t)n);
        juces.process (juce::dsp::ProcessContextReplacing<float> (blockB));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1.0e-5f * std::abs (b.getSample (ch, i)))
                    << thresholdDb << " dB, block " << block << ", channel " << ch << ", sample " << i;
    }
}

TEST (StagedLimiter, FollowsBothStagesTogetherExactlyAsOneAfterTheOther)
{
    // The limiter runs both stages' followers side by side, the second a piece behind: its output must be
    // bit-identical to the two compressors run one after the other, then the make-up volume and the clip.
    // One, two and three channels (a pair and a lone one); blocks of odd lengths, shorter and longer than a
    // piece; loud, quiet and silent stretches; threshold and release moved between blocks.
    for (const juce::uint32 channels : {1u, 2u, 3u})
    {
        const juce::dsp::ProcessSpec spec{48000.0, 2000, channels};
        orvane::dynamics::StagedLimiter ours;
        ours.prepare (spec);

        PeakCompressor first, second;
        first.prepare (spec);
        second.prepare (spec);
        first.setThresholdDb (-10.0f);
        first.setRatio (4.0f);
        first.setAttack (2.0f);
        first.setRelease (200.0f);
        second.setRatio (1000.0f);
        second.setAttack (0.001f);
        const auto makeUp = [] (float thresholdDb)
        {
            auto gain = static_cast<float> (std::pow (10.0, 10.0 * (1.0 - 0.25) / 40.0));
            return gain * juce::Decibels::decibelsToGain (-thresholdDb, -100.0f);
        };
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> volume;
        volume.setTargetValue (makeUp (-10.0f)); // the threshold before the first change, at which it starts
        volume.reset (48000.0, 0.001);

        juce::Random random (17);
        const auto numChannels = (int)channels;
        juce::AudioBuffer<float> a (numChannels, 2000), b (numChannels, 2000);
        for (int block = 0; block < 60; ++block)
        {
            const auto thresholdDb = block < 30 ? -12.0f : -4.0f - (float)(block % 7);
            const auto releaseMs = block % 4 == 0 ? 10.0f : 150.0f;
            ours.setThreshold (thresholdDb);
            ours.setRelease (releaseMs);
            second.setThresholdDb (thresholdDb);
            second.setRelease (releaseMs);
            volume.setTargetValue (makeUp (thresholdDb));

            const auto n = block % 5 == 0 ? 2000 : 1 + (block * 97) % 700;
            const auto level = block % 9 == 4 ? 0.0f : (block % 3 == 0 ? 0.02f : 1.8f);
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    a.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * level * (ch == 1 ? 0.5f : 1.0f));
            b.makeCopyOf (a);

            auto blockA = juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t)n);
            auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t)n);
            ours.process (blockA);
            first.process (blockB);
            second.process (blockB);
            blockB.multiplyBy (volume);
            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::clip (b.getWritePointer (ch), b.getReadPointer (ch), -1.0f, 1.0f, n);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i))
                        << channels << " channels, block " << block << ", channel " << ch << ", sample " << i;
        }
    }
}
