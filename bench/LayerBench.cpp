#include "bench/BenchSupport.h"

#include "framework/effects/layer/DisotrtionEffect.h"

namespace
{
using namespace orvane;

/** Cost of the distortion layer on 48 kHz stereo in 512-sample blocks, with the settings one
    older product gives it ("HCLIP" into "ATAN"), at the host rate and through the 8x oversampler,
    and on silence. */
void runDistortionLayer (benchmark::State& state, int oversamplerIndex, bool silent)
{
    DistortionLayerParameters settings;
    settings.distortionLow = 13899.0f;
    settings.distortionHigh = 20.0f;
    settings.distortionGain = 8.17f;
    settings.distortionClip = 0.99f;
    settings.distortionMix = 0.61f;
    settings.distortionOut = -7.47f;
    settings.waveShapers = 4.0f;
    settings.clippers = 1.0f;

    DisotrtionEffect layer (nullptr, &settings, nullptr, nullptr);
    layer.getEngine().setOversamplerIndex (oversamplerIndex);
    layer.prepare ({bench::sampleRate, static_cast<juce::uint32> (bench::blockSize), 2});

    juce::AudioBuffer<float> source (2, static_cast<int> (bench::sampleRate));
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (ch, i, silent ? 0.0f : 0.25f * (2.0f * random.nextFloat() - 1.0f));

    juce::AudioBuffer<float> buffer (2, bench::blockSize);
    juce::ScopedNoDenormals noDenormals;
    int position = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source, ch, position, bench::blockSize);
        position = (position + bench::blockSize) % (source.getNumSamples() - bench::blockSize);

        juce::dsp::AudioBlock<float> block (buffer);
        layer.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const auto audioSeconds = static_cast<double> (state.iterations()) * bench::blockSize / bench::sampleRate;
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["core%"] =
        benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void DistortionLayer_HostRate (benchmark::State& state)
{
    runDistortionLayer (state, 0, false);
}
void DistortionLayer_Oversampled8x (benchmark::State& state)
{
    runDistortionLayer (state, 3, false);
}
void DistortionLayer_HostRateSilence (benchmark::State& state)
{
    runDistortionLayer (state, 0, true);
}
} // namespace

BENCHMARK (DistortionLayer_HostRate);
BENCHMARK (DistortionLayer_Oversampled8x);
BENCHMARK (DistortionLayer_HostRateSilence);
