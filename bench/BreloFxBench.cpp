#include "bench/ResponseWait.h"

#include "BreloFXBinaryData.h"
#include "BreloFxProcessor.h"

// Brelo FX on its "Default" preset: the 4.3 s reverb fully wet inside the chain, tremolo at half.
static void breloFxProcessBlock (benchmark::State& state)
{
    brelofx::AudioPluginAudioProcessor processor;
    orvane::bench::applyOwnDefault (*processor.getPlugin().state, BreloFXBinaryData::Default_preset,
                                    BreloFXBinaryData::Default_presetSize);
    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    orvane::bench::waitForResponses (processor, *processor.getPlugin().chain, {brelofx::OrvanePlugin::reverb});

    juce::MidiBuffer midi;
    orvane::bench::runBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
    processor.releaseResources();
}
BENCHMARK (breloFxProcessBlock)->Unit (benchmark::kMicrosecond);

static void breloFxCreate (benchmark::State& state)
{
    orvane::bench::runCreate<brelofx::AudioPluginAudioProcessor> (state);
}
BENCHMARK (breloFxCreate)->Unit (benchmark::kMillisecond);
