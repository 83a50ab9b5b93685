#include "framework/core/ChainDryWetMixer.h"

#include "tests/support/Signals.h"

#include <gtest/gtest.h>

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
