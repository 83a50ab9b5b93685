#include "bench/ResponseWait.h"

#include "NorvelFXBinaryData.h"
#include "NorvelFxProcessor.h"

// Norvel FX on its "Default" preset (oversampled drive, spring and slap at 0, the echo running).
static void norvelFxProcessBlock (benchmark::State& state)
{
    norvelfx::AudioPluginAudioProcessor processor;
    orvane::bench::applyOwnDefault (*processor.getPlugin().state, NorvelFXBinaryData::Default_preset,
                                    NorvelFXBinaryData::Default_presetSize);
    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    orvane::bench::waitForResponses (processor, *processor.getPlugin().chain, {norvelfx::OrvanePlugin::springReverb});

    juce::MidiBuffer midi;
    orvane::bench::runBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
    processor.releaseResources();
}
BENCHMARK (norvelFxProcessBlock)->Unit (benchmark::kMicrosecond);

static void norvelFxCreate (benchmark::State& state)
{
    orvane::bench::runCreate<norvelfx::AudioPluginAudioProcessor> (state);
}
BENCHMARK (norvelFxCreate)->Unit (benchmark::kMillisecond);
