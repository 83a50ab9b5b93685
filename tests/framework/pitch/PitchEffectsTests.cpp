/*
 * Builds pitch effects from property trees through the effect registry, runs audio through them in
 * place, and checks both the sound and the state of their engines. Each test calls make for a
 * prepared effect, then run, since the values an effect was given are checked in its engine only
 * after a block has been processed. Switches belong to the fixture's parameters, so a test flips
 * one between two runs to see the same effect react. Pitch is judged by estimating the output's
 * fundamental, pass-through and delay by comparing with a copy of the input.
 */
#include "framework/core/EffectFactory.h"
#include "framework/effects/pitch/PitchEffects.h"
#include "framework/identifiers/ChainIds.h"
#include "tests/framework/engine/EngineFixture.h"
#include "tests/framework/pitch/PitchTestSupport.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/NullTest.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;
using namespace orvane::test::pitch;
using gilmot::tuner;
namespace ids = ChainIds;

namespace
{
using Values = std::initializer_list<std::pair<juce::Identifier, juce::var>>;

/** Builds pitch effects through the factory on elements bound to the always-on "Bypass" switch. */
class PitchEffectsTest : public ::testing::Test
{
protected:
    // Returns null both when the type has no registration and when the factory built another
    // class, so a non-null result proves the two together. The effect comes back already prepared
    // for blocks of up to 512 samples, the size run uses.
    template <typename EffectClass>
    std::unique_ptr<EffectClass> make (const juce::Identifier& type, Values values, int channels = 2,
                                       double rate = 48000.0)
    {
        // A fresh tree for each call: no property leaks in from an earlier make, and effects built
        // before keep their own tree, because assigning a ValueTree only rebinds this handle.
        element = juce::ValueTree (ids::Effect);
        element.setProperty (ids::Type, type.toString(), nullptr);
        element.setProperty (ids::OnMacro, 1, nullptr);
        // Applied after the default binding, so a test can override it, as the RERAZ test does
        // with OnMacro 2. Switch numbers count from 1: the value 2 means parameters.switches[1].
        for (const auto& [id, v] : values)
            element.setProperty (id, v, nullptr);

        const auto* row = findEffectRegistration (type);
        if (row == nullptr)
            return nullptr;
        EffectBuildContext context{parameters.essentials, element, earlier};
        auto effect = row->create (context);
        auto* typed = dynamic_cast<EffectClass*> (effect.get());
        if (typed == nullptr)
            return nullptr;
        // Ownership is given up only once the cast has succeeded; on the null return above, the
        // factory's pointer still deletes the object.
        effect.release();
        typed->prepare ({rate, 512, static_cast<juce::uint32> (channels)});
        return std::unique_ptr<EffectClass> (typed);
    }

    /** Runs the buffer through the effect in 512-sample blocks, checking that nothing is allocated. */
    static void run (MorphableEffect& effect, juce::AudioBuffer<float>& buffer)
    {
        AllocationGuard guard;
        for (int start = 0; start < buffer.getNumSamples(); start += 512)
        {
            // The last block may be short: 48000 samples make 93 full blocks and one of 384.
            const auto n = std::min (512, buffer.getNumSamples() - start);
            juce::dsp::AudioBlock<float> sub (buffer.getArrayOfWritePointers(), (size_t)buffer.getNumChannels(),
                                              (size_t)start, (size_t)n);
            effect.process (juce::dsp::ProcessContextReplacing<float> (sub));
        }
        EXPECT_EQ (guard.allocations(), 0u);
    }

    // Every channel gets the same samples, which lets a test demand identical output from two
    // channels.
    static juce::AudioBuffer<float> tone (int channels, double frequency, int length, double rate = 48000.0)
    {
        const auto samples = harmonicTone (frequency, rate, length);
        juce::AudioBuffer<float> buffer (channels, length);
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, samples.data(), length);
        return buffer;
    }

    // Effects keep pointers to switches in here (see keySwitch2), so it has to outlive them;
    // effects are locals of the test body and go first.
    ChainParameters parameters;
    juce::OwnedArray<MorphableEffect> earlier;
    // The tree of the latest make only. A test may still edit it before the first run.
    juce::ValueTree element;
};

/** The elements' values for a steady correction: fastest speed, no vibrato, formant mode. */
const Values gilmotBasics{{ids::GILMOT_SPEED, 1.0f},     {ids::GILMOT_VIBRATO, 0.0f}, {ids::GILMOT_MINFRQ, 40.0f},
                          {ids::GILMOT_MAXFRQ, 1000.0f}, {ids::GILMOT_VIBRATE, 5.0f}, {ids::GILMOT_MODE, 2}};
} // namespace

TEST_F (PitchEffectsTest, FactoryBuildsEachPitchEffectUnderItsKey)
{
    EXPECT_NE (make<MorphGilmot> (ids::Gilmot, {}), nullptr);
    EXPECT_NE (make<MorphGilmotHarmony> (ids::GilmotHarmony, {}), nullptr);
    EXPECT_NE (make<MorphPellomTune> (ids::PellomTune, {}), nullptr);
    EXPECT_NE (make<MorphRERAZ> (ids::RERAZ, {}), nullptr);
    for (const auto* type : {&ids::Gilmot, &ids::GilmotHarmony, &ids::PellomTune, &ids::RERAZ})
    {
        EXPECT_FALSE (findEffectRegistration (*type)->traits.passThrough) << type->toString();
        EXPECT_FALSE (findEffectRegistration (*type)->traits.reportsLatency) << type->toString();
    }
}

// Modes are stored from 1 and used from 0, with the ends clamped: 3 becomes 2, 7 also becomes 2,
// and both 0 and a missing value become 0.
TEST_F (PitchEffectsTest, GilmotReadsItsValuesClampedAndInItsOwnUnits)
{
    struct Case
    {
        // A var rather than an int, so that a void value can stand for a missing attribute.
        juce::var mode;
        int expectedMode;
    };
    for (const auto& c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{0, 0}, Case{7, 2}, Case{juce::var(), 0}})
    {
        auto effect = make<MorphGilmot> (ids::Gilmot, {{ids::GILMOT_MODE, c.mode}});
        // make has stored the void value as a property; removing it makes the attribute truly
        // absent when the block runs.
        if (c.mode.isVoid())
            element.removeProperty (ids::GILMOT_MODE, nullptr);
        auto buffer = signals::make (2, 512);
        run (*effect, buffer);
        EXPECT_EQ (effect->engine.mode, c.expectedMode) << c.mode.toString();
    }

    auto effect = make<MorphGilmot> (
        ids::Gilmot, {{ids::GILMOT_ATUNE, 440.9}, {ids::GILMOT_MINFRQ, 180.0}, {ids::GILMOT_SPEED, 3.0}});
    auto buffer = signals::make (2, 512);
    run (*effect, buffer);
    EXPECT_FLOAT_EQ (effect->engine.params[tuner::Param::tune], 440.0f) << "Gilmot reads the reference in whole hertz";
    EXPECT_FLOAT_EQ (effect->engine.params[tuner::Param::fmin], 180.0f);
    // The tracker's lower limit is not a copy of the parameter: with 180 stored there, it holds
    // 150.
    EXPECT_FLOAT_EQ (effect->engine.tracker.fmin, 150.0f);
    EXPECT_FLOAT_EQ (effect->engine.params[tuner::Param::speed], 1.0f);
    EXPECT_FLOAT_EQ (effect->engine.params[tuner::Param::fmax], 500.0f) << "missing, read as 0, clamped";

    auto harmony = make<MorphGilmotHarmony> (ids::GilmotHarmony, {{ids::GILMOT_ATUNE, 440.9}});
    run (*harmony, buffer);
    EXPECT_FLOAT_EQ (harmony->engine.params[tuner::Param::tune], 440.9f) << "GilmotHarmony keeps the fraction";
}

TEST_F (PitchEffectsTest, AMissingTuningReferenceIs440Hz)
{
    // Without its reference attribute each effect tunes to A4 = 440 Hz: a tone 40 cents above
    // A sharp 2 comes out on A sharp 2 (allowed by the Gilmot effects' fixed note mask as well).
    auto gilmot = make<MorphGilmot> (ids::Gilmot, gilmotBasics);
    // gilmotBasics has no GILMOT_ATUNE, so both Gilmot effects have to fall back on their default
    // reference.
    auto harmony = make<MorphGilmotHarmony> (ids::GilmotHarmony, gilmotBasics);
    auto pellom = make<MorphPellomTune> (ids::PellomTune, {{ids::speed, 1.0f}, {ids::amount, 1.0f}, {ids::rate, 0.0f}});

    for (auto* effect : std::initializer_list<MorphableEffect*>{gilmot.get(), harmony.get(), pellom.get()})
    {
        // Note 46.4 is about 119.3 Hz and should be pulled to note 46, about 116.5 Hz. The tone is
        // made anew for each effect because run overwrites it.
        auto buffer = tone (2, noteFrequency (46.4), 48000);
        run (*effect, buffer);
        // Measures a quarter of a second from the middle, leaving the corrector the first half
        // second to settle.
        EXPECT_NEAR (cents (estimateFrequency (buffer.getReadPointer (0, 24000), 12000, 48000.0), noteFrequency (46.0)),
                     0.0, 5.0)
            << effect->effectType;
    }
    EXPECT_FLOAT_EQ (gilmot->engine.params[tuner::Param::tune], 440.0f);
    EXPECT_FLOAT_EQ (harmony->engine.params[tuner::Param::tune], 440.0f);
    EXPECT_FLOAT_EQ (pellom->tune, 440.0f);
}

TEST_F (PitchEffectsTest, GilmotTakesMonoAndStereoBlocks)
{
    auto mono = make<MorphGilmot> (ids::Gilmot, gilmotBasics, 1);
    auto monoBuffer = tone (1, noteFrequency (46.4), 48000);
    run (*mono, monoBuffer);
    EXPECT_NEAR (cents (estimateFrequency (monoBuffer.getReadPointer (0, 24000), 12000, 48000.0), noteFrequency (46.0)),
                 0.0, 5.0);

    auto stereo = make<MorphGilmot> (ids::Gilmot, gilmotBasics, 3);
    auto buffer = tone (3, noteFrequency (46.4), 48000);
    auto untouched = buffer;
    run (*stereo, buffer);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Exact equality holds because both inputs are identical. ASSERT stops at the first
        // differing sample instead of reporting thousands.
        ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << "both channels shifted identically";
        ASSERT_EQ (buffer.getSample (2, i), untouched.getSample (2, i)) << "a third channel is left as it is";
    }
}

TEST_F (PitchEffectsTest, HarmonyKeySwitchesChooseBetweenKeyAndInterval)
{
    // The switch that GilmotKeyMacro2 = 3 refers to, counting from 1.
    auto& keySwitch = *parameters.switches[2];
    auto effect = make<MorphGilmotHarmony> (ids::GilmotHarmony, {{ids::GilmotKeyMacro2, 3},
                                                                 {ids::GILMOT_VOICES, 4},
                                                                 {ids::GILMOT_THKEY2, 64},
                                                                 {ids::GILMOT_THINTV2, -5},
                                                                 {ids::GILMOT_THGAIN2, -6.0}});
    auto buffer = signals::make (2, 512);

    ChainParameters::set (&keySwitch, 1.0f);
    run (*effect, buffer);
    // A reference, so the checks after the second run see the updated voices. Voice 2 is at index
    // 1.
    const auto& voices = effect->engine.harmonyShifter.voices;
    EXPECT_EQ (effect->keySwitch2, &keySwitch);
    EXPECT_EQ (voices[1].fixed, 1) << "voice 2 plays its key";
    EXPECT_FLOAT_EQ (voices[1].key, 64.0f);
    EXPECT_EQ (voices[1].interval, -5);
    // -6 dB as a linear gain: 10^(-6/20) is about 0.501.
    EXPECT_NEAR (voices[1].gain, 0.501f, 0.001f);

    ChainParameters::set (&keySwitch, 0.0f);
    run (*effect, buffer);
    EXPECT_EQ (voices[1].fixed, 0) << "back to its interval";

    EXPECT_EQ (effect->engine.harmonyShifter.voiceCount, 4);
    EXPECT_FLOAT_EQ (voices[3].gain, 1.0f) << "voice 4 keeps the engine's defaults";
    EXPECT_EQ (voices[3].interval, -8);
    EXPECT_FLOAT_EQ (voices[3].glideCoefficient, 1.0f);
    EXPECT_FLOAT_EQ (voices[3].formant, 1.0f);
}

// Noise is used because a periodic tone would also match at delays that are off by whole periods.
// The 131 samples last about 3 ms at this rate.
TEST_F (PitchEffectsTest, PellomTuneOutputTrailsItsInputBy131SamplesAt44100Hz)
{
    auto effect = make<MorphPellomTune> (ids::PellomTune, {{ids::tune, 440}}, 2, 44100.0);
    auto input = signals::make (2, 44100);
    signals::noise (input, 8, 0.5f);
    auto output = input;
    run (*effect, output);
    EXPECT_EQ (effect->autoPitch.getDelaySamples(), 131);
    EXPECT_TRUE (compareDelayed (input, output, 131).within (1.0e-6f));
}

TEST_F (PitchEffectsTest, RerazFollowsItsOwnSwitchRule)
{
    // Bound to an ordinary switch: on while it is on, InverseOn ignored; off freezes the block.
    auto& onSwitch = *parameters.switches[1];
    auto effect =
        make<MorphRERAZ> (ids::RERAZ, {{ids::OnMacro, 2}, {ids::InverseOn, 1}, {ids::wet, 1.0f}, {ids::time, 0.0f}});
    auto buffer = signals::make (2, 2048);
    signals::noise (buffer, 1, 0.5f);
    auto input = buffer;

    // The switch has not been set yet and is off. InverseOn is 1 here, and the effect must stay
    // off all the same.
    run (*effect, buffer);
    EXPECT_FALSE (effect->isOn);
    // Zero delay and zero tolerance: the samples must be exactly those of the input.
    EXPECT_TRUE (compareDelayed (input, buffer, 0).within (0.0f)) << "off: untouched";

    ChainParameters::set (&onSwitch, 1.0f);
    run (*effect, buffer);
    EXPECT_TRUE (effect->isOn);
}
