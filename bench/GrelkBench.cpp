#include "bench/BenchSupport.h"

#include "GrelkProcessor.h"

#include <chrono>
#include <thread>

// Grelk on its "Default" preset (both drive stages, the reverb, filters and gates on), with
// oversampling off and on. The four embedded responses are decoded and prepared on background
// threads first, so the convolutions run with them.
static void grelkProcessBlock (benchmark::State& state)
{
    grelk::GrelkVerbAudioProcessor processor;
    processor.getPlugin().state->getParameter ("OverSampling")->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);

    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    juce::AudioBuffer<float> silence (2, orvane::bench::blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < 500; ++i)
    {
        auto ready = true;
        for (int r = 0; r < grelk::GrelkPlugin::numResponses; ++r)
            ready = ready && processor.getPlugin().getResponseEngine (r).hasResponse();
        if (ready)
            break;
        silence.clear();
        processor.processBlock (silence, midi);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (grelkProcessBlock)->ArgName ("oversampling")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

static void grelkCreate (benchmark::State& state)
{
    orvane::bench::runCreate<grelk::GrelkVerbAudioProcessor> (state);
}
BENCHMARK (grelkCreate)->Unit (benchmark::kMillisecond);
