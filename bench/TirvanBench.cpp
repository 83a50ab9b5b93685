#include "bench/BenchSupport.h"

#include "TirvanBinaryData.h"
#include "TirvanProcessor.h"

// Tirvan on its "Default Tirvan" preset with oversampling off (1x) and on (4x), and with all three
// drives turned up.
static void tirvanProcessBlock (benchmark::State& state)
{
    tirvan::AudioPluginAudioProcessor processor;
    auto& parameters = *processor.getPlugin().state;
    orvane::bench::applyOwnDefault (parameters, TirvanBinaryData::Default_Tirvan_preset,
                                    TirvanBinaryData::Default_Tirvan_presetSize);
    parameters.getParameter ("Oversampling")->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    if (state.range (1) != 0)
        for (const auto* drive : {"lowDrive", "midDrive", "highDrive"})
            parameters.getParameter (drive)->setValueNotifyingHost (0.8f);
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (tirvanProcessBlock)
    ->ArgNames ({"oversampling", "drive"})
    ->Args ({0, 0})
    ->Args ({1, 0})
    ->Args ({1, 1})
    ->Unit (benchmark::kMicrosecond);

// Creating an instance: the whole construction protocol and "Default Tirvan" loaded (the chain's
// effects are built at the first prepare).
static void tirvanCreate (benchmark::State& state)
{
    orvane::bench::runCreate<tirvan::AudioPluginAudioProcessor> (state);
}
BENCHMARK (tirvanCreate)->Unit (benchmark::kMillisecond);
