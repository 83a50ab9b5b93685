#include "bench/BenchSupport.h"

#include "ViskerBinaryData.h"
#include "ViskerProcessor.h"

// Visker on its "Default" preset, with the filter section on and off, and with the phaser at
// full depth and rate.
static void viskerProcessBlock (benchmark::State& state)
{
    visker::AudioPluginAudioProcessor processor;
    auto& parameters = *processor.getPlugin().state;
    orvane::bench::applyOwnDefault (parameters, ViskerBinaryData::Default_preset, ViskerBinaryData::Default_presetSize);
    parameters.getParameter ("FilterOn")->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    if (state.range (1) != 0)
    {
        parameters.getParameter ("Depth")->setValueNotifyingHost (1.0f);
        parameters.getParameter ("Rate")->setValueNotifyingHost (1.0f);
    }
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (viskerProcessBlock)
    ->ArgNames ({"filter", "deep"})
    ->Args ({1, 0})
    ->Args ({0, 0})
    ->Args ({1, 1})
    ->Unit (benchmark::kMicrosecond);

// Creating an instance: the whole construction protocol, the chain built and "Default" loaded.
static void viskerCreate (benchmark::State& state)
{
    orvane::bench::runCreate<visker::AudioPluginAudioProcessor> (state);
}
BENCHMARK (viskerCreate)->Unit (benchmark::kMillisecond);
