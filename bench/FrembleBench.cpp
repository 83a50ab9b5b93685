#include "bench/ResponseWait.h"

#include "FrembleBinaryData.h"
#include "FrembleProcessor.h"

// Fremble on its "Default" preset (the 2.59 s spring response, the lo-fi section and the
// compressor), and with the 3.62 s plate response switched on as well, both convolving in
// series (compare the convolution figure of 1.0 to 1.4 % of one core for a 2.4 s stereo response).
static void frembleProcessBlock (benchmark::State& state)
{
    fremble::FrembleReverbAudioProcessor processor;
    auto& parameters = *processor.getPlugin().state;
    orvane::bench::applyOwnDefault (parameters, FrembleBinaryData::Default_preset, FrembleBinaryData::Default_presetSize);
    if (state.range (0) != 0)
        parameters.getParameter ("Plate")->setValueNotifyingHost (1.0f);
    parameters.getParameter ("Spring")->setValueNotifyingHost (1.0f);
    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    orvane::bench::waitForResponses (processor, *processor.getPlugin().chain,
                                     {fremble::ReverbCore::springReverb, fremble::ReverbCore::plateReverb});

    juce::MidiBuffer midi;
    orvane::bench::runBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
    processor.releaseResources();
}
BENCHMARK (frembleProcessBlock)->ArgName ("bothResponses")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// Creating an instance: the whole construction protocol, the chain built and "Default" loaded.
static void frembleCreate (benchmark::State& state)
{
    orvane::bench::runCreate<fremble::FrembleReverbAudioProcessor> (state);
}
BENCHMARK (frembleCreate)->Unit (benchmark::kMillisecond);
