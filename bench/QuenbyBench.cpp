#include "bench/BenchSupport.h"

#include "QuenbyBinaryData.h"
#include "QuenbyProcessor.h"

#include <vector>

using orvane::bench::setParameter;

namespace
{
/** Sets Quenby's own "Default" preset (another product's may be the one found by name here). */
void applyDefault (quenby::AudioPluginAudioProcessor& processor)
{
    orvane::bench::applyOwnDefault (*processor.getPlugin().state, QuenbyBinaryData::Default_preset,
                                    QuenbyBinaryData::Default_presetSize);
}

/** The effects the default "Level"/"Fast" path runs, in its order, without the graph's nodes: the
    tone equaliser, the "MK 2" gain, the input volume, the "LEVEL FAST" chain and the output volume. */
const std::vector<int> levelFastEffects{12, 59, 48, 10, 32, 33, 35, 34, 49};
} // namespace

// Quenby on its "Default" preset in each "Mode" (0 "Level", 1 "BYP", 2 "Crunch"), oversampling off and on.
static void quenbyProcessBlock (benchmark::State& state)
{
    quenby::AudioPluginAudioProcessor processor;
    applyDefault (processor);
    setParameter (processor, "Mode", static_cast<float> (state.range (0)) / 2.0f);
    setParameter (processor, "Oversampling", state.range (1) != 0 ? 1.0f : 0.0f);
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (quenbyProcessBlock)
    ->ArgNames ({"mode", "oversampling"})
    ->Args ({0, 0})
    ->Args ({0, 1})
    ->Args ({1, 0})
    ->Args ({1, 1})
    ->Args ({2, 0})
    ->Args ({2, 1})
    ->Unit (benchmark::kMicrosecond);

// The same effects as quenbyProcessBlock's "Level" case run directly in series: the difference is
// what the node graph (copies, branch and dry/wet mixes), the product's mix and its meters cost.
static void quenbyLevelEffectsWithoutGraph (benchmark::State& state)
{
    quenby::AudioPluginAudioProcessor processor;
    applyDefault (processor);
    processor.setRateAndBufferSizeDetails (orvane::bench::sampleRate, orvane::bench::blockSize);
    processor.prepareToPlay (orvane::bench::sampleRate, orvane::bench::blockSize);
    auto& chain = *processor.getPlugin().chain;

    std::vector<orvane::MorphableEffect*> effects;
    for (const auto index : levelFastEffects)
        if (auto* effect = chain.getEffect (index))
            effects.push_back (effect);

    const juce::ScopedNoDenormals noDenormals;
    orvane::bench::runBlocks (state,
                              [&effects] (juce::dsp::AudioBlock<float> block)
                              {
                                  const juce::dsp::ProcessContextReplacing<float> context (block);
                                  for (auto* effect : effects)
                                      effect->process (context);
                              });
}
BENCHMARK (quenbyLevelEffectsWithoutGraph)->Unit (benchmark::kMicrosecond);

// Creating an instance: the whole construction protocol, the 63-element graph built and "Default" loaded.
static void quenbyCreate (benchmark::State& state)
{
    orvane::bench::runCreate<quenby::AudioPluginAudioProcessor> (state);
}
BENCHMARK (quenbyCreate)->Unit (benchmark::kMillisecond);
