#include "bench/BenchSupport.h"

#include "PavluBinaryData.h"
#include "PavluProcessor.h"

// Pavlu on its "Default" preset ("Gain 1"), and on "Gain 4" (two distortions in series), each
// with oversampling off and on.
static void pavluProcessBlock (benchmark::State& state)
{
    pavlu::AudioPluginAudioProcessor processor;
    auto& parameters = *processor.getPlugin().state;
    orvane::bench::applyOwnDefault (parameters, PavluBinaryData::Default_preset, PavluBinaryData::Default_presetSize);
    parameters.getParameter ("Oversampling")->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    parameters.getParameter ("GainType")->setValueNotifyingHost (state.range (1) != 0 ? 1.0f : 0.0f);
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (pavluProcessBlock)
    ->ArgNames ({"oversampling", "gain4"})
    ->Args ({0, 0})
    ->Args ({1, 0})
    ->Args ({0, 1})
    ->Args ({1, 1})
    ->Unit (benchmark::kMicrosecond);

// Creating an instance: the whole construction protocol, the chain built and "Default" loaded.
static void pavluCreate (benchmark::State& state)
{
    orvane::bench::runCreate<pavlu::AudioPluginAudioProcessor> (state);
}
BENCHMARK (pavluCreate)->Unit (benchmark::kMillisecond);
