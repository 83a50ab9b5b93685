#include "bench/BenchSupport.h"

#include "MirretProcessor.h"

// Mirret on its "Default" preset, with the distortions' oversampling off and on.
static void mirretProcessBlock (benchmark::State& state)
{
    mirret::AudioPluginAudioProcessor processor;
    processor.getPlugin()
        .state->getParameter ("Oversampling")
        ->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (mirretProcessBlock)->ArgName ("oversampling")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
