// Every effect of the time, modulation, reverb and lo-fi families, at usual and at extreme settings:
// no allocation while processing, finite and bounded output on silence and on full-scale noise at 44.1
// and 96 kHz,
// recovery after a non-finite block, and blocks larger or wider than prepared handled.
#include "EffectTestSupport.h"

#include "framework/core/EffectFactory.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace ids = ChainIds;

namespace
{
// One row of the table that the tests below walk through. The name goes into the failure messages,
// because rows of one effect type differ only in their values.
struct Setting
{
    const char* name;
    juce::ValueTree element;
};

// Builds the list anew on each call. The switched-off test writes a property into the elements it
// gets, so the tests call this again instead of sharing one list.
std::vector<Setting> settings()
{
    // Most effects appear with ordinary values and again with values that strain them: a negative
    // rate, a 0 ms time, a feedback of 3, a rate of 100000. An effect without a row here is
    // reached by none of the tests.
    return {
        { "delay", effectElement (ids::DunskDelay, { { ids::syncTime, 3 }, { ids::repeats, -6.0f }, { ids::mix, 0.5f }, { ids::pingPongWidth, 0.58f } }) },
        { "delay runaway", effectElement (ids::DunskDelay, { { ids::syncTime, 0 }, { ids::repeats, 6.0f }, { ids::drive, 1.0f }, { ids::mix, 1.0f } }) },
        { "delay free time", effectElement (ids::DunskDelay, { { ids::time, 151.3f }, { ids::SyncOnMacro, 2 }, { ids::repeats, -14.9f }, { ids::mix, 0.39f } }) },
        { "pre-delay", effectElement (ids::PreDelay, { { ids::time, 25.0f } }) },
        { "pre-delay negative", effectElement (ids::PreDelay, { { ids::time, -5.0f } }) },
        { "phaser", effectElement (ids::Phaser, { { ids::rate, 0.5f }, { ids::depth, 0.68f }, { ids::frequency, 2550.0f }, { ids::feedback, 0.76f }, { ids::mode, 2 }, { ids::mix, 0.84f } }) },
        { "phaser at 0 Hz", effectElement (ids::Phaser, { { ids::rate, -1.0f }, { ids::depth, 1.0f }, { ids::frequency, 0.0f }, { ids::feedback, 0.9f }, { ids::mode, 5 }, { ids::mix, 1.0f } }) },
        { "chorus", effectElement (ids::Chorus, { { ids::rate, 1.0f }, { ids::depth, 0.5f }, { ids::centerDelay, 7.0f }, { ids::feedback, 0.3f }, { ids::mix, 0.5f } }) },
        { "chorus extreme", effectElement (ids::Chorus, { { ids::rate, -3.0f }, { ids::depth, 4.0f }, { ids::centerDelay, 0.0f }, { ids::feedback, 3.0f }, { ids::mix, 2.0f } }) },
        { "tremolo", effectElement (ids::Tremolo, { { ids::time, 169.23f }, { ids::amount, 0.69f } }) },
        { "tremolo at 0 ms", effectElement (ids::Tremolo, { { ids::time, 0.0f }, { ids::amount, 1.0f } }) },
        { "reverb", effectElement (ids::Reverb, { { ids::room, 0.8f }, { ids::damp, 0.4f }, { ids::wet, 0.33f }, { ids::dry, 0.4f }, { ids::width, 1.0f } }) },
        { "reverb oversized room", effectElement (ids::Reverb, { { ids::room, 3.0f }, { ids::damp, -1.0f }, { ids::wet, 1.0f }, { ids::dry, 1.0f }, { ids::width, 1.0f }, { ids::freeze, 1.0f } }) },
        { "bitcrusher", effectElement (ids::Bitcrusher, { { ids::noise, -30.0f }, { ids::bit, 6.0f }, { ids::rate, 3 }, { ids::gain, 0.0f }, { ids::mix, 1.0f } }) },
        { "bitcrusher extreme", effectElement (ids::Bitcrusher, { { ids::noise, 12.0f }, { ids::bit, 500.0f }, { ids::rate, 100000 }, { ids::gain, 12.0f }, { ids::mix, 1.0f } }) },
        { "wow and flutter", effectElement (ids::WowFlutter, { { ids::fRate, 0.46f }, { ids::fDepth, 0.59f }, { ids::wRate, 0.47f }, { ids::wDepth, 0.46f }, { ids::wVar, 0.4f }, { ids::wDrift, 0.17f }, { ids::mix, 1.0f } }) },
        { "wow and flutter extreme", effectElement (ids::WowFlutter, { { ids::fRate, 40.0f }, { ids::fDepth, -2.0f }, { ids::wRate, 90.0f }, { ids::wDepth, 3.0f }, { ids::wVar, -1.0f }, { ids::wDrift, 5.0f }, { ids::mix, 1.0f } }) },
    };
}

// Creates the effect registered for the element's type, or returns null when the type is unknown
// or its row is marked as pass-through, so a placeholder entry counts as a missing effect. Callers
// declare parameters before the effect; locals are destroyed in reverse order, so the effect goes
// first and cannot outlive what it was built from.
std::unique_ptr<MorphableEffect> build (ChainParameters& parameters, juce::ValueTree& element)
{
    const auto* row = findEffectRegistration (juce::Identifier (element[ids::Type].toString()));
    if (row == nullptr || row->traits.passThrough)
        return {};
    juce::OwnedArray<MorphableEffect> none;
    return row->create ({ parameters.essentials, element, none });
}

/** Far above any level these effects produce from full-scale input, far below a runaway loop's. */
constexpr float boundedLevel = 1.0e4f;

/** Processes a second of the buffer's content, block by block, and counts allocations; finite is
    true when every output sample is finite and within boundedLevel. */
size_t runSecond (MorphableEffect& effect, juce::AudioBuffer<float>& buffer, bool& finite)
{
    // Starts before the loop and is read after the checks, so allFinite and peak fall inside the
    // counted span as well and must not allocate either.
    AllocationGuard guard;
    finite = true;
    // Takes whole blocks only. Of 44100 samples that is 86 blocks or 44032 samples, and the last
    // 68 keep their input; of 48000 the last 384 do. What is left there is finite and within
    // bounds, so the check over the whole buffer still judges the effect's output.
    for (int start = 0; start + 512 <= buffer.getNumSamples(); start += 512)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        // A view onto the buffer's own samples, not a copy, so the in-place output lands where the
        // checks read it.
        auto sub = block.getSubBlock (static_cast<size_t> (start), 512);
        effect.process (juce::dsp::ProcessContextReplacing<float> (sub));
    }
    finite = signals::allFinite (buffer) && signals::peak (buffer) < boundedLevel;
    return guard.allocations();
}
} // namespace

// Fails for a row whose type has no registration or only a pass-through one, the two cases in
// which build itself returns null.
TEST (TimeEffectSafety, EveryEffectIsRegisteredWithItsOwnClass)
{
    for (auto& setting : settings())
    {
        ChainParameters parameters;
        EXPECT_NE (build (parameters, setting.element), nullptr) << setting.name;
    }
}

TEST (TimeEffectSafety, NoAllocationAndFiniteOutputOnSilenceAndFullScaleNoise)
{
    for (const auto rate : { 44100.0, 96000.0 })
    {
        for (auto& setting : settings())
        {
            ChainParameters parameters;
            auto effect = build (parameters, setting.element);
            ASSERT_NE (effect, nullptr) << setting.name;
            // Prepared outside runSecond, so memory claimed here is not counted. The 512 matches
            // the block length runSecond uses.
            effect->prepare ({ rate, 512, 2 });

            auto buffer = signals::make (2, static_cast<int> (rate));
            bool finite = false;
            EXPECT_EQ (runSecond (*effect, buffer, finite), 0u) << setting.name << " silence " << rate;
            EXPECT_TRUE (finite) << setting.name << " silence " << rate;

            // The same effect runs on from the silence without a reset, so whatever its feedback
            // holds is carried through four seconds in all. Each pass refills the buffer, since
            // processing has overwritten it, with its own seed: 11, 12, 13.
            for (int pass = 0; pass < 3; ++pass)
            {
                signals::noise (buffer, 11 + pass, 1.0f);
                EXPECT_EQ (runSecond (*effect, buffer, finite), 0u) << setting.name << " noise " << rate;
                EXPECT_TRUE (finite) << setting.name << " noise " << rate << " pass " << pass;
            }
        }
    }
}

TEST (TimeEffectSafety, RecoversAfterANonFiniteBlock)
{
    for (auto& setting : settings())
    {
        ChainParameters parameters;
        auto effect = build (parameters, setting.element);
        effect->prepare ({ 48000.0, 512, 2 });

        auto poisoned = signals::make (2, 512);
        signals::noise (poisoned, 5);
        // One bad sample per channel, NaN in the first and infinity in the second, so both
        // channels have to recover. This block's own output is not checked.
        poisoned.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        poisoned.setSample (1, 200, std::numeric_limits<float>::infinity());
        juce::dsp::AudioBlock<float> block (poisoned);
        effect->process (juce::dsp::ProcessContextReplacing<float> (block));

        // Three seconds: long enough for any line to have pushed the poisoned samples out.
        auto buffer = signals::make (2, 48000);
        bool finite = false;
        for (int pass = 0; pass < 3; ++pass)
        {
            signals::noise (buffer, 21 + pass, 0.5f);
            // Each call overwrites finite, so only the third second decides the test; the first
            // two may still carry remains of the bad block. The allocation count is ignored here.
            runSecond (*effect, buffer, finite);
        }
        EXPECT_TRUE (finite) << setting.name;
    }
}

TEST (TimeEffectSafety, BlocksLongerAndWiderThanPreparedAreHandled)
{
    for (auto& setting : settings())
    {
        ChainParameters parameters;
        auto effect = build (parameters, setting.element);
        // Prepared for 64 samples and 2 channels, then given 1000 samples (15 blocks of 64 and 40
        // more) in 3 channels.
        effect->prepare ({ 48000.0, 64, 2 });

        auto buffer = signals::make (3, 1000);
        signals::noise (buffer, 8, 0.5f);
        // A deep copy, made before the guard exists so that its own allocation is not counted. The
        // channel beyond the prepared two must match it bit for bit.
        const auto thirdChannel = buffer;
        juce::dsp::AudioBlock<float> block (buffer);
        AllocationGuard guard;
        effect->process (juce::dsp::ProcessContextReplacing<float> (block));
        EXPECT_EQ (guard.allocations(), 0u) << setting.name;
        EXPECT_TRUE (signals::allFinite (buffer)) << setting.name;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (2, i), thirdChannel.getSample (2, i)) << setting.name;
    }
}

TEST (TimeEffectSafety, AnEffectSwitchedOffPassesTheBlockUnchanged)
{
    for (auto& setting : settings())
    {
        ChainParameters parameters;
        // Has to be set before build, which hands the element to the effect being created.
        setting.element.setProperty (ids::OnMacro, 2, nullptr); // switch 2 is off
        auto effect = build (parameters, setting.element);
        effect->prepare ({ 48000.0, 512, 2 });

        auto buffer = signals::make (2, 512);
        signals::noise (buffer, 4);
        const auto original = buffer;
        juce::dsp::AudioBlock<float> block (buffer);
        effect->process (juce::dsp::ProcessContextReplacing<float> (block));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i)) << setting.name;
    }
}
