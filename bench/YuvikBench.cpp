#include "bench/BenchSupport.h"

#include "YuvikProcessor.h"

// Yuvik on its "Default" preset (loaded by the constructor), and with each mode: the 4x
// oversampled drive, equaliser, width and compressor run in every block.
static void yuvikProcessBlock (benchmark::State& state)
{
    yuvik::YuvikAudioProcessor processor;
    auto& parameters = *processor.getPlugin().state;
    parameters.getParameter ("Mode")->setValueNotifyingHost (static_cast<float> (state.range (0)) / 3.0f);
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (yuvikProcessBlock)->ArgName ("mode")->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);

static void yuvikCreate (benchmark::State& state)
{
    orvane::bench::runCreate<yuvik::YuvikAudioProcessor> (state);
}
BENCHMARK (yuvikCreate)->Unit (benchmark::kMillisecond);
