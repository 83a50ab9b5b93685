// Checks every effect type of the registry must pass, whatever its sound: built from an element
// with no parameter attributes (each reads as 0), switched on permanently (switch 1 is "Bypass"),
// it prepares at several rates and channel counts, takes full-scale noise in blocks of any size
// without allocating, stays finite and bounded, survives NaN input and sounds again after reset,
// and forgets the audio before a new prepare or a reset, at its parameters' 0 and at the middle and
// the top of the values the family's chain definitions give them.

#include "tests/framework/engine/EngineFixture.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/Signals.h"

#include "framework/core/EffectFactory.h"
#include "framework/identifiers/ChainIds.h"

#include <ChainDefinitions.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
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

/** The least and the largest value of one parameter. */
struct ValueRange
{
    float least = 0.0f, largest = 0.0f;
};

/** Per effect type (its factory key), per parameter: the values the family's chain definitions
    give it, as attributes of an effect element and as the "Morph" values of its parameter
    element. Structural attributes (the type, the switch, names) and texts are left out. */
using ParameterRanges = std::map<juce::String, std::map<juce::String, ValueRange>>;

const ParameterRanges& parameterRangesOfTheFamily()
{
    static const ParameterRanges ranges = []
    {
        ParameterRanges found;
        const juce::StringArray structural { "Type", "Text", "OnMacro", "InverseOn", "Minimized", "ID", "Group", "Name",
                                             "Active", "Macro", "Analoger" };
        const auto note = [&found] (const juce::String& type, const juce::String& name, const juce::String& text)
        {
            if (! text.trim().containsOnly ("0123456789.-+eE") || text.trim().isEmpty())
                return;
            const auto value = text.getFloatValue();
            if (! std::isfinite (value))
                return;
            auto& parameters = found[type];
            const auto [it, isNew] = parameters.try_emplace (name, ValueRange { value, value });
            if (! isNew)
                it->second = { std::min (it->second.least, value), std::max (it->second.largest, value) };
        };
        std::function<void (const juce::XmlElement&)> visit = [&] (const juce::XmlElement& element)
        {
            if (element.hasTagName (ChainIds::Effect.toString()) && element.hasAttribute (ChainIds::Type.toString()))
            {
                const auto type = element.getStringAttribute (ChainIds::Type.toString());
                for (int i = 0; i < element.getNumAttributes(); ++i)
                    if (! structural.contains (element.getAttributeName (i)))
                        note (type, element.getAttributeName (i), element.getAttributeValue (i));
                for (auto* parameter : element.getChildIterator())
                    for (auto* morph : parameter->getChildWithTagNameIterator (ChainIds::Morph.toString()))
                        note (type, parameter->getTagName(), morph->getStringAttribute (ChainIds::Val.toString()));
            }
            for (auto* child : element.getChildIterator())
                visit (*child);
        };
        for (int i = 0; i < ChainDefinitions::namedResourceListSize; ++i)
        {
            int size = 0;
            const auto* data = ChainDefinitions::getNamedResource (ChainDefinitions::namedResourceList[i], size);
            if (const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size)))
                visit (*xml);
        }
        return found;
    }();
    return ranges;
}

/** Where in each parameter's range an effect is set up: 0 gives it no parameter attributes (each
    reads as 0); mid and full set each parameter the family's definitions give the type to the
    middle and the top of their values. */
enum class Setting { zero, mid, full };

const char* settingName (Setting setting)
{
    return setting == Setting::zero ? "at 0" : setting == Setting::mid ? "at mid settings" : "at full settings";
}

struct EffectUnderTest
{
    explicit EffectUnderTest (const EffectRegistration& row, Setting setting = Setting::zero)
    {
        element = juce::ValueTree (ChainIds::Effect);
        element.setProperty (ChainIds::Type, row.type.toString(), nullptr);
        element.setProperty (ChainIds::OnMacro, 1, nullptr);
        if (setting != Setting::zero)
        {
            const auto& ranges = parameterRangesOfTheFamily();
            if (const auto found = ranges.find (row.type.toString()); found != ranges.end())
                for (const auto& [name, range] : found->second)
                    element.setProperty (name, setting == Setting::full ? range.largest : 0.5f * (range.least + range.largest),
                                         nullptr);
        }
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

TEST_P (EveryEffect, ForgetsThePastAudioWhenPreparedAgainOrResetAtEverySetting)
{
    constexpr int silenceSamples = 3 * 48000;
    const auto loudness = [] (const juce::AudioBuffer<float>& buffer) {
        auto rms = 0.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            rms = std::max (rms, signals::rms (buffer, ch));
        return std::pair { signals::peak (buffer), rms };
    };

    for (const auto setting : { Setting::zero, Setting::mid, Setting::full })
    {
        EffectUnderTest fresh (*GetParam(), setting);
        ASSERT_NE (fresh.effect, nullptr);
        fresh.effect->prepare ({ 48000.0, 512, 2 });
        auto floorBuffer = signals::make (2, silenceSamples);
        runInBlocks (*fresh.effect, floorBuffer, { 512 });
        const auto [floorPeak, floorRms] = loudness (floorBuffer);

        enum class Way { prepareAgain, rateChange, reset };
        for (const auto way : { Way::prepareAgain, Way::rateChange, Way::reset })
        {
            const auto what = std::string (settingName (setting)) + ", "
                              + (way == Way::prepareAgain ? "prepared again" : way == Way::rateChange ? "prepared at a new rate" : "reset");
            EffectUnderTest subject (*GetParam(), setting);
            auto& effect = *subject.effect;
            const auto firstRate = way == Way::rateChange ? 44100.0 : 48000.0;
            effect.prepare ({ firstRate, 512, 2 });
            auto noise = signals::make (2, static_cast<int> (firstRate));
            signals::noise (noise, 69, 0.5f);
            runInBlocks (effect, noise, { 512 });

            if (way == Way::reset)
            {
                AllocationGuard guard;
                effect.forgetPastAudio(); // a host's reset through the chain; may run on the audio thread
                EXPECT_EQ (guard.allocations(), 0u) << what << ": the reset allocates";
            }
            else
                effect.prepare ({ 48000.0, 512, 2 });

            auto silence = signals::make (2, silenceSamples);
            runInBlocks (effect, silence, { 512 });
            const auto [peak, rms] = loudness (silence);
            EXPECT_LE (peak, 1.5f * floorPeak + 1.0e-5f) << what << ": the silence peaks at " << peak
                                                         << ", a new effect's at " << floorPeak;
            EXPECT_LE (rms, 1.25f * floorRms + 1.0e-5f) << what << ": the silence's RMS is " << rms
                                                        << ", a new effect's " << floorRms;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Registry, EveryEffect, testing::ValuesIn (signalEffects()), nameOf);
