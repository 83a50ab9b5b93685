#include "framework/effects/dynamics/PeakCompressor.h"

#include <gtest/gtest.h>

using orvane::dynamics::PeakCompressor;

// The gain law's power is a polynomial one (within about 1e-6 relative of std::pow): the output is JUCE's
// within 1e-5 relative, on bursts, quiet stretches and silence.
TEST (PeakCompressor, GivesJucesCompressorOutputWithinItsGainLawsTolerance)
{
    struct Setting
    {
        float thresholdDb, ratio, attackMs, releaseMs;
    };
    for (const auto& s : {Setting{-24.0f, 4.0f, 10.0f, 120.0f}, Setting{-6.0f, 20.0f, 0.0f, 5.0f},
                          Setting{-60.0f, 1.5f, 0.5f, 1000.0f}, Setting{0.0f, 1.0f, 1.0f, 100.0f}})
    {
        const juce::dsp::ProcessSpec spec{48000.0, 512, 2};
        PeakCompressor ours;
        juce::dsp::Compressor<float> juces;
        ours.prepare (spec);
        juces.prepare (spec);
        ours.setThreshold (s.thresholdDb);
        ours.setRatio (s.ratio);
        ours.setAttack (s.attackMs);
        ours.setRelease (s.releaseMs);
        juces.setThreshold (s.thresholdDb);
        juces.setRatio (s.ratio);
        juces.setAttack (s.attackMs);
        juces.setRelease (s.releaseMs);

        juce::Random random (11);
        juce::AudioBuffer<float> a (2, 4000), b (2, 4000);
        for (int block = 0; block < 12; ++block)
        {
            // Bursts and quiet stretches, in blocks of several lengths.
            const auto n = block % 3 == 0 ? 4000 : 333 + block;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    a.setSample (ch, i, block == 5 || block == 9 ? 0.0f
                                                                 : (random.nextFloat() * 2.0f - 1.0f) * (block % 2 == 0 ? 1.5f : 0.01f));
            b.makeCopyOf (a);
            auto blockA = juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t)n);
            auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t)n);
            ours.process (blockA);
            juces.process (juce::dsp::ProcessContextReplacing<float> (blockB));
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1.0e-5f * std::abs (b.getSample (ch, i)))
                        << s.thresholdDb << " dB, ratio " << s.ratio << ", block " << block << ", sample " << i;
        }
    }
}
