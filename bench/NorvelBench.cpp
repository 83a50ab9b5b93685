#include "bench/BenchSupport.h"

#include "NorvelBinaryData.h"
#include "NorvelProcessor.h"

#include "framework/effects/convolution/MorphConvolution.h"

#include <chrono>
#include <thread>

namespace
{
/** Runs silent blocks until the cabinet and the spring run with their embedded responses (decoded
    and prepared on background threads), at most about 5 s. */
void waitForResponses (norvel::AudioPluginAudioProcessor& processor)
{
    auto& chain = *processor.getPlugin().chain;
    juce::AudioBuffer<float> silence (2, orvane::bench::blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < 500; ++i)
    {
        auto ready = true;
        for (const auto index : {4, 8})
            if (auto* effect = dynamic_cast<orvane::MorphConvolution*> (chain.getEffect (index)))
                ready = ready && (!effect->processingEnabled.load() ||
                                  effect->processor.getEngine().getConvolution().getCurrentIRSize() > 1000);
        if (ready)
            break;
        silence.clear();
        processor.processBlock (silence, midi);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}
} // namespace

// Norvel on its "Default" preset (condenser cabinet, spring at 5 %, slap echo running at mix 0),
// with oversampling off and on.
static void norvelProcessBlock (benchmark::State& state)
{
    norvel::AudioPluginAudioProcessor processor;
    orvane::bench::applyOwnDefault (*processor.getPlugin().state, NorvelBinaryData::Default_preset,
                                    NorvelBinaryData::Default_presetSize);
    processor.getPlugin()
        .state->getParameter ("Oversampling")
        ->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    waitForResponses (processor);

    juce::MidiBuffer midi;
    orvane::bench::runBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
    processor.releaseResources();
}
BENCHMARK (norvelProcessBlock)->ArgName ("oversampling")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

static void norvelCreate (benchmark::State& state)
{
    for (auto _ : state)
    {
        norvel::AudioPluginAudioProcessor processor;
        benchmark::DoNotOptimize (&processor);
    }
}
BENCHMARK (norvelCreate)->Unit (benchmark::kMillisecond);
