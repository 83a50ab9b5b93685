#include "bench/BenchSupport.h"

#include "RendavoProcessor.h"

// Rendavo in each decade (0 = the 50s ... 3 = the 80s) at its defaults: the decade's layer chain,
// the gains, the blend and the decade's noise loop.
static void rendavoProcessBlock (benchmark::State& state)
{
    rendavo::RendavoAudioProcessor processor;
    auto* decade = processor.getValueTreeState().getParameter ("DecadeSelection");
    decade->setValueNotifyingHost (decade->convertTo0to1 (static_cast<float> (state.range (0))));
    processor.handleUpdateNowIfNeeded(); // the decade switch the message thread would run
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (rendavoProcessBlock)->ArgName ("decade")->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);

static void rendavoCreate (benchmark::State& state)
{
    orvane::bench::runCreate<rendavo::RendavoAudioProcessor> (state);
}
BENCHMARK (rendavoCreate)->Unit (benchmark::kMillisecond);
