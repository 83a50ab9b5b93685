/*
 * Times the block callback of an effects processor for both states of its oversampling switch,
 * then the creation of an instance. The preset goes in first, the switch next, and the processor
 * is prepared and waited for before any block is timed.
 */
#include "bench/ResponseWait.h"

#include "NorvelFXBinaryData.h"
#include "NorvelFxProcessor.h"

// Norvel FX on its "Default" preset (spring and slap at 0, the echo running), with the drive's
// oversampling off and on.
static void norvelFxProcessBlock (benchmark::State& state)
{
    norvelfx::AudioPluginAudioProcessor processor;
    orvane::bench::applyOwnDefault (*processor.getPlugin().state, NorvelFXBinaryData::Default_preset,
                                    NorvelFXBinaryData::Default_presetSize);
    processor.getPlugin().state->getParameter ("Oversampling")->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    // JUCE's prepareToPlay does not store the rate and block size itself, so they are set first
    // for code that calls getSampleRate or getBlockSize.
    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    orvane::bench::waitForResponses (processor, *processor.getPlugin().chain, {norvelfx::OrvanePlugin::springReverb});

    juce::MidiBuffer midi;
    orvane::bench::runBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
    processor.releaseResources();
}
BENCHMARK (norvelFxProcessBlock)->ArgName ("oversampling")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

static void norvelFxCreate (benchmark::State& state)
{
    orvane::bench::runCreate<norvelfx::AudioPluginAudioProcessor> (state);
}
BENCHMARK (norvelFxCreate)->Unit (benchmark::kMillisecond);
