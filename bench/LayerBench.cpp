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

    const juce::ScopedNoDenormals noDenormals;
    bench::runBlocks (
        state,
        [&] (juce::dsp::AudioBlock<float> block) { layer.process (juce::dsp::ProcessContextReplacing<float> (block)); },
        silent);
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
