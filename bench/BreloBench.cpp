/*
 * Times whole processBlock calls of a prepared Brelo processor, and separately its construction
 * and destruction. Preset and benchmark arguments go into the parameters before prepareToPlay, and
 * the timed loop starts only after the wait for the responses, so none of that set-up is counted.
 */
#include "bench/ResponseWait.h"

#include "BreloBinaryData.h"
#include "BreloProcessor.h"

using orvane::bench::setParameter;

// Brelo on its "Default" preset (condenser cabinet, reverb mix 0), and with the reverb at half
// (its 4.3 s response convolving) and the tremolo on; oversampling off and on.
static void breloProcessBlock (benchmark::State& state)
{
    brelo::AudioPluginAudioProcessor processor;
    orvane::bench::applyOwnDefault (*processor.getPlugin().state, BreloBinaryData::Default_preset,
                                    BreloBinaryData::Default_presetSize);
    setParameter (processor, "Oversampling", state.range (0) != 0 ? 1.0f : 0.0f);
    if (state.range (1) != 0)
    {
        setParameter (processor, "Reverb", 0.5f);
        setParameter (processor, "Intensity", 0.5f);
    }
    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    // This wait has to sit between prepareToPlay and the timed loop. runProcessBlock goes straight
    // from one to the other, so its steps are spelled out here instead.
    orvane::bench::waitForResponses (processor, *processor.getPlugin().chain, {8, 10});

    juce::MidiBuffer midi;
    orvane::bench::runBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
    processor.releaseResources();
}
BENCHMARK (breloProcessBlock)
    ->ArgNames ({"oversampling", "reverb"})
    ->Args ({0, 0})
    ->Args ({1, 0})
    ->Args ({0, 1})
    ->Args ({1, 1})
    ->Unit (benchmark::kMicrosecond);

static void breloCreate (benchmark::State& state)
{
    orvane::bench::runCreate<brelo::AudioPluginAudioProcessor> (state);
}
BENCHMARK (breloCreate)->Unit (benchmark::kMillisecond);
