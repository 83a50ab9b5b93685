#include "bench/BenchSupport.h"

#include "ZintorProcessor.h"

// Zintor on its "Default" preset (1A equaliser, Fair compressor, soft gate, hall), with
// oversampling off and on, and with every section's amount raised.
static void zintorProcessBlock (benchmark::State& state)
{
    zintor::AudioPluginAudioProcessor processor;
    auto& parameters = *processor.getPlugin().state;
    parameters.getParameter ("Oversampling")->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    if (state.range (1) != 0)
        for (const auto* id : {"Input", "Comp", "Gate", "FX"})
            parameters.getParameter (id)->setValueNotifyingHost (0.6f);
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (zintorProcessBlock)
    ->ArgNames ({"oversampling", "driven"})
    ->Args ({0, 0})
    ->Args ({1, 0})
    ->Args ({0, 1})
    ->Args ({1, 1})
    ->Unit (benchmark::kMicrosecond);

// Creating an instance: the whole construction protocol, the chain built and "Default" loaded.
static void zintorCreate (benchmark::State& state)
{
    orvane::bench::runCreate<zintor::AudioPluginAudioProcessor> (state);
}
BENCHMARK (zintorCreate)->Unit (benchmark::kMillisecond);
