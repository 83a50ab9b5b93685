#include "tests/framework/convolution/AudioTestFiles.h"

#include "framework/effects/convolution/ImpulseResponseEngine.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace orvane;
using namespace orvane::test;

namespace
{
/** The engine and a reference on one response: JUCE's uniformly partitioned, zero-latency
    convolution, given the decoded file with the same trim and normalisation; a file at another
    rate is given to it as the engine makes it ready for the prepared rate (JUCE's convolution
    resamples and normalises its own way). */
struct EngineAndReference
{
    EngineAndReference (int blockSize, double sampleRate) : referenceBlockSize (blockSize), preparedRate (sampleRate)
    {
        const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (blockSize), 2 };
        engine.prepare (spec, nullptr);
        reference.prepare (spec);
    }

    /** Names the response file in the engine and gives its audio to the reference, then runs
        silence until both hold it (irSize samples at the prepared rate), past both cross-fades;
        then clears their histories. */
    bool load (const juce::String& path, const juce::AudioBuffer<float>& audio, double fileRate, int irSize)
    {
        engine.setName (path, {});
        if (fileRate == preparedRate)
        {
            auto copy = audio;
            reference.loadImpulseResponse (std::move (copy), fileRate, juce::dsp::Convolution::Stereo::yes,
                                           juce::dsp::Convolution::Trim::yes, juce::dsp::Convolution::Normalise::yes);
        }
        else
        {
            reference.loadImpulseResponse (ImpulseResponseEngine::resampledAndNormalised (ImpulseResponseEngine::trimmed (audio),
                                                                                          fileRate, preparedRate),
                                           preparedRate, juce::dsp::Convolution::Stereo::yes,
                                           juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
        }
        juce::AudioBuffer<float> silence (2, referenceBlockSize);
        const auto run = [&]
        {
            silence.clear();
            engine.serviceLoads();
            engine.process (juce::dsp::AudioBlock<float> (silence));
            silence.clear();
            juce::dsp::AudioBlock<float> block (silence);
            reference.process (juce::dsp::ProcessContextReplacing<float> (block));
        };
        const auto installed = runUntil (run, [&] {
            return engine.getCurrentResponseSize() == irSize && reference.getCurrentIRSize() == irSize;
        });
        for (int i = 0; i < 20 + 5000 / referenceBlockSize; ++i)
            run();
        engine.reset();
        reference.reset();
        return installed;
    }

    /** Runs the input through both in blocks of the given sizes (cycled), in place. */
    void process (juce::AudioBuffer<float>& viaEngine, juce::AudioBuffer<float>& viaReference,
                  const std::vector<int>& cycle)
    {
        for (int start = 0, k = 0; start < viaEngine.getNumSamples(); ++k)
        {
            const auto size = std::min (cycle[static_cast<size_t> (k) % cycle.size()], viaEngine.getNumSamples() - start);
            engine.process (juce::dsp::AudioBlock<float> (viaEngine).getSubBlock (static_cast<size_t> (start), static_cast<size_t> (size)));
            // JUCE's convolution takes at most the prepared block size at once.
            for (int done = 0; done < size;)
            {
                const auto part = std::min (size - done, referenceBlockSize);
                auto block = juce::dsp::AudioBlock<float> (viaReference).getSubBlock (static_cast<size_t> (start + done), static_cast<size_t> (part));
                reference.process (juce::dsp::ProcessContextReplacing<float> (block));
                done += part;
            }
            start += size;
        }
    }

    const int referenceBlockSize;
    const double preparedRate;
    ConvolutionLoaderThread thread;
    BackgroundAudioLoader loader { 1, BackgroundAudioLoader::Purpose::impulseResponse };
    ImpulseResponseEngine engine { thread, loader, 0 };
    juce::dsp::Convolution reference;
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

TEST (ConvolutionEngine, GivesTheReferenceResultOnImpulseNoiseAndSilenceAtEveryBlockSize)
{
    // Both compute the same convolution of the same response; only the FFT sizes and libraries, and
    // so the rounding, differ. Float FFTs of up to 32768 points round to about 1e-6 of the signal's
    // level; 1e-5 leaves room for the sums over many partitions without letting a misplaced or
    // missing partition through (that would differ by the level of the response itself).
    struct Case
    {
        int preparedBlockSize;
        std::vector<int> blocks;
        double fileRate;
    };
    const Case cases[] = {
        { 512, { 512, 1, 170, 512, 700 }, 48000.0 }, // 700: more than prepared
        { 100, { 100, 1, 33, 99 }, 48000.0 },
        { 1, { 1 }, 48000.0 },
        { 512, { 512 }, 44100.0 }, // resampled to the prepared rate
    };

    TemporaryAudioFolder files;
    const auto fileSize = 25810; // past every stage of a 512- and a 128-sample head (512, 4096; 128, 1024, 4096)

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "prepared block " << c.preparedBlockSize << ", file rate " << c.fileRate);
        const auto audio = reverbResponse (c.preparedBlockSize == 1 ? 3000 : fileSize);
        const auto path = files.writeWav ("reverb" + juce::String (c.preparedBlockSize) + juce::String (c.fileRate) + ".wav", audio, c.fileRate);
        const auto irSize = juce::roundToInt (audio.getNumSamples() * 48000.0 / c.fileRate);

        EngineAndReference engines (c.preparedBlockSize, 48000.0);
        ASSERT_TRUE (engines.load (path, audio, c.fileRate, irSize));

        // An impulse (the response itself, from sample 0), then noise, then silence past the response.
        const auto impulseEnd = irSize + 1000, noiseEnd = impulseEnd + (c.preparedBlockSize == 1 ? 2000 : 20000);
        const auto total = noiseEnd + irSize + 3000;
        auto input = signals::make (2, total);
        input.clear();
        input.setSample (0, 0, 1.0f);
        input.setSample (1, 0, 1.0f);
        juce::Random random (5);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = impulseEnd; i < noiseEnd; ++i)
                input.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        auto viaEngine = input, viaReference = input;
        engines.process (viaEngine, viaReference, c.blocks);

        const auto impulsePeak = peakOf (viaReference);
        ASSERT_GT (impulsePeak, 0.0f);
        EXPECT_LT (largestDifference (viaEngine, viaReference, 0, impulseEnd), 1.0e-5f * impulsePeak) << "impulse";
        EXPECT_LT (largestDifference (viaEngine, viaReference, impulseEnd, total), 1.0e-5f * peakOf (viaReference)) << "noise";

        // Past the response the input's silence comes out as silence.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (viaEngine.getMagnitude (ch, noiseEnd + irSize + 1000, 2000), 1.0e-6f);
    }
}

TEST (ConvolutionEngine, GivesTheReferenceResultOnATwoSecondResponseMonoAndStereo)
{
    // Two seconds at 48 kHz: the 4096-sample stage holds twenty-three partitions, so every channel's
    // history ring wraps many times over the run. A mono response serves both sides. The same
    // tolerance as at every block size above.
    TemporaryAudioFolder files;
    const auto irSize = 96000;

    for (const auto numChannels : { 2, 1 })
    {
        SCOPED_TRACE (testing::Message() << numChannels << " response channel(s)");
        auto audio = reverbResponse (irSize);
        audio.setSize (numChannels, irSize, true);
        const auto path = files.writeWav ("long" + juce::String (numChannels) + ".wav", audio, 48000.0);

        EngineAndReference engines (512, 48000.0);
        ASSERT_TRUE (engines.load (path, audio, 48000.0, irSize));

        const auto impulseEnd = irSize + 1000, noiseEnd = impulseEnd + 30000, total = noiseEnd + irSize + 3000;
        auto input = signals::make (2, total);
        input.clear();
        input.setSample (0, 0, 1.0f);
        input.setSample (1, 0, -0.5f);
        juce::Random random (7);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = impulseEnd; i < noiseEnd; ++i)
                input.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        auto viaEngine = input, viaReference = input;
        engines.process (viaEngine, viaReference, { 512, 300, 212, 1 });

        const auto peak = peakOf (viaReference);
        ASSERT_GT (peak, 0.0f);
        EXPECT_LT (largestDifference (viaEngine, viaReference, 0, impulseEnd), 1.0e-5f * peak) << "impulse";
        EXPECT_LT (largestDifference (viaEngine, viaReference, impulseEnd, total), 1.0e-5f * peak) << "noise";
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (viaEngine.getMagnitude (ch, noiseEnd + irSize + 1000, 2000), 1.0e-6f);
    }
}

TEST (ConvolutionEngine, PartitionsGrowFromTheBlockSizeAndAddNoLatency)
{
    juce::AudioBuffer<float> response (1, 100000);
    response.clear();
    response.setSample (0, 0, 1.0f);
    EXPECT_EQ (ImpulseResponseEngine::getLatency(), 0);

    struct Case
    {
        int blockSize;
        std::vector<int> sizes;
    };
    const Case cases[] = { { 512, { 512, 4096 } },
                           { 1, { 64, 512, 4096 } },
                           { 100, { 128, 1024, 4096 } },
                           { 300, { 512, 4096 } },
                           { 16384, { 16384 } } };
    for (const auto& c : cases)
    {
        PartitionedConvolver convolver (response, c.blockSize, 2);
        std::vector<int> sizes;
        for (int k = 0; k < convolver.getNumStages(); ++k)
            sizes.push_back (convolver.getPartitionSize (k));
        EXPECT_EQ (sizes, c.sizes) << "block size " << c.blockSize;
    }
}

TEST (ConvolutionEngine, SilenceInGivesExactSilenceOut)
{
    TemporaryAudioFolder files;
    const auto audio = reverbResponse (20000);
    const auto path = files.writeWav ("reverb.wav", audio, 48000.0);
    EngineAndReference engines (512, 48000.0);
    ASSERT_TRUE (engines.load (path, audio, 48000.0, 20000));

    auto viaEngine = signals::make (2, 80000);
    viaEngine.clear();
    auto viaReference = viaEngine;
    engines.process (viaEngine, viaReference, { 512, 37 });
    EXPECT_EQ (peakOf (viaEngine), 0.0f);
}

TEST (ConvolutionEngine, ConvolversMadeWhileOthersComeAndGoGiveTheSameResult)
{
    // FFTW's planner is released whenever the last convolver goes and made again by the next one:
    // a convolver keeps working while others are made and destroyed on other threads, and one made
    // after a release gives the same output as the first.
    const auto response = reverbResponse (20000);
    const auto input = [] { auto noise = signals::make (2, 30000); signals::noise (noise, 5, 0.5f); return noise; }();
    const auto convolve = [&] (PartitionedConvolver& convolver)
    {
        auto output = input;
        for (int start = 0; start < output.getNumSamples(); start += 512)
            convolver.process (juce::dsp::AudioBlock<float> (output).getSubBlock (static_cast<size_t> (start),
                                                                                  static_cast<size_t> (std::min (512, output.getNumSamples() - start))));
        return output;
    };

    auto first = std::make_unique<PartitionedConvolver> (response, 512, 2);
    const auto expected = convolve (*first);
    first->reset();

    std::atomic<bool> stop { false };
    std::vector<std::thread> churn;
    for (int t = 0; t < 2; ++t)
        churn.emplace_back ([&, t]
                            {
                                while (! stop)
                                    PartitionedConvolver passing (response, 64 << t, 1);
                            });
    for (int round = 0; round < 3; ++round)
    {
        auto second = std::make_unique<PartitionedConvolver> (response, 512, 2);
        EXPECT_EQ (largestDifference (convolve (*second), expected, 0, input.getNumSamples()), 0.0f) << round;
        EXPECT_EQ (largestDifference (convolve (*first), expected, 0, input.getNumSamples()), 0.0f) << round;
        first->reset();
    }
    stop = true;
    for (auto& thread : churn)
        thread.join();

    first.reset(); // the last one: the planner goes
    PartitionedConvolver afterRelease (response, 512, 2);
    EXPECT_EQ (largestDifference (convolve (afterRelease), expected, 0, input.getNumSamples()), 0.0f);
}
