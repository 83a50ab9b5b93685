// Checks every effect type of the registry must pass, whatever its sound: built from an element
// with no parameter attributes (each reads as 0), switched on permanently (switch 1 is "Bypass"),
// it prepares at several rates and channel counts, takes full-scale noise in blocks of any size
// without allocating, stays finite and bounded, survives NaN input and sounds again after reset.

#include "tests/framework/engine/EngineFixture.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/Signals.h"

#include "framework/core/EffectFactory.h"
#include "framework/identifiers/ChainIds.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P (Registry, EveryEffect, testing::ValuesIn (signalEffects()), nameOf);
