#include "bench/BenchSupport.h"

#include "tests/fixture/FixtureProcessor.h"

// The fixture plug-in: the floor against which product costs are read.
static void fixtureProcessBlock (benchmark::State& state)
{
    fixture::FixtureProcessor processor;
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (fixtureProcessBlock)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
