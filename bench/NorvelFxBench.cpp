#include "bench/BenchSupport.h"

#include "NorvelFXBinaryData.h"
#include "NorvelFxProcessor.h"

#include "framework/effects/convolution/MorphConvolution.h"

#include <chrono>
#include <thread>

namespace
{
/** Runs silent blocks until the spring runs with its embedded response (decoded and prepared on a
    background thread), at most about 5 s. */
void waitForResponse (norvelfx::AudioPluginAudioProcessor& processor)
{
    auto& chain = *processor.getPlugin().chain;
    juce::AudioBuffer<float> silence (2, orvane::bench::blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < 500; ++i)
    {
        auto* effect = dynamic_cast<orvane::MorphConvolution*> (chain.getEffect (norvelfx::OrvanePlugin::springReverb));
        if (effect == nullptr || !effect->processingEnabled.load() ||
            effect->processor.getEngine().getConvolution().getCurrentIRSize() > 1000)
            break;
        silence.clear();
        processor.processBlock (silence, midi);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}
} // namespace

// Norvel FX on its "Default" preset (oversampled drive, spring and slap at 0, the echo running).
static void norvelFxProcessBlock (benchmark::State& state)
{
    norvelfx::AudioPluginAudioProcessor processor;
    orvane::bench::applyOwnDefault (*processor.getPlugin().state, NorvelFXBinaryData::Default_preset,
                                    NorvelFXBinaryData::Default_presetSize);
    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    waitForResponse (processor);

    juce::MidiBuffer midi;
    orvane::bench::runBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
    processor.releaseResources();
}
BENCHMARK (norvelFxProcessBlock)->Unit (benchmark::kMicrosecond);

static void norvelFxCreate (benchmark::State& state)
{
    for (auto _ : state)
    {
        norvelfx::AudioPluginAudioProcessor processor;
        benchmark::DoNotOptimize (&processor);
    }
}
BENCHMARK (norvelFxCreate)->Unit (benchmark::kMillisecond);
