#include "framework/core/ChainDryWetMixer.h"

#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

using namespace orvane;

// The chain mixer must sound exactly like JUCE's DryWetMixer (linear rule) that products were
// tuned with; it is compared sample by sample over mixes, latencies and block sizes.
TEST (ChainDryWetMixer, MatchesJucesDryWetMixerSampleForSample)
{
    struct Case
    {
        int capacity;
        float latency, mix;
        int blockSize;
    };
    const Case cases[] = {
        {1024, 0.0f, 1.0f, 512}, {1024, 0.0f, 0.5f, 512},  {1024, 37.0f, 0.3f, 256},
        {1024, 1.0f, 0.8f, 64},  {1024, 5.25f, 0.6f, 128}, {1024, 12.7f, 0.4f, 100},
        {50, 50.0f, 0.5f, 32},   {50, 80.0f, 0.5f, 32},    {0, 0.0f, 0.25f, 480},
    };

    for (const auto& c : cases)
    {
        const juce::dsp::ProcessSpec spec{48000.0, static_cast<juce::uint32> (c.blockSize), 2};
        juce::dsp::DryWetMixer<float> reference (c.capacity);
        ChainDryWetMixer mixer (c.capacity);
        reference.prepare (spec);
        mixer.prepare (spec);
        reference.setWetLatency (std::min (c.latency, static_cast<float> (c.capacity)));
        mixer.setWetLatency (c.latency);

        juce::AudioBuffer<float> dry (2, c.blockSize), wetA (2, c.blockSize), wetB (2, c.blockSize);
        auto maxError = 0.0f;
        for (int block = 0; block < 40; ++block)
        {
            if (block == 3) // a mix change ramps over 0.05 s in both
            {
                reference.setWetMixProportion (c.mix);
                mixer.setWetMixProportion (c.mix);
            }
            const auto length = block % 3 == 2 ? c.blockSize / 2 + 1 : c.blockSize;
            test::signals::noise (dry, block + 1, 0.5f);
            test::signals::noise (wetA, block + 100, 0.5f);
            wetB.makeCopyOf (wetA);

            auto dryBlock = juce::dsp::AudioBlock<float> (dry).getSubBlock (0, static_cast<size_t> (length));
            reference.pushDrySamples (dryBlock);
            mixer.pushDrySamples (dryBlock);
            reference.mixWetSamples (juce::dsp::AudioBlock<float> (wetA).getSubBlock (0, static_cast<size_t> (length)));
            mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wetB).getSubBlock (0, static_cast<size_t> (length)));

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    maxError = std::max (maxError, std::abs (wetA.getSample (ch, i) - wetB.getSample (ch, i)));
        }
        EXPECT_LT (maxError, 1.0e-6f) << "latency " << c.latency << ", mix " << c.mix << ", block " << c.blockSize;
    }
}

namespace
{
/** One block's settings for the two push forms below. */
struct MixStep
{
    float proportion;
    float latency;
    int length;
};

/** Runs a mixer over noise blocks as the chain core does (the proportion passed with the push and set
    again before the mix) or in the plain form (set only before the mix), and returns every output. */
std::vector<float> runMixer (const std::vector<MixStep>& steps, int blockSize, bool proportionWithPush,
                             const std::vector<int>& zeroedBefore = {})
{
    ChainDryWetMixer mixer (1024);
    mixer.prepare ({ 48000.0, static_cast<juce::uint32> (blockSize), 2 });
    juce::AudioBuffer<float> dry (2, blockSize), wet (2, blockSize);
    std::vector<float> out;
    for (size_t b = 0; b < steps.size(); ++b)
    {
        const auto& step = steps[b];
        mixer.setWetLatency (step.latency);
        test::signals::noise (dry, static_cast<int> (b) + 1, 0.5f);
        test::signals::noise (wet, static_cast<int> (b) + 500, 0.5f);
        if (! zeroedBefore.empty())
            for (int ch = 0; ch < 2; ++ch)
                dry.clear (ch, 0, zeroedBefore[b]);

        const auto n = static_cast<size_t> (step.length);
        const auto dryBlock = juce::dsp::AudioBlock<float> (dry).getSubBlock (0, n);
        if (proportionWithPush)
            mixer.pushDrySamples (dryBlock, step.proportion);
        else
            mixer.pushDrySamples (dryBlock);
        mixer.setWetMixProportion (step.proportion);
        mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet).getSubBlock (0, n));

        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), wet.getReadPointer (ch), wet.getReadPointer (ch) + step.length);
    }
    return out;
}

void expectSameBits (const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_EQ (std::bit_cast<std::uint32_t> (actual[i]), std::bit_cast<std::uint32_t> (expected[i]))
            << "sample " << i << ": " << actual[i] << " against " << expected[i];
}
} // namespace

// Fully wet, the push that knows the proportion keeps only the history later blocks can reach; the
// output must stay the plain form's, bit for bit, through mix changes in and out of fully wet,
// bypass (0), whole-sample latencies shorter and longer than a block, a fractional latency, a
// latency that shrinks while fully wet, and short blocks.
TEST (ChainDryWetMixer, KeepingOnlyTheHistoryWhileFullyWetGivesThePlainOutput)
{
    for (const auto latency : { 0.0f, 1.0f, 37.0f, 300.0f, 700.0f, 1024.0f, 12.7f })
    {
        SCOPED_TRACE (testing::Message() << "latency " << latency);
        std::vector<MixStep> steps;
        const auto add = [&] (int count, float proportion, float stepLatency)
        {
            for (int i = 0; i < count; ++i)
                steps.push_back ({ proportion, stepLatency, i % 3 == 2 ? 129 : 256 });
        };
        add (6, 1.0f, latency);
        add (4, 0.4f, latency);  // dry heard: ramps in from a history-only stretch
        add (12, 1.0f, latency); // back to fully wet, past the ramp
        add (3, 0.0f, latency);  // bypass
        add (12, 1.0f, latency);
        add (3, 1.0f, latency * 0.5f); // shrinks while fully wet
        add (6, 0.7f, latency * 0.5f);
        expectSameBits (runMixer (steps, 256, true), runMixer (steps, 256, false));
    }
}

// The one case the history does not cover: the latency grows while fully wet and the dry path is
// heard before the larger delay has passed. The samples that were never kept read as silence: the
// plain form fed with those samples zeroed gives the same output.
// From no latency, the one sample kept is the newest, which a latency of one sample reads first.
TEST (ChainDryWetMixer, HistoryReachedOnlyAfterTheLatencyGrewReadsAsSilence)
{
    for (const auto [before, after] : { std::pair { 10, 200 }, { 0, 1 }, { 0, 5 } })
    {
        SCOPED_TRACE (testing::Message() << "latency " << before << " to " << after);
        std::vector<MixStep> steps;
        std::vector<int> zeroedBefore;
        for (int i = 0; i < 8; ++i)
        {
            steps.push_back ({ 1.0f, static_cast<float> (before), 256 });
            zeroedBefore.push_back (256 - (before + 1)); // only the newest latency + 1 samples are kept
        }
        for (int i = 0; i < 6; ++i)
        {
            steps.push_back ({ 0.5f, static_cast<float> (after), 256 });
            zeroedBefore.push_back (0);
        }
        expectSameBits (runMixer (steps, 256, true), runMixer (steps, 256, false, zeroedBefore));
    }
}

// A proportion set after a history-only push (another thread moving "Blend" inside the block) waits
// for the next block: the dry samples of this one were not kept.
TEST (ChainDryWetMixer, AProportionSetAfterAHistoryOnlyPushWaitsForTheNextBlock)
{
    ChainDryWetMixer mixer (1024);
    mixer.prepare ({ 48000.0, 64, 1 });
    juce::AudioBuffer<float> dry (1, 64), wet (1, 64);
    dry.clear();
    for (int i = 0; i < 64; ++i)
        dry.setSample (0, i, 1.0f);

    wet.clear();
    mixer.pushDrySamples (juce::dsp::AudioBlock<float> (dry), 1.0f);
    mixer.setWetMixProportion (0.0f);
    mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));
    EXPECT_EQ (wet.getMagnitude (0, 0, 64), 0.0f) << "still fully wet";

    wet.clear();
    mixer.pushDrySamples (juce::dsp::AudioBlock<float> (dry));
    mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));
    EXPECT_GT (wet.getSample (0, 63), 0.0f) << "the dry path ramps in with the next push";
}
