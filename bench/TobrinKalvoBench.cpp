#include "bench/BenchSupport.h"

#include "KalvoBinaryData.h"
#include "KalvoProcessor.h"
#include "TobrinBinaryData.h"
#include "TobrinProcessor.h"

using orvane::bench::setParameter;

// Tobrin on its "Default" preset, with the distortions' oversampling off and on.
static void tobrinProcessBlock (benchmark::State& state)
{
    tobrin::AudioPluginAudioProcessor processor;
    orvane::bench::applyOwnDefault (*processor.getPlugin().state, TobrinBinaryData::Default_preset,
                                    TobrinBinaryData::Default_presetSize);
    setParameter (processor, "Oversampling", state.range (0) != 0 ? 1.0f : 0.0f);
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (tobrinProcessBlock)->ArgName ("oversampling")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// Kalvo on its "Default" preset (Analog voicing), and with the mojo and sub stages on; oversampling
// off and on.
static void kalvoProcessBlock (benchmark::State& state)
{
    kalvo::AudioPluginAudioProcessor processor;
    orvane::bench::applyOwnDefault (*processor.getPlugin().state, KalvoBinaryData::Default_preset,
                                    KalvoBinaryData::Default_presetSize);
    setParameter (processor, "Oversampling", state.range (0) != 0 ? 1.0f : 0.0f);
    if (state.range (1) != 0)
    {
        setParameter (processor, "MojoOn", 1.0f);
        setParameter (processor, "SubOn", 1.0f);
    }
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (kalvoProcessBlock)
    ->ArgNames ({"oversampling", "stages"})
    ->Args ({0, 0})
    ->Args ({1, 0})
    ->Args ({0, 1})
    ->Args ({1, 1})
    ->Unit (benchmark::kMicrosecond);

// Creating an instance: the whole construction protocol, the chain built and "Default" loaded.
static void tobrinCreate (benchmark::State& state)
{
    orvane::bench::runCreate<tobrin::AudioPluginAudioProcessor> (state);
}
BENCHMARK (tobrinCreate)->Unit (benchmark::kMillisecond);

static void kalvoCreate (benchmark::State& state)
{
    orvane::bench::runCreate<kalvo::AudioPluginAudioProcessor> (state);
}
BENCHMARK (kalvoCreate)->Unit (benchmark::kMillisecond);
