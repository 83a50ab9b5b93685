/*
 * Compares Grelk's two gates and two compressors, sample by sample, with references built from
 * JUCE's own dsp classes at the same settings. Each test fills a buffer with seeded noise and
 * tones, copies it, runs the plugin's processor on one and the reference on the other, and moves a
 * control between blocks. Both sides carry their envelopes from block to block, so a difference in
 * one block can also show in later ones. The plugin's calls run under an allocation guard that
 * must count zero.
 */
#include "products/grelk/GrelkPlugin.h"
#include "products/grelk/GrelkProcessor.h"

#include "tests/support/AllocationGuard.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<grelk::GrelkVerbAudioProcessor>;

/** Bursts, a quiet stretch, silence and a decaying tone, block by block. */
void fillBlock (juce::AudioBuffer<float>& buffer, int block, juce::Random& random)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Time runs on across blocks, so the tone does not restart: in block 3 it begins at
            // 1536 / 48000 = 0.032 s with a peak near 0.27, and by block 38 it is down to a few
            // millionths.
            const auto t = (double)(block * buffer.getNumSamples() + i) / 48000.0;
            // Drawn for every sample, even where the case below ignores it, so the random sequence
            // depends on the seed and the sample count alone.
            const auto noise = random.nextFloat() * 2.0f - 1.0f;
            switch (block % 5)
            {
                case 0: buffer.setSample (ch, i, 1.2f * noise); break;
                case 1: buffer.setSample (ch, i, 0.003f * noise); break;
                case 2: buffer.setSample (ch, i, 0.0f); break;
                case 3: buffer.setSample (ch, i, (float)(0.7 * std::exp (-30.0 * (t - 0.0)) * std::sin (900.0 * t + ch))); break;
                default: buffer.setSample (ch, i, 0.2f * noise); break;
            }
        }
}

// The allowance follows the reference: at 0.5 it is 5e-7. The tiny fixed part leaves room near
// zero, where the relative part vanishes. A failed ASSERT leaves only this helper, so the caller
// goes on to the next block.
void expectWithinOneMillionth (const juce::AudioBuffer<float>& ours, const juce::AudioBuffer<float>& reference,
                               const char* what, int block)
{
    for (int ch = 0; ch < reference.getNumChannels(); ++ch)
        for (int i = 0; i < reference.getNumSamples(); ++i)
            ASSERT_NEAR (ours.getSample (ch, i), reference.getSample (ch, i),
                         1.0e-6f * std::abs (reference.getSample (ch, i)) + 1.0e-30f)
                << what << ", block " << block << ", channel " << ch << ", sample " << i;
}
} // namespace

// Both gates against JUCE's noise gate with Grelk's settings (ratio 6.6, attack 2 ms, release 35 ms), the
// "Gate" threshold moved between blocks, on signal and silence: within 1e-6 relative, without allocating.
TEST (GrelkDynamics, TheGatesGiveJucesNoiseGateOutput)
{
    Instance grelk;
    grelk.prepare (512);
    for (const auto pre : {true, false})
    {
        auto& ours = grelk.plugin().getGate (pre);
        // Starts the gate from an empty envelope, as the freshly prepared reference does.
        ours.reset();
        juce::dsp::NoiseGate<float> reference;
        reference.setRatio (6.6f);
        reference.setAttack (2.0f);
        reference.setRelease (35.0f);
        reference.prepare ({48000.0, 512, 2});

        juce::Random random (5);
        juce::AudioBuffer<float> a (2, 512), b (2, 512);
        for (int block = 0; block < 40; ++block)
        {
            // Eight thresholds from -96 to -14 dB meet five kinds of block. As 8 and 5 share no
            // factor, the 40 blocks cover each pairing once.
            const auto threshold = grelk::gateThresholdDb ((float)(block % 8) / 7.0f);
            fillBlock (a, block, random);
            b.makeCopyOf (a);
            {
                AllocationGuard guard;
                ours.setThresholdDb (threshold);
                ours.process (juce::dsp::AudioBlock<float> (a));
                EXPECT_EQ (guard.allocations(), 0u);
            }
            reference.setThreshold (threshold);
            juce::dsp::AudioBlock<float> blockB (b);
            reference.process (juce::dsp::ProcessContextReplacing<float> (blockB));
            expectWithinOneMillionth (a, b, pre ? "pre gate" : "post gate", block);
        }
    }
}

// Each stage's parallel compressor against its first form on JUCE's compressor (attack 470 ms, threshold
// -29 dB; ratio 9.6 and release 73 ms before the reverb, 12.6 and 68 ms after it), a makeup gain ramping
// over 20 ms and a linear dry/wet blend, with the drive amount moved between blocks: within 1e-6 relative.
TEST (GrelkDynamics, TheCompressorsGiveTheirJuceFormsOutput)
{
    for (const auto pre : {true, false})
    {
        Instance grelk;
        grelk.prepare (512);
        grelk.set (pre ? "preDriveOn" : "postDriveOn", 1.0f);
        auto& ours = grelk.plugin().getCompressor (pre);

        juce::dsp::Compressor<float> compressor;
        compressor.setAttack (470.0f);
        compressor.setRelease (pre ? 73.0f : 68.0f);
        compressor.setRatio (pre ? 9.6f : 12.6f);
        compressor.setThreshold (-29.0f);
        juce::dsp::Gain<float> makeup;
        // The makeup starts at zero gain, so the first blocks also test the ramp up from silence.
        // At 48 kHz 20 ms is 960 frames, so a ramp begun in one block ends in the next.
        makeup.setGainLinear (0.0f);
        juce::dsp::DryWetMixer<float> mixer{0};
        const juce::dsp::ProcessSpec spec{48000.0, 512, 2};
        compressor.prepare (spec);
        mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
        mixer.prepare (spec);
        makeup.prepare (spec);
        makeup.setRampDurationSeconds (0.02);

        juce::Random random (9);
        juce::AudioBuffer<float> a (2, 512), b (2, 512);
        for (int block = 0; block < 40; ++block)
        {
            // Seven amounts from 0 to 1 against five kinds of block: the first 35 blocks cover
            // every pairing.
            grelk.set (pre ? "preDrive" : "postDrive", (float)(block % 7) / 6.0f);
            fillBlock (a, block, random);
            b.makeCopyOf (a);
            juce::dsp::AudioBlock<float> blockA (a), blockB (b);
            {
                AllocationGuard guard;
                ours.process (juce::dsp::ProcessContextReplacing<float> (blockA));
                EXPECT_EQ (guard.allocations(), 0u);
            }
            // The reference takes the mix and makeup that the compressor reports for this block,
            // so ours has to run first. The test therefore covers the processing and not how the
            // drive amount is turned into these two values.
            mixer.setWetMixProportion (ours.getAppliedMix());
            makeup.setGainLinear (std::pow (10.0f, ours.getAppliedMakeupDb() / 20.0f));
            const juce::dsp::ProcessContextReplacing<float> context (blockB);
            // The dry copy is taken before the compressor and the makeup overwrite blockB in
            // place.
            mixer.pushDrySamples (blockB);
            compressor.process (context);
            makeup.process (context);
            mixer.mixWetSamples (blockB);
            expectWithinOneMillionth (a, b, pre ? "pre compressor" : "post compressor", block);
        }
    }
}
