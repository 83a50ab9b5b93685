#include "bench/ResponseWait.h"

#include "BreloFXBinaryData.h"
#include "BreloFxProcessor.h"

// Brelo FX on its "Default" preset: the 4.3 s reverb fully wet inside the chain, tremolo at half;
// with "Oversampling" off and on (it changes nothing in this product: the two figures should agree).
static void breloFxProcessBlock (benchmark::State& state)
{
    brelofx::AudioPluginAudioProcessor processor;
    orvane::bench::applyOwnDefault (*processor.getPlugin().state, BreloFXBinaryData::Default_preset,
                                    BreloFXBinaryData::Default_presetSize);
    processor.getPlugin().state->getParameter ("Oversampling")->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    orvane::bench::waitForResponses (processor, *processor.getPlugin().chain, {brelofx::OrvanePlugin::reverb});

    juce::MidiBuffer midi;
    orvane::bench::runBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
    processor.releaseResources();
}
BENCHMARK (breloFxProcessBlock)->ArgName ("oversampling")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

static void breloFxCreate (benchmark::State& state)
{
    orvane::bench::runCreate<brelofx::AudioPluginAudioProcessor> (state);
}
BENCHMARK (breloFxCreate)->Unit (benchmark::kMillisecond);
