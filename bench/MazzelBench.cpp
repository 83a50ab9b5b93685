#include "bench/BenchSupport.h"

#include "MazzelProcessor.h"

// Mazzel with saturation and width on, at each setting of the saturation oversampling (1x or
// 4x) and true peak (1x or 2x peak stage). The sample-peak limiter peers cost 0.02 % of a core,
// the true-peak ones 0.72 % (shared/design.md); saturation 0.46 %, 0.83 % with 8x oversampling.
static void mazzelProcessBlock (benchmark::State& state)
{
    mazzel::MazzelAudioProcessor processor;
    auto& parameters = *processor.getPlugin().state;
    parameters.getParameter ("Oversampling")->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    parameters.getParameter ("TruePeak")->setValueNotifyingHost (state.range (1) != 0 ? 1.0f : 0.0f);
    parameters.getParameter ("Drive")->setValueNotifyingHost (0.5f);
    parameters.getParameter ("Width")->setValueNotifyingHost (0.5f);
    parameters.getParameter ("InputGain")->setValueNotifyingHost (0.7f); // +9.6 dB into the limiter
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (mazzelProcessBlock)
    ->ArgNames ({"oversampling", "truePeak"})
    ->Args ({0, 0})
    ->Args ({1, 0})
    ->Args ({0, 1})
    ->Args ({1, 1})
    ->Unit (benchmark::kMicrosecond);

// Creating an instance: the parameter state, "Default" loaded and the oversamplers built.
static void mazzelCreate (benchmark::State& state)
{
    orvane::bench::runCreate<mazzel::MazzelAudioProcessor> (state);
}
BENCHMARK (mazzelCreate)->Unit (benchmark::kMillisecond);
