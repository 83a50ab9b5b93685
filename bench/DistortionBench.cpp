#include "bench/BenchSupport.h"

#include "framework/core/MacroChainEssentials.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "framework/identifiers/ChainIds.h"

namespace
{
using namespace orvane;

/** Cost of the distortion on 48 kHz stereo in 512-sample blocks: "TANH" after "FEXP2" at the host
    rate, and with its oversampled stage at 2x and 8x; silent input as well. */
void runDistortion (benchmark::State& state, int oversamplingFactor, bool oversampled, bool silent)
{
    juce::AudioParameterBool bypass (juce::ParameterID { "Bypass", 1 }, "Bypass", false);
    juce::Array<juce::AudioParameterBool*> switches { &bypass };
    MacroChainEssentials essentials;
    essentials.switches = &switches;

    juce::ValueTree element (ChainIds::Effect);
    element.setProperty (ChainIds::Type, "Distortion", nullptr)
        .setProperty (ChainIds::OnMacro, 1, nullptr)
        .setProperty (ChainIds::inGain, 6.0f, nullptr)
        .setProperty (ChainIds::clip, 0.6f, nullptr)
        .setProperty (ChainIds::mix, 0.8f, nullptr)
        .setProperty (ChainIds::outGain, -3.0f, nullptr)
        .setProperty (ChainIds::lowpass, 18000, nullptr)
        .setProperty (ChainIds::highpass, 30, nullptr)
        .setProperty (ChainIds::shapers, 0, nullptr)
        .setProperty (ChainIds::clippers, 0, nullptr)
        .setProperty (ChainIds::oversamplingFactor, oversamplingFactor, nullptr);

    MorphDistortionWithOS effect (essentials, element);
    effect.prepare ({ bench::sampleRate, static_cast<juce::uint32> (bench::blockSize), 2 });
    effect.oversamplingRequested = oversampled;

    juce::AudioBuffer<float> source (2, static_cast<int> (bench::sampleRate));
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (ch, i, silent ? 0.0f : 0.25f * (2.0f * random.nextFloat() - 1.0f));

    juce::AudioBuffer<float> buffer (2, bench::blockSize);
    juce::ScopedNoDenormals noDenormals;

    // Past the start-up fade, so only the chosen stage runs.
    for (int i = 0; i < 20; ++i)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        effect.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    int position = 0;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source, ch, position, bench::blockSize);
        position = (position + bench::blockSize) % (source.getNumSamples() - bench::blockSize);

        juce::dsp::AudioBlock<float> block (buffer);
        effect.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const auto audioSeconds = static_cast<double> (state.iterations()) * bench::blockSize / bench::sampleRate;
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["core%"] = benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Distortion_HostRate (benchmark::State& state) { runDistortion (state, 1, false, false); }
void Distortion_Oversampled2x (benchmark::State& state) { runDistortion (state, 1, true, false); }
void Distortion_Oversampled8x (benchmark::State& state) { runDistortion (state, 3, true, false); }
void Distortion_Oversampled8xSilence (benchmark::State& state) { runDistortion (state, 3, true, true); }
} // namespace

BENCHMARK (Distortion_HostRate);
BENCHMARK (Distortion_Oversampled2x);
BENCHMARK (Distortion_Oversampled8x);
BENCHMARK (Distortion_Oversampled8xSilence);
