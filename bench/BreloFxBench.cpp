#include "bench/BenchSupport.h"

#include "BreloFXBinaryData.h"
#include "BreloFxProcessor.h"

#include "framework/effects/convolution/MorphConvolution.h"

#include <chrono>
#include <thread>

namespace
{
/** Runs silent blocks until the reverb runs with its embedded response (decoded and prepared on a
    background thread), at most about 5 s. */
void waitForResponse (brelofx::AudioPluginAudioProcessor& processor)
{
    auto& chain = *processor.getPlugin().chain;
    juce::AudioBuffer<float> silence (2, orvane::bench::blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < 500; ++i)
    {
        auto* effect = dynamic_cast<orvane::MorphConvolution*> (chain.getEffect (brelofx::OrvanePlugin::reverb));
        if (effect == nullptr || !effect->processingEnabled.load() ||
            effect->processor.getEngine().getConvolution().getCurrentIRSize() > 1000)
            break;
        silence.clear();
        processor.processBlock (silence, midi);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}
} // namespace

// Brelo FX on its "Default" preset: the 4.3 s reverb fully wet inside the chain, tremolo at half.
static void breloFxProcessBlock (benchmark::State& state)
{
    brelofx::AudioPluginAudioProcessor processor;
    orvane::bench::applyOwnDefault (*processor.getPlugin().state, BreloFXBinaryData::Default_preset,
                                    BreloFXBinaryData::Default_presetSize);
    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    waitForResponse (processor);

    juce::MidiBuffer midi;
    orvane::bench::runBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
    processor.releaseResources();
}
BENCHMARK (breloFxProcessBlock)->Unit (benchmark::kMicrosecond);

static void breloFxCreate (benchmark::State& state)
{
    for (auto _ : state)
    {
        brelofx::AudioPluginAudioProcessor processor;
        benchmark::DoNotOptimize (&processor);
    }
}
BENCHMARK (breloFxCreate)->Unit (benchmark::kMillisecond);
