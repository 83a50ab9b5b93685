#include "bench/BenchSupport.h"

#include "DunskProcessor.h"

// Dunsk on its "Default" preset (150 ms ping-pong, both tone filters, drive stage on at 0), and
// with the random mode stepping every 100 ms (each step redesigns the filters). Compare with the
// delay figure of the performance targets (0.15 % of a core at 48 kHz stereo).
static void dunskProcessBlock (benchmark::State& state)
{
    dunsk::DunskDelayAudioProcessor processor;
    auto& parameters = *processor.getPlugin().state;
    if (state.range (0) != 0)
    {
        parameters.getParameter ("RandomOn")->setValueNotifyingHost (1.0f);
        parameters.getParameter ("RandomSpeed")->setValueNotifyingHost (1.0f);
    }
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (dunskProcessBlock)->ArgNames ({"random"})->Args ({0})->Args ({1})->Unit (benchmark::kMicrosecond);

static void dunskCreate (benchmark::State& state)
{
    orvane::bench::runCreate<dunsk::DunskDelayAudioProcessor> (state);
}
BENCHMARK (dunskCreate)->Unit (benchmark::kMillisecond);
