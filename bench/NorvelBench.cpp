/*
 * Measures how long a processor takes per audio block with its oversampling switch off and on, and
 * how long an instance takes to create. Everything the block figure depends on, from the preset to
 * the loaded responses, is set up before the timed loop starts.
 */
#include "bench/ResponseWait.h"

#include "NorvelBinaryData.h"
#include "NorvelProcessor.h"

// Norvel on its "Default" preset (condenser cabinet, spring at 5 %, slap echo running at mix 0),
// with oversampling off and on.
static void norvelProcessBlock (benchmark::State& state)
{
    norvel::AudioPluginAudioProcessor processor;
    orvane::bench::applyOwnDefault (*processor.getPlugin().state, NorvelBinaryData::Default_preset,
                                    NorvelBinaryData::Default_presetSize);
    // Set after the preset so that loading it cannot undo the choice: argument 0 gives 0.0 (off),
    // 1 gives 1.0 (on).
    processor.getPlugin()
        .state->getParameter ("Oversampling")
        ->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    orvane::bench::waitForResponses (processor, *processor.getPlugin().chain, {4, 8});

    juce::MidiBuffer midi;
    orvane::bench::runBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
    processor.releaseResources();
}
BENCHMARK (norvelProcessBlock)->ArgName ("oversampling")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

static void norvelCreate (benchmark::State& state)
{
    orvane::bench::runCreate<norvel::AudioPluginAudioProcessor> (state);
}
BENCHMARK (norvelCreate)->Unit (benchmark::kMillisecond);
