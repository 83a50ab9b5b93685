#include "PimbelProcessor.h"

#include "framework/core/ResourceIndex.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

#include <thread>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<pimbel::PimbelAudioProcessor>;

float peakOf (const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        peak = std::max (peak, audio.getMagnitude (ch, 0, audio.getNumSamples()));
    return peak;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}
} // namespace

TEST (PimbelReverb, ConvolvesAsJucesNonUniformConvolutionDidOnImpulseNoiseAndSilence)
{
    // The reference is the reverb's former form: JUCE's convolution with a 512-sample head, given
    // the embedded response stereo, trimmed, whole and normalised. Both run at the response's own
    // rate (44.1 kHz), where neither resamples it (JUCE's convolution resamples its own way).
    constexpr double responseRate = 44100.0;
    Instance pimbel;
    pimbel.set ("ReverbOn", 0.0f);
    pimbel.processor.setRateAndBufferSizeDetails (responseRate, Instance::block);
    pimbel.processor.prepareToPlay (responseRate, Instance::block);
    auto& reverb = pimbel.processor.dsp->convolution;

    const juce::dsp::ProcessSpec spec{responseRate, (juce::uint32)Instance::block, 2};
    juce::dsp::Convolution reference{juce::dsp::Convolution::NonUniform{512}};
    reference.prepare (spec);
    const auto response = orvane::BinaryDataWrapper::getInstance()->findIgnoringCase (pimbel::PimbelDSP::impulseResponseFile);
    ASSERT_TRUE (response.isValid());
    reference.loadImpulseResponse (response.data, (size_t)response.size, juce::dsp::Convolution::Stereo::yes,
                                   juce::dsp::Convolution::Trim::yes, 0, juce::dsp::Convolution::Normalise::yes);

    // The response is fetched through the processor's own blocks, with the reverb switched off, and
    // installed by the convolution's next block.
    juce::AudioBuffer<float> silence (2, Instance::block);
    juce::MidiBuffer midi;
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while ((reverb.getCurrentResponseSize() < 1000 || reference.getCurrentIRSize() < 1000)
           && juce::Time::getMillisecondCounter() < deadline)
    {
        silence.clear();
        pimbel.processor.processBlock (silence, midi);
        silence.clear();
        reverb.process (juce::dsp::AudioBlock<float> (silence));
        juce::dsp::AudioBlock<float> block (silence);
        reference.process (juce::dsp::ProcessContextReplacing<float> (block));
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    ASSERT_GT (reference.getCurrentIRSize(), 48000) << "a reverb of seconds";
    ASSERT_EQ (reverb.getCurrentResponseSize(), reference.getCurrentIRSize()) << "the same trim at the same rate";
    for (int i = 0; i < 20; ++i) // past both cross-fades
    {
        silence.clear();
        reverb.process (juce::dsp::AudioBlock<float> (silence));
        silence.clear();
        juce::dsp::AudioBlock<float> block (silence);
        reference.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    reverb.reset();
    reference.reset();

    // An impulse, half a second of noise, then silence past the response.
    const auto irSize = reference.getCurrentIRSize();
    const auto noiseStart = irSize + 1000, noiseEnd = noiseStart + 24000, total = noiseEnd + irSize + 3000;
    auto input = signals::make (2, total);
    input.clear();
    input.setSample (0, 0, 1.0f);
    input.setSample (1, 0, 1.0f);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = noiseStart; i < noiseEnd; ++i)
            input.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    auto viaEngine = input, viaReference = input;
    for (int start = 0; start < total; start += Instance::block)
    {
        const auto n = (size_t)std::min (Instance::block, total - start);
        reverb.process (juce::dsp::AudioBlock<float> (viaEngine).getSubBlock ((size_t)start, n));
        auto block = juce::dsp::AudioBlock<float> (viaReference).getSubBlock ((size_t)start, n);
        reference.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    // Both compute one convolution; only FFT sizes and libraries, so the rounding, differ (the
    // engine's own tolerance against JUCE's convolution: 1e-5 of the level).
    const auto peak = peakOf (viaReference);
    ASSERT_GT (peak, 0.0f);
    EXPECT_LT (largestDifference (viaEngine, viaReference), 1.0e-5f * peak);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LT (viaEngine.getMagnitude (ch, noiseEnd + irSize + 1000, 2000), 1.0e-6f) << "silence after the tail";
}
