#include "tests/framework/convolution/AudioTestFiles.h"

#include "framework/effects/convolution/ImpulseResponseEngine.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace
{
/** Two engines on one response: one with a head of the host's block size (uniform partitions, the
    plainest form) and one with the default head (large tail partitions). */
struct TwoPartitionings
{
    explicit TwoPartitionings (int blockSize)
    {
        const juce::dsp::ProcessSpec spec { 48000.0, static_cast<juce::uint32> (blockSize), 2 };
        uniform.prepare (spec);
        partitioned.prepare (spec);
    }

    /** Names the response in both engines and runs silence until both hold it, then past JUCE's
        50 ms cross-fade; then clears their histories. */
    bool load (const juce::String& path, int irSize)
    {
        uniform.setName (path, {});
        partitioned.setName (path, {});
        juce::AudioBuffer<float> silence (2, 512);
        const auto run = [&]
        {
            for (auto* engine : { &uniform, &partitioned })
            {
                silence.clear();
                engine->serviceLoads();
                engine->process (juce::dsp::AudioBlock<float> (silence));
            }
        };
        const auto installed = runUntil (run,
                                         [&]
                                         {
                                             return uniform.getConvolution().getCurrentIRSize() == irSize
                                                    && partitioned.getConvolution().getCurrentIRSize() == irSize;
                                         });
        for (int i = 0; i < 20; ++i)
            run();
        uniform.reset();
        partitioned.reset();
        return installed;
    }

    /** Runs the input through both engines in blocks of the given sizes (cycled), in place. */
    void process (juce::AudioBuffer<float>& viaUniform, juce::AudioBuffer<float>& viaPartitioned,
                  std::initializer_list<int> sizes)
    {
        const std::vector<int> cycle (sizes);
        for (int start = 0, k = 0; start < viaUniform.getNumSamples(); ++k)
        {
            const auto size = std::min (cycle[static_cast<size_t> (k) % cycle.size()], viaUniform.getNumSamples() - start);
            uniform.process (juce::dsp::AudioBlock<float> (viaUniform).getSubBlock (static_cast<size_t> (start), static_cast<size_t> (size)));
            partitioned.process (juce::dsp::AudioBlock<float> (viaPartitioned).getSubBlock (static_cast<size_t> (start), static_cast<size_t> (size)));
            start += size;
        }
    }

    juce::dsp::ConvolutionMessageQueue queue;
    BackgroundAudioLoader loader { 2, BackgroundAudioLoader::Purpose::impulseResponse };
    ImpulseResponseEngine uniform { queue, loader, 0, 512 };
    ImpulseResponseEngine partitioned { queue, loader, 1 };
};

/** A decaying stereo noise response (a reverb tail), different on each side, several tail blocks long. */
juce::AudioBuffer<float> reverbResponse (int numSamples)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    juce::Random random (19);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (ch, i, (2.0f * random.nextFloat() - 1.0f) * std::pow (0.01f, static_cast<float> (i) / numSamples));
    return audio;
}

float peakOf (const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        peak = std::max (peak, audio.getMagnitude (ch, 0, audio.getNumSamples()));
    return peak;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to)
{
    float worst = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = from; i < to; ++i)
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}
} // namespace

TEST (ConvolutionPartitioning, TheDefaultHeadAddsNoLatency)
{
    TwoPartitionings engines (512);
    EXPECT_EQ (engines.uniform.getConvolution().getLatency(), 0);
    EXPECT_EQ (engines.partitioned.getConvolution().getLatency(), 0);
}

TEST (ConvolutionPartitioning, LargeTailBlocksGiveTheUniformResultOnSignalAndSilence)
{
    // Both compute the same convolution; only the FFT sizes and so the rounding differ. Float FFTs
    // of up to 16384 points round to about 1e-6 of the signal's level; 1e-5 leaves room for the
    // sums over many partitions without letting a misplaced or missing partition through (that
    // would differ by the level of the response itself).
    TemporaryAudioFolder files;
    const auto irSize = 3 * ImpulseResponseEngine::defaultHeadSizeSamples + 1234;
    const auto path = files.writeWav ("reverb.wav", reverbResponse (irSize), 48000.0);

    for (const int blockSize : { 512, 100 })
    {
        TwoPartitionings engines (blockSize);
        ASSERT_TRUE (engines.load (path, irSize)) << "block size " << blockSize;

        // An impulse (the response itself, from sample 0), then noise, then silence past the response.
        const auto impulseEnd = irSize + 1000, noiseEnd = impulseEnd + 20000, total = noiseEnd + irSize + 3000;
        auto input = signals::make (2, total);
        input.clear();
        input.setSample (0, 0, 1.0f);
        input.setSample (1, 0, 1.0f);
        juce::Random random (5);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = impulseEnd; i < noiseEnd; ++i)
                input.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        auto viaUniform = input, viaPartitioned = input;
        engines.process (viaUniform, viaPartitioned, { blockSize, 1, blockSize / 3, blockSize });

        const auto impulsePeak = peakOf (viaUniform);
        ASSERT_GT (impulsePeak, 0.0f);
        EXPECT_LT (largestDifference (viaUniform, viaPartitioned, 0, impulseEnd), 1.0e-5f * impulsePeak)
            << "impulse, block size " << blockSize;
        EXPECT_LT (largestDifference (viaUniform, viaPartitioned, impulseEnd, total), 1.0e-5f * peakOf (viaUniform))
            << "noise, block size " << blockSize;

        // Past the response the input's silence comes out as silence from both.
        for (auto* output : { &viaUniform, &viaPartitioned })
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_LT (output->getMagnitude (ch, noiseEnd + irSize + 1000, 2000), 1.0e-6f);
    }
}

TEST (ConvolutionPartitioning, SilenceInGivesExactSilenceOut)
{
    TemporaryAudioFolder files;
    const auto irSize = 2 * ImpulseResponseEngine::defaultHeadSizeSamples + 77;
    const auto path = files.writeWav ("reverb.wav", reverbResponse (irSize), 48000.0);
    TwoPartitionings engines (512);
    ASSERT_TRUE (engines.load (path, irSize));

    auto viaUniform = signals::make (2, 4 * irSize);
    viaUniform.clear();
    auto viaPartitioned = viaUniform;
    engines.process (viaUniform, viaPartitioned, { 512 });
    EXPECT_EQ (peakOf (viaUniform), 0.0f);
    EXPECT_EQ (peakOf (viaPartitioned), 0.0f);
}
