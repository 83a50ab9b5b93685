/*
 * Builds a small chain of registered effects from type and attribute lists and times it block by
 * block. BenchChain owns what the effects are built on, runEffects prepares them and runs the
 * timed loop, and the thin functions effect and midSidePair choose the stages. The constant
 * attribute sets are shared between related effects, so their rows can be compared at equal
 * settings. A macro at the end registers a signal row and a silent row for each effect.
 */
#include "bench/BenchSupport.h"

#include "framework/core/EffectFactory.h"
#include "framework/identifiers/ChainIds.h"

#include <memory>
#include <utility>
#include <vector>

// Cost of each dynamics, filter and stereo effect on 48 kHz stereo noise in 512-sample blocks, in "% of one
// core" (core%) and as a real-time factor (rtf), with the values a shipped chain typically gives it. The
// "silent" rows feed zeros: they must never cost more than signal.

namespace
{
namespace ids = ChainIds;
using Attributes = std::vector<std::pair<juce::Identifier, juce::var>>;

/** The product's switch list as far as an effect needs it: switch 1 is "Bypass", so the effect is always on. */
struct BenchChain
{
    // The essentials point at arrays inside this same object, so a BenchChain has to stay where it
    // was constructed: in a moved one they would still point into the old object.
    BenchChain()
    {
        bypass = std::make_unique<juce::AudioParameterBool> (juce::ParameterID ("Bypass", 1), "Bypass", false);
        switches.add (bypass.get());
        essentials.macros = &macros;
        essentials.switches = &switches;
    }

    // Declared before the effects and therefore destroyed after them, as are the arrays and the
    // essentials. The switch array holds only a plain pointer to this parameter.
    std::unique_ptr<juce::AudioParameterBool> bypass;
    juce::Array<juce::AudioParameterFloat*> macros;
    juce::Array<juce::AudioParameterBool*> switches;
    orvane::MacroChainEssentials essentials;
    // Owns the effects in the order they were added, which is also the order they process in.
    juce::OwnedArray<orvane::MorphableEffect> effects;
    std::vector<juce::ValueTree> elements;

    void add (const juce::Identifier& type, const Attributes& attributes)
    {
        auto& element = elements.emplace_back (ids::Effect);
        element.setProperty (ids::Type, type.toString(), nullptr);
        element.setProperty (ids::OnMacro, 1, nullptr);
        // Set after Type and OnMacro, so an attribute with one of those names would replace the
        // value above.
        for (const auto& [name, value] : attributes)
            element.setProperty (name, value, nullptr);
        // The context carries the effects built so far, so stages have to be added in signal
        // order.
        orvane::EffectBuildContext context{essentials, element, effects};
        // The type must be registered, since the lookup result is used directly. If create returns
        // null, the stage is left out and the chain is simply shorter.
        if (auto effect = orvane::findEffectRegistration (type)->create (context))
            effects.add (effect.release());
    }
};

void runEffects (benchmark::State& state, const std::vector<std::pair<juce::Identifier, Attributes>>& stages,
                 bool silent)
{
    using namespace orvane::bench;
    BenchChain chain;
    for (const auto& [type, attributes] : stages)
        chain.add (type, attributes);
    // Preparation starts only when every stage has been built.
    for (auto* e : chain.effects)
    {
        e->setDeferred (false);
        e->prepare ({sampleRate, (juce::uint32)blockSize, 2});
    }

    // One second of sound. The fixed seed gives the same noise in every run, with peaks of 0.25,
    // about -12 dB.
    juce::AudioBuffer<float> source (2, (int)sampleRate);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (ch, i, silent ? 0.0f : 0.25f * (2.0f * random.nextFloat() - 1.0f));

    juce::AudioBuffer<float> buffer (2, blockSize);
    int position = 0;
    for (auto _ : state)
    {
        // Copied afresh for every block, because the effects work in place and would otherwise be
        // fed their own output.
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source, ch, position, blockSize);
        // The modulus is 48000 - 512 = 47488, so a copy never reads past the end of the source.
        // After position 47104 comes 47616 % 47488 = 128, so later passes cut the noise at other
        // places.
        position = (position + blockSize) % (source.getNumSamples() - blockSize);

        juce::dsp::AudioBlock<float> block (buffer);
        // All stages replace the samples of the same block, so each one hears the output of the
        // one before.
        for (auto* e : chain.effects)
            e->process (juce::dsp::ProcessContextReplacing<float> (block));
        // Makes the buffer count as used, so the compiler cannot drop the work as having no
        // effect.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // 1000 iterations stand for 512000 samples, or about 10.67 s of audio. If they took 0.1 s, rtf
    // is 10.67 / 0.1 = 106.7, and core% is the inverse of 0.1067 / 0.1, about 0.94.
    const auto audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["core%"] =
        benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void effect (benchmark::State& state, juce::Identifier type, Attributes attributes, bool silent)
{
    // A chain of one stage. The attributes come in by value, so moving them leaves the shared
    // constants intact for the next run.
    runEffects (state, {{type, std::move (attributes)}}, silent);
}

// Serves the compressor and the gate rows alike, including their SC variants.
const Attributes compressor{{ids::attack, 10.0}, {ids::release, 120.0}, {ids::thresh, -24.0},  {ids::ratio, 4.0},
                            {ids::gain, 3.0},    {ids::mix, 1.0},       {ids::frequency, 90.0}};
// The noise peaks at 0.25, about -12.04 dB, which is just under this threshold; the set below is
// the one that goes over it.
const Attributes limiter{{ids::attack, 5.0}, {ids::release, 100.0}, {ids::thresh, -12.0}, {ids::outGain, 0.0}};
// The noise peaks at -12 dB: a ceiling of -18 dB keeps the limiter working all the time.
const Attributes limiting{{ids::attack, 5.0}, {ids::release, 100.0}, {ids::thresh, -18.0}, {ids::outGain, 0.0}};
const Attributes deEsser{{ids::attack, 1.0},       {ids::release, 60.0},       {ids::thresh, -30.0},
                         {ids::ratio, 6.0},        {ids::gain, 0.0},           {ids::mix, 1.0},
                         {ids::lowCutoff, 4000.0}, {ids::highCutoff, 12000.0}, {ids::freqBand, 7000.0},
                         {ids::octaveSpacing, 1.5}};
const Attributes dynamicEq{{ids::attack, 2.0},       {ids::release, 100.0}, {ids::thresh, -30.0}, {ids::ratio, 3.0},
                           {ids::frequency, 3000.0}, {ids::resonance, 2.0}, {ids::gain, 0.0},     {ids::mix, 1.0}};
// The shipped layout: high-pass, low shelf, peak, peak, high shelf, low-pass, all bands on.
const Attributes sixBands{
    {ids::type1, 0},   {ids::bypass1, 0},          {ids::frequency1, 30.0}, {ids::quality1, 0.707}, {ids::type2, 1},
    {ids::bypass2, 0}, {ids::frequency2, 120.0},   {ids::gain2, 2.0},       {ids::quality2, 0.7},   {ids::type3, 2},
    {ids::bypass3, 0}, {ids::frequency3, 700.0},   {ids::gain3, -3.0},      {ids::quality3, 1.0},   {ids::type4, 3},
    {ids::bypass4, 0}, {ids::frequency4, 3000.0},  {ids::gain4, 2.5},       {ids::quality4, 1.2},   {ids::type5, 4},
    {ids::bypass5, 0}, {ids::frequency5, 9000.0},  {ids::gain5, 1.5},       {ids::quality5, 0.7},   {ids::type6, 5},
    {ids::bypass6, 0}, {ids::frequency6, 18000.0}, {ids::quality6, 0.707},  {ids::mix, 1.0}};
// One set for the peak, shelf, TPT and ladder rows, all at 1000 Hz.
const Attributes filter{{ids::frequency, 1000.0}, {ids::gain, 4.0}, {ids::resonance, 0.8},
                        {ids::drive, 1.5},        {ids::mode, 4},   {ids::mix, 1.0}};

void midSidePair (benchmark::State& state, bool silent)
{
    // Both stages sit in one chain, so the figure is for the pair together, not for either one
    // alone.
    runEffects (state, {{ids::MSEncoder, {{ids::amount, 0.3}}}, {ids::MSDecoder, {}}}, silent);
}
} // namespace

// The name is pasted into the silent row's name, so it must be a plain identifier. Braces do not
// shield commas from the preprocessor, so an attribute list written in place needs parentheses
// around it, as in the Width row.
#define ORVANE_EFFECT_BENCH(name, type, attributes)                                                                    \
    BENCHMARK_CAPTURE (effect, name, type, attributes, false)->Unit (benchmark::kMicrosecond);                         \
    BENCHMARK_CAPTURE (effect, name##_silent, type, attributes, true)->Unit (benchmark::kMicrosecond);

ORVANE_EFFECT_BENCH (Compressor, ids::Compressor, compressor)
ORVANE_EFFECT_BENCH (Gate, ids::Gate, compressor)
ORVANE_EFFECT_BENCH (JuceLimiter, ids::JuceLimiter, limiter)
ORVANE_EFFECT_BENCH (CompressorSC, ids::CompressorSC, compressor)
ORVANE_EFFECT_BENCH (GateSC, ids::GateSC, compressor)
ORVANE_EFFECT_BENCH (BrumoLimiter, ids::BrumoLimiter, limiter)
BENCHMARK_CAPTURE (effect, BrumoLimiter_limiting, ids::BrumoLimiter, limiting, false)->Unit (benchmark::kMicrosecond);
ORVANE_EFFECT_BENCH (DeEsser, ids::DeEsser, deEsser)
ORVANE_EFFECT_BENCH (DeEsserBand, ids::DeEsserBand, deEsser)
ORVANE_EFFECT_BENCH (DynamicEQ, ids::DynamicEQ, dynamicEq)
ORVANE_EFFECT_BENCH (Eq, ids::Eq, sixBands)
ORVANE_EFFECT_BENCH (Peak, ids::Peak, filter)
ORVANE_EFFECT_BENCH (LowShelf, ids::LowShelf, filter)
ORVANE_EFFECT_BENCH (HighShelf, ids::HighShelf, filter)
ORVANE_EFFECT_BENCH (TptLp, ids::TptLp, filter)
ORVANE_EFFECT_BENCH (TptHp, ids::TptHp, filter)
ORVANE_EFFECT_BENCH (LadderFilter, ids::LadderFilter, filter)
ORVANE_EFFECT_BENCH (Width, ids::Width, (Attributes{{ids::width, 0.8}}))
ORVANE_EFFECT_BENCH (PellomWidth, ids::PellomWidth, (Attributes{{ids::amount, 0.5}}))
ORVANE_EFFECT_BENCH (MSEncoderSplit, ids::MSEncoderSplit, (Attributes{{ids::mid, 0.8}, {ids::side, 1.2}}))
ORVANE_EFFECT_BENCH (MSGain, ids::MSGain, (Attributes{{ids::mid, -2.0}, {ids::side, 3.0}}))
BENCHMARK_CAPTURE (midSidePair, MSEncoderDecoder, false)->Unit (benchmark::kMicrosecond);
// Written out by hand, since the macro registers only the function effect.
BENCHMARK_CAPTURE (midSidePair, MSEncoderDecoder_silent, true)->Unit (benchmark::kMicrosecond);
