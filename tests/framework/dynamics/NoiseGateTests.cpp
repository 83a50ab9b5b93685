#include "framework/effects/dynamics/NoiseGate.h"

#include <gtest/gtest.h>

using orvane::dynamics::NoiseGate;

// The gate law's power is a polynomial one: the output is JUCE's within 1e-6 relative on every sample,
// on loud bursts, stretches below the threshold, silence and a threshold moved between blocks.
TEST (NoiseGate, GivesJucesNoiseGateOutputWithinItsGainLawsTolerance)
{
    struct Setting
    {
        float thresholdDb, ratio, attackMs, releaseMs;
        juce::uint32 channels; // the channels run in pairs, an odd one alone
    };
    for (const auto& s : {Setting{-40.0f, 10.0f, 1.0f, 100.0f, 2}, Setting{-20.0f, 1.0f, 0.0f, 50.0f, 3},
                          Setting{-70.0f, 2.5f, 5.0f, 300.0f, 1}, Setting{-96.0f, 6.6f, 2.0f, 35.0f, 2}})
    {
        const juce::dsp::ProcessSpec spec{48000.0, 4000, s.channels};
        const auto numChannels = (int)s.channels;
        NoiseGate ours;
        juce::dsp::NoiseGate<float> juces;
        ours.setRatio (s.ratio);
        ours.setAttack (s.attackMs);
        ours.setRelease (s.releaseMs);
        juces.setRatio (s.ratio);
        juces.setAttack (s.attackMs);
        juces.setRelease (s.releaseMs);
        ours.prepare (spec);
        juces.prepare (spec);

        juce::Random random (17);
        juce::AudioBuffer<float> a (numChannels, 4000), b (numChannels, 4000);
        for (int block = 0; block < 14; ++block)
        {
            const auto thresholdDb = s.thresholdDb + (block >= 7 ? 12.0f : 0.0f);
            ours.setThresholdDb (thresholdDb);
            juces.setThreshold (thresholdDb);

            // Bursts, stretches below the threshold (the gate closing and opening) and silence.
            const auto n = block % 3 == 0 ? 4000 : 333 + block;
            const auto level = block == 5 || block == 10 ? 0.0f
                                                          : (block % 2 == 0 ? 0.8f : juce::Decibels::decibelsToGain (thresholdDb - 8.0f));
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    a.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * level);
            b.makeCopyOf (a);
            ours.process (juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t)n));
            auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t)n);
            juces.process (juce::dsp::ProcessContextReplacing<float> (blockB));
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1.0e-6f * std::abs (b.getSample (ch, i)) + 1.0e-30f)
                        << thresholdDb << " dB, ratio " << s.ratio << ", block " << block << ", channel " << ch
                        << ", sample " << i;
        }
    }
}
