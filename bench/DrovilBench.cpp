#include "bench/BenchSupport.h"

#include "DrovilBinaryData.h"
#include "DrovilProcessor.h"

#include "framework/core/ScopeFeed.h"


// Drovil on its "Default" preset (style Gravity), and with saturation and the Wild stage on;
// oversampling off and on. The scope feeds run in every block whether an editor shows them or not.
static void drovilProcessBlock (benchmark::State& state)
{
    drovil::AudioPluginAudioProcessor processor;
    auto& parameters = *processor.getPlugin().state;
    orvane::bench::applyOwnDefault (parameters, DrovilBinaryData::Default_preset, DrovilBinaryData::Default_presetSize);
    parameters.getParameter ("Oversampling")->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    if (state.range (1) != 0)
    {
        parameters.getParameter ("SaturationOn")->setValueNotifyingHost (1.0f);
        parameters.getParameter ("AnimalOn")->setValueNotifyingHost (1.0f);
    }
    orvane::bench::runProcessBlock (state, processor);
}
BENCHMARK (drovilProcessBlock)
    ->ArgNames ({"oversampling", "stages"})
    ->Args ({0, 0})
    ->Args ({1, 0})
    ->Args ({0, 1})
    ->Args ({1, 1})
    ->Unit (benchmark::kMicrosecond);

// The three scope feeds of one block on their own (what Drovil adds to every block for its
// displays): compare with drovilProcessBlock above.
static void drovilScopeFeeds (benchmark::State& state)
{
    orvane::ScopeFeed output (false, juce::Colours::grey), clip (true, juce::Colours::grey),
        gainReduction (false, juce::Colours::white);
    const juce::dsp::ProcessSpec spec{orvane::bench::sampleRate, orvane::bench::blockSize, 2};
    for (auto* feed : {&output, &clip, &gainReduction})
        feed->prepare (spec);
    orvane::bench::runBlocks (state,
                              [&] (juce::AudioBuffer<float>& buffer)
                              {
                                  output.push (buffer);
                                  gainReduction.push (buffer);
                              });
}
BENCHMARK (drovilScopeFeeds)->Unit (benchmark::kMicrosecond);

static void drovilCreate (benchmark::State& state)
{
    orvane::bench::runCreate<drovil::AudioPluginAudioProcessor> (state);
}
BENCHMARK (drovilCreate)->Unit (benchmark::kMillisecond);
