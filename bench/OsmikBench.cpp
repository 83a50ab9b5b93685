#include "bench/BenchSupport.h"

#include "OsmikBinaryData.h"
#include "OsmikProcessor.h"

// Osmik on its "Default" preset, with oversampling off and on, and on the cassette path with wow,
// flutter and full grit.
static void osmikProcessBlock (benchmark::State& state)
{
    osmik::AudioPluginAudioProcessor processor;
    auto& parameters = *processor.getPlugin().state;
    orvane::bench::applyOwnDefault (parameters, OsmikBinaryData::Default_preset, OsmikBinaryData::Default_presetSize);
    parameters.getParameter ("Oversampling")->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    if (state.range (1) != 0)
    {
        parameters.getParameter ("Type")->setValueNotifyingHost (1.0f);
        parameters.getParameter ("Grit")->setValueNotifyingHost (1.0f);
        parameters.getParameter ("Wow")->setValueNotifyingHost (0.7f);
        parameters.getParameter ("Flutter")->setValueNotifyingHost (0.7f);
    }
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (osmikProcessBlock)
    ->ArgNames ({"oversampling", "cassette"})
    ->Args ({0, 0})
    ->Args ({1, 0})
    ->Args ({1, 1})
    ->Unit (benchmark::kMicrosecond);

// Creating an instance: the whole construction protocol, the chain built and "Default" loaded.
static void osmikCreate (benchmark::State& state)
{
    orvane::bench::runCreate<osmik::AudioPluginAudioProcessor> (state);
}
BENCHMARK (osmikCreate)->Unit (benchmark::kMillisecond);
