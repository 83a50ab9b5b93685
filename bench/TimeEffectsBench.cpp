// Cost of the time, modulation, reverb and lo-fi chain effects per second of 48 kHz stereo audio in
// 512-sample blocks, on noise and on silence ("core%" = % of one core, "rtf" = real-time factor).
#include "bench/BenchSupport.h"

#include "framework/core/EffectFactory.h"
#include "framework/identifiers/ChainIds.h"

#include <memory>

namespace
{
namespace ids = ChainIds;

/** Parameter lists for one effect: switch 1 is "Bypass", so an effect bound to it is always on. */
struct EffectHost
{
    // The essentials keep the addresses of this object's own macros and switches, so a host must
    // stay where it was built; runEffect holds it as a local for the whole run. The lists and the
    // element's properties are filled in before create receives them.
    explicit EffectHost (juce::ValueTree elementIn) : element (std::move (elementIn))
    {
        bypass = std::make_unique<juce::AudioParameterBool> (juce::ParameterID ("Bypass", 1), "Bypass", false);
        switches.add (bypass.get());
        essentials.macros = &macros;
        essentials.switches = &switches;

        element.setProperty (ids::OnMacro, 1, nullptr);
        // The type travels as a string property and is turned back into an identifier for the
        // lookup. The row is dereferenced directly, so each type settingFor returns has to be
        // registered.
        const auto* row = orvane::findEffectRegistration (juce::Identifier (element[ids::Type].toString()));
        juce::OwnedArray<orvane::MorphableEffect> none;
        effect = row->create ({ essentials, element, none });
        // Rate, block size and the two channels must match the buffers runEffect passes to
        // process.
        effect->prepare ({ orvane::bench::sampleRate, orvane::bench::blockSize, 2 });
    }

    // Members are destroyed in reverse order, so the effect goes first, while the parameter, the
    // lists and the element it was created from still exist.
    std::unique_ptr<juce::AudioParameterBool> bypass;
    juce::Array<juce::AudioParameterFloat*> macros;
    juce::Array<juce::AudioParameterBool*> switches;
    orvane::MacroChainEssentials essentials;
    juce::ValueTree element;
    std::unique_ptr<orvane::MorphableEffect> effect;
};

juce::ValueTree element (const juce::Identifier& type, std::initializer_list<std::pair<juce::Identifier, juce::var>> values)
{
    juce::ValueTree tree (ids::Effect);
    tree.setProperty (ids::Type, type.toString(), nullptr);
    for (const auto& [name, value] : values)
        tree.setProperty (name, value, nullptr);
    return tree;
}

// The index is the benchmark argument, 0 to 7. The default branch serves 7, so a new effect needs
// its own case and a wider DenseRange in both registrations.
juce::ValueTree settingFor (int index)
{
    switch (index)
    {
        case 0: return element (ids::DunskDelay, { { ids::time, 151.3f }, { ids::syncTime, 1 }, { ids::repeats, -14.9f }, { ids::pingPongWidth, 0.58f }, { ids::mix, 0.39f } });
        case 1: return element (ids::PreDelay, { { ids::time, 25.0f } });
        case 2: return element (ids::Phaser, { { ids::rate, 0.5f }, { ids::depth, 0.68f }, { ids::frequency, 2550.0f }, { ids::feedback, 0.43f }, { ids::mode, 1 }, { ids::mix, 0.84f } });
        case 3: return element (ids::Chorus, { { ids::rate, 1.0f }, { ids::depth, 0.5f }, { ids::centerDelay, 7.0f }, { ids::feedback, 0.3f }, { ids::mix, 0.5f } });
        case 4: return element (ids::Tremolo, { { ids::time, 169.23f }, { ids::amount, 0.69f } });
        case 5: return element (ids::Reverb, { { ids::room, 0.8f }, { ids::damp, 0.4f }, { ids::wet, 0.33f }, { ids::dry, 0.4f }, { ids::width, 1.0f } });
        case 6: return element (ids::Bitcrusher, { { ids::noise, -30.0f }, { ids::bit, 11.0f }, { ids::rate, 0 }, { ids::gain, 1.0f }, { ids::mix, 1.0f } });
        default: return element (ids::WowFlutter, { { ids::fRate, 0.46f }, { ids::fDepth, 0.59f }, { ids::wRate, 0.47f }, { ids::wDepth, 0.46f }, { ids::wVar, 0.4f }, { ids::wDrift, 0.17f }, { ids::mix, 1.0f } });
    }
}

void runEffect (benchmark::State& state, bool silent)
{
    EffectHost host (settingFor (static_cast<int> (state.range (0))));
    state.SetLabel (host.element[ids::Type].toString().toStdString() + (silent ? " silence" : " noise"));

    constexpr auto blockSize = orvane::bench::blockSize;
    juce::AudioBuffer<float> source (2, static_cast<int> (orvane::bench::sampleRate));
    // A new AudioBuffer is not zeroed, and the silent run relies on these samples being zero.
    source.clear();
    // The fixed seed gives every run the same noise, which keeps timings comparable.
    juce::Random random (1);
    if (! silent)
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
                source.setSample (ch, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));

    juce::AudioBuffer<float> buffer (2, blockSize);
    int position = 0;
    for (auto _ : state)
    {
        // Processing overwrites the buffer, so fresh input is copied in for each block; otherwise
        // the effect would be fed its own output. This small copy is part of the measured time.
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source, ch, position, blockSize);
        // The modulus keeps a whole block readable: with 48000 samples and blocks of 512 the
        // position stays below 47488. After 47104 the next one is 47616 - 47488 = 128, so later
        // passes read the noise at shifted offsets.
        position = (position + blockSize) % (source.getNumSamples() - blockSize);

        juce::dsp::AudioBlock<float> block (buffer);
        host.effect->process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const auto audioSeconds = static_cast<double> (state.iterations()) * blockSize / orvane::bench::sampleRate;
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    // The inverted rate gives elapsed time x 100 / audio time: 10 s of audio processed in 0.1 s
    // shows an rtf of 100 and a core% of 1.
    state.counters["core%"] = benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void timeEffectNoise (benchmark::State& state) { runEffect (state, false); }
void timeEffectSilence (benchmark::State& state) { runEffect (state, true); }
} // namespace

BENCHMARK (timeEffectNoise)->DenseRange (0, 7)->Unit (benchmark::kMicrosecond);
BENCHMARK (timeEffectSilence)->DenseRange (0, 7)->Unit (benchmark::kMicrosecond);
