// Checks every effect type of the registry must pass, whatever its sound: built from an element
// with no parameter attributes (each reads as 0), switched on permanently (switch 1 is "Bypass"),
// it prepares at several rates and channel counts, takes full-scale noise in blocks of any size
// without allocating, stays finite and bounded, survives NaN input and sounds again after reset,
// and forgets the audio before a new prepare or a reset.

#include "tests/framework/engine/EngineFixture.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/Signals.h"

#include "framework/core/EffectFactory.h"
#include "framework/identifiers/ChainIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace orvane;
using namespace orvane::test;

namespace
{
bool isStudioNode (const juce::Identifier& type)
{
    return type == ChainIds::Node || type == ChainIds::Chain || type == ChainIds::Parallel
           || type == ChainIds::ParallelSingle || type == ChainIds::Mixer;
}

struct EffectUnderTest
{
    explicit EffectUnderTest (const EffectRegistration& row)
    {
        element = juce::ValueTree (ChainIds::Effect);
        element.setProperty (ChainIds::Type, row.type.toString(), nullptr);
        element.setProperty (ChainIds::OnMacro, 1, nullptr);
        EffectBuildContext context { parameters.essentials, element, earlier };
        effect = row.create (context);
    }

    ChainParameters parameters;
    juce::OwnedArray<MorphableEffect> earlier;
    juce::ValueTree element;
    std::unique_ptr<MorphableEffect> effect;
};

/** Runs `total` samples of the buffer through the effect in blocks of the given sizes (cycled). */
void runInBlocks (MorphableEffect& effect, juce::AudioBuffer<float>& buffer, std::initializer_list<int> sizes)
{
    int start = 0;
    auto size = sizes.begin();
    while (start < buffer.getNumSamples())
    {
        const auto n = std::min (*size, buffer.getNumSamples() - start);
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), static_cast<size_t> (buffer.getNumChannels()),
                                            static_cast<size_t> (start), static_cast<size_t> (n));
        effect.process (juce::dsp::ProcessContextReplacing<float> (block));
        start += std::max (n, 1);
        if (++size == sizes.end())
            size = sizes.begin();
    }
}

std::vector<const EffectRegistration*> signalEffects()
{
    std::vector<const EffectRegistration*> rows;
    for (const auto& row : getEffectRegistry())
        if (! isStudioNode (row.type) && row.traits.exemption == nullptr)
            rows.push_back (&row);
    return rows;
}

class EveryEffect : public testing::TestWithParam<const EffectRegistration*>
{
};

std::string nameOf (const testing::TestParamInfo<const EffectRegistration*>& info)
{
    return info.param->type.toString().removeCharacters (" ").toStdString();
}
} // namespace

TEST_P (EveryEffect, TakesNoiseAtAnyRateChannelCountAndBlockSizeWithoutAllocating)
{
    struct Setup { double rate; int channels; };
    for (const auto setup : { Setup { 44100.0, 2 }, Setup { 96000.0, 2 }, Setup { 48000.0, 1 }, Setup { 48000.0, 6 } })
    {
        EffectUnderTest subject (*GetParam());
        ASSERT_NE (subject.effect, nullptr);
        auto& effect = *subject.effect;
        effect.prepare ({ setup.rate, 512, static_cast<juce::uint32> (setup.channels) });

        auto buffer = signals::make (setup.channels, static_cast<int> (setup.rate)); // one second
        signals::noise (buffer, 11, 1.0f);

        AllocationGuard guard;
        runInBlocks (effect, buffer, { 512, 1, 100, 0, 333, 512 });
        EXPECT_EQ (guard.allocations(), 0u) << setup.rate << " Hz, " << setup.channels << " channels";

        EXPECT_TRUE (signals::allFinite (buffer)) << setup.rate << " Hz, " << setup.channels << " channels";
        EXPECT_LT (signals::peak (buffer), 100.0f) << setup.rate << " Hz, " << setup.channels << " channels";
    }
}

TEST_P (EveryEffect, SurvivesNaNInputAndSoundsAgainAfterReset)
{
    EffectUnderTest subject (*GetParam());
    ASSERT_NE (subject.effect, nullptr);
    auto& effect = *subject.effect;
    effect.prepare ({ 48000.0, 256, 2 });

    auto poisoned = signals::make (2, 256);
    signals::noise (poisoned, 3, 0.5f);
    poisoned.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    poisoned.setSample (1, 20, std::numeric_limits<float>::infinity());
    runInBlocks (effect, poisoned, { 256 });

    effect.reset();
    auto buffer = signals::make (2, 48000);
    signals::noise (buffer, 4, 0.5f);
    runInBlocks (effect, buffer, { 256 });
    EXPECT_TRUE (signals::allFinite (buffer));
}

TEST_P (EveryEffect, KeepsSilenceFinite)
{
    EffectUnderTest subject (*GetParam());
    ASSERT_NE (subject.effect, nullptr);
    auto& effect = *subject.effect;
    effect.prepare ({ 44100.0, 512, 2 });

    auto buffer = signals::make (2, 44100 * 2);
    runInBlocks (effect, buffer, { 512 });
    EXPECT_TRUE (signals::allFinite (buffer));
    EXPECT_LT (signals::peak (buffer), 100.0f);
}

TEST_P (EveryEffect, ForgetsThePastAudioWhenPreparedAgainOrReset)
{
    constexpr int silenceSamples = 3 * 48000;
    const auto loudness = [] (const juce::AudioBuffer<float>& buffer) {
        auto rms = 0.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            rms = std::max (rms, signals::rms (buffer, ch));
        return std::pair { signals::peak (buffer), rms };
    };

    EffectUnderTest fresh (*GetParam());
    ASSERT_NE (fresh.effect, nullptr);
    fresh.effect->prepare ({ 48000.0, 512, 2 });
    auto floorBuffer = signals::make (2, silenceSamples);
    runInBlocks (*fresh.effect, floorBuffer, { 512 });
    const auto [floorPeak, floorRms] = loudness (floorBuffer);

    enum class Way { prepareAgain, rateChange, reset };
    for (const auto way : { Way::prepareAgain, Way::rateChange, Way::reset })
    {
        const auto what = way == Way::prepareAgain ? "prepared again" : way == Way::rateChange ? "prepared at a new rate" : "reset";
        EffectUnderTest subject (*GetParam());
        auto& effect = *subject.effect;
        const auto firstRate = way == Way::rateChange ? 44100.0 : 48000.0;
        effect.prepare ({ firstRate, 512, 2 });
        auto noise = signals::make (2, static_cast<int> (firstRate));
        signals::noise (noise, 69, 0.5f);
        runInBlocks (effect, noise, { 512 });

        if (way == Way::reset)
        {
            AllocationGuard guard;
            effect.reset(); // may run on the audio thread
            EXPECT_EQ (guard.allocations(), 0u) << "reset allocates";
        }
        else
            effect.prepare ({ 48000.0, 512, 2 });

        auto silence = signals::make (2, silenceSamples);
        runInBlocks (effect, silence, { 512 });
        const auto [peak, rms] = loudness (silence);
        EXPECT_LE (peak, 1.5f * floorPeak + 1.0e-5f) << what << ": a new effect's silence peaks at " << floorPeak;
        EXPECT_LE (rms, 1.25f * floorRms + 1.0e-5f) << what << ": a new effect's silence has an RMS of " << floorRms;
    }
}

INSTANTIATE_TEST_SUITE_P (Registry, EveryEffect, testing::ValuesIn (signalEffects()), nameOf);
