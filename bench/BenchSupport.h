#pragma once

#include "framework/core/MacroChainEssentials.h"
#include "framework/core/MorphableEffect.h"
#include "framework/identifiers/ChainIds.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <utility>
#include <vector>

namespace orvane::bench
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Attribute values of an "Effect" element, in order. */
using Values = std::vector<std::pair<juce::Identifier, juce::var>>;

/** What one chain effect is built on outside a chain: a "Bypass" switch as switch 1 (the
    element's "OnMacro", so the effect is on), essentials that point at it, and an "Effect"
    element of the given type holding the given attributes. */
struct EffectSetup
{
    EffectSetup (const juce::String& type, const Values& values)
    {
        essentials.switches = &switches;
        element.setProperty (ChainIds::Type, type, nullptr).setProperty (ChainIds::OnMacro, 1, nullptr);
        for (const auto& [name, value] : values)
            element.setProperty (name, value, nullptr);
    }

    juce::AudioParameterBool bypass{juce::ParameterID{"Bypass", 1}, "Bypass", false};
    juce::Array<juce::AudioParameterBool*> switches{&bypass};
    MacroChainEssentials essentials;
    juce::ValueTree element{ChainIds::Effect};
};

/** A second of 48 kHz stereo noise (peak 0.25, the same in every run), or of silence. */
inline juce::AudioBuffer<float> makeSource (bool silent = false)
{
    juce::AudioBuffer<float> source (2, static_cast<int> (sampleRate));
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (ch, i, silent ? 0.0f : 0.25f * (2.0f * random.nextFloat() - 1.0f));
    return source;
}

/** Sets the cost counters from the iterations run, one 512-sample block each: "% of one core"
    (the "core%" counter) and the real-time factor ("rtf"). */
inline void reportCost (benchmark::State& state)
{
    const auto audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["core%"] =
        benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Times process (buffer) on a stereo source copied block by block into a stereo 512-sample buffer
    (the copy costs far less than any effect), looping over the source; process may take the
    buffer or a juce::dsp::AudioBlock<float> of it. Reports the cost as reportCost does. */
template <typename Process>
void runBlocks (benchmark::State& state, const juce::AudioBuffer<float>& source, Process&& process)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    int position = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source, ch, position, blockSize);
        position = (position + blockSize) % (source.getNumSamples() - blockSize);

        process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportCost (state);
}

/** runBlocks on a second of stereo noise (or silence) from makeSource. */
template <typename Process> void runBlocks (benchmark::State& state, Process&& process, bool silent = false)
{
    runBlocks (state, makeSource (silent), std::forward<Process> (process));
}

/** Times process of a prepared effect on 48 kHz stereo noise (or silence) in 512-sample blocks,
    after 20 silent blocks that take it past its start-up fades and glides; beforeBlock() runs
    before each timed block (a control move, say). Denormals are flushed. Reports "core%" and
    "rtf" as runProcessBlock does. */
template <typename BeforeBlock>
void runEffect (benchmark::State& state, MorphableEffect& effect, bool silent, BeforeBlock&& beforeBlock)
{
    const juce::ScopedNoDenormals noDenormals;

    juce::AudioBuffer<float> warmUp (2, blockSize);
    for (int i = 0; i < 20; ++i)
    {
        warmUp.clear();
        juce::dsp::AudioBlock<float> block (warmUp);
        effect.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    runBlocks (
        state,
        [&] (juce::dsp::AudioBlock<float> block)
        {
            beforeBlock();
            effect.process (juce::dsp::ProcessContextReplacing<float> (block));
        },
        silent);
}

/** runEffect with nothing done between the blocks. */
inline void runEffect (benchmark::State& state, MorphableEffect& effect, bool silent = false)
{
    runEffect (state, effect, silent, [] {});
}

/** Sets the parameters a product's own embedded "Default.preset" names. Every product registers
    its files in one process-wide index, where the first "Default.preset" registered is the one a
    lookup by name finds; in the bench executable that may be another product's. */
inline void applyOwnDefault (juce::AudioProcessorValueTreeState& state, const char* data, int size)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
    if (xml == nullptr)
        return;
    for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        if (auto* parameter = state.getParameter (child->getStringAttribute ("id")))
            parameter->setValueNotifyingHost (
                parameter->convertTo0to1 (static_cast<float> (child->getDoubleAttribute ("value"))));
}

/** Times creating (and destroying) one processor of the type: for a product, the whole
    construction protocol, its chain built and "Default" loaded. */
template <typename Processor> void runCreate (benchmark::State& state)
{
    for (auto _ : state)
    {
        Processor processor;
        benchmark::DoNotOptimize (&processor);
    }
}

/** Sets a parameter of a product processor (any with getPlugin()) by id to a normalised value,
    with host notification, as automation does. */
template <typename Processor> void setParameter (Processor& processor, const char* id, float normalised)
{
    processor.getPlugin().state->getParameter (id)->setValueNotifyingHost (normalised);
}

/** Times processBlock of a prepared processor on 48 kHz stereo noise in 512-sample blocks and
    reports the cost as "% of one core" (the "core%" counter) and as a real-time factor ("rtf"). */
inline void runProcessBlock (benchmark::State& state, juce::AudioProcessor& processor)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    runBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
    processor.releaseResources();
}
} // namespace orvane::bench
