/*
 * Checks how an effect turns macro positions, stored attributes and switches into values and an on
 * state. Two small effects serve the tests: one counts its calls, the other reads a value while it
 * holds the element. A macro move raises flags: in live mode the next block picks up the value,
 * and refreshAllParameterValues, called here in place of the chain's timer, writes it to the
 * element. In deferred mode, in which effects start, the block has nothing new to read until that
 * refresh. The last tests run blocks on a second thread and count its allocations and lock waits.
 */
#include "EngineFixture.h"

#include "framework/core/MorphPassThrough.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/LockWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using namespace orvane;
using namespace orvane::test;

namespace
{
/** Counts reset calls so that on-state changes are visible. */
struct CountingEffect final : public MorphableEffect
{
    using MorphableEffect::MorphableEffect;
    void prepare (const juce::dsp::ProcessSpec& s) override
    {
        spec = s;
        ++prepares;
    }
    void reset() override { ++resets; }
    void process (const juce::dsp::ProcessContextReplacing<float>&) override { updateParameters(); }
    void updateParameters() override
    {
        // takeFlag reads and clears the flag, so reads goes up once for each batch of changes and
        // not for each block.
        if (takeFlag (parametersPending))
            ++reads;
        updateOnState();
    }
    int resets = 0, prepares = 0, reads = 0;
};

/** Reads its "gain" as an effect does: only while it holds the element. */
struct ReadingEffect final : public MorphableEffect
{
    using MorphableEffect::MorphableEffect;
    void prepare (const juce::dsp::ProcessSpec& s) override { spec = s; }
    void reset() override {}
    void process (const juce::dsp::ProcessContextReplacing<float>&) override { updateParameters(); }
    void updateParameters() override
    {
        // The value is read only if the element could be taken; otherwise the old gain stays and
        // the flag remains set for a later block.
        if (const auto read = readPendingValues())
            gain = readFloat ("gain");
        updateOnState();
    }
    // The morphs used with this effect run from 0 to 10, so -1 means that nothing has been read
    // yet.
    float gain = -1.0f;
};

/** What one block on another thread saw. */
struct OtherThreadBlock
{
    float gain = 0.0f;
    std::size_t allocations = 0, waits = 0;
};

/** On a thread of its own: moves the macro to the position (unless it is below 0), then runs one block. */
OtherThreadBlock runBlockOnAnotherThread (ReadingEffect& effect, juce::AudioParameterFloat* macro, float position)
{
    OtherThreadBlock seen;
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 16);
            // The guard starts after the buffer has been allocated, and the macro move comes after
            // the guard, so the listener call is measured along with the block.
            AllocationGuard guard;
            if (position >= 0.0f)
                ChainParameters::set (macro, position);
            processBlock (effect, buffer);
            seen.allocations = guard.allocations();
            seen.gain = effect.gain;
            seen.waits = LockWatch::waitingAcquisitionsOnThisThread();
        });
    audio.join();
    return seen;
}

// The morph values are separated by spaces, and the child element carries the name of the
// attribute it drives. OnMacro 2 is a switch that starts off; values are still read then.
juce::ValueTree effectWithMorphs (const juce::String& morphValues, int macro = 1, const juce::String& name = "gain",
                                  int onMacro = 2)
{
    juce::String xml;
    xml << "<Effect Type=\"Gain\" OnMacro=\"" << onMacro << "\" " << name << "=\"0.0\"><" << name << " Macro=\""
        << macro << "\" Analoger=\"0\">";
    for (auto& v : juce::StringArray::fromTokens (morphValues, " ", ""))
        xml << "<Morph Val=\"" << v << "\"/>";
    xml << "</" << name << "></Effect>";
    return parseTree (xml);
}
} // namespace

TEST (MorphableEffect, MorphValuesFollowTheMacroThroughEvenlySpacedPoints)
{
    struct Case
    {
        const char* morphs;
        float position, expected;
    };
    // n points make n - 1 equal segments. For "0 10 4" at 0.75 the place is 0.75 * 2 = 1.5, half
    // way from 10 to 4, so 7; a single point has no segment and gives its value everywhere.
    const Case cases[] = {
        {"0 10 4", 0.0f, 0.0f},    {"0 10 4", 0.25f, 5.0f},        {"0 10 4", 0.5f, 10.0f}, {"0 10 4", 0.75f, 7.0f},
        {"0 10 4", 1.0f, 4.0f},    {"-6 6", 0.5f, 0.0f},           {"-6 6", 1.0f, 6.0f},    {"1 2 3 4 5", 0.25f, 2.0f},
        {"1 2 3 4 5", 1.0f, 5.0f}, {"3 1 2 9", 1.0f / 3.0f, 1.0f}, {"7", 0.3f, 7.0f},
    };

    for (const auto& c : cases)
    {
        ChainParameters parameters;
        ChainParameters::set (parameters.macros[0], c.position);
        auto element = effectWithMorphs (c.morphs);
        CountingEffect effect (parameters.essentials, element);
        EXPECT_NEAR (effect.getMorphedValue ("gain"), c.expected, 1.0e-5f) << c.morphs << " at " << c.position;
        // The constructor has already written the morphed value into the element; no refresh was
        // called.
        EXPECT_NEAR (static_cast<float> (element.getProperty ("gain")), c.expected, 1.0e-5f);
    }
}

TEST (MorphableEffect, PointsPastTheFloatRangeStillMorphToFiniteValues)
{
    // A document's 1e39 is no float; held at the largest float, a morph from it stays a number.
    constexpr auto largest = std::numeric_limits<float>::max();
    // From the negative to the positive limit the difference alone would overflow to infinity,
    // while weighting each end first stays finite: 0.25 * -max + 0.75 * max = max / 2.
    const struct
    {
        const char* morphs;
        float position, expected;
    } cases[] = {
        {"1e39 1", 0.0f, largest}, {"1e39 1", 0.5f, largest / 2.0f},
        {"-1e39 1e39", 0.5f, 0.0f}, {"-1e39 1e39", 0.75f, largest / 2.0f},
    };
    for (const auto& c : cases)
    {
        ChainParameters parameters;
        ChainParameters::set (parameters.macros[0], c.position);
        auto element = effectWithMorphs (c.morphs);
        CountingEffect effect (parameters.essentials, element);
        const auto value = effect.getMorphedValue ("gain");
        EXPECT_TRUE (std::isfinite (value)) << c.morphs << " at " << c.position;
        // The margin scales with the expected size, because near 3.4e38 neighbouring floats lie
        // far apart; the fixed part serves the expected 0.
        EXPECT_NEAR (value, c.expected, std::abs (c.expected) * 1.0e-6f + 1.0e-6f) << c.morphs << " at " << c.position;
    }
}

TEST (MorphableEffect, TypeAndBypassParametersKeepTheirStoredValuesWhileOthersFollowTheMacro)
{
    ChainParameters parameters;
    auto element = parseTree (R"(<Effect Type="Eq" OnMacro="2" type3="2.0" bypass1="1.0" gain1="0.0">
        <type3 Macro="1" Analoger="0"><Morph Val="0"/><Morph Val="4"/></type3>
        <bypass1 Macro="1" Analoger="0"><Morph Val="0"/><Morph Val="0"/></bypass1>
        <gain1 Macro="1" Analoger="0"><Morph Val="0"/><Morph Val="8"/></gain1></Effect>)");
    CountingEffect effect (parameters.essentials, element);
    effect.setDeferred (false);

    ChainParameters::set (parameters.macros[0], 0.75f);
    ASSERT_TRUE (MorphableEffect::takeFlag (effect.refreshNeeded));
    effect.refreshAllParameterValues(); // as the chain's timer does
    // gain1 becomes 0.75 * 8 = 6. By the same rule type3 would be 0.75 * 4 = 3, but it keeps its
    // stored text, as bypass1 does.
    EXPECT_FLOAT_EQ (static_cast<float> (element.getProperty ("gain1")), 6.0f);
    EXPECT_EQ (element.getProperty ("type3").toString(), "2.0");
    EXPECT_EQ (element.getProperty ("bypass1").toString(), "1.0");
    EXPECT_FLOAT_EQ (effect.getMorphedValue ("TYPE3"), 3.0f) << "the lookup itself still morphs, ignoring case";
}

TEST (MorphableEffect, AnalogerBoundParameterIgnoresItsMacro)
{
    ChainParameters parameters;
    auto element = parseTree (R"(<Effect Type="Gain" OnMacro="1" gain="-3.5">
        <gain Macro="1" Analoger="1"><Morph Val="-6"/><Morph Val="0"/></gain></Effect>)");
    CountingEffect effect (parameters.essentials, element);
    effect.setDeferred (false);
    // At the top position the macro would give 0, so -3.5 can come only from the stored value.
    ChainParameters::set (parameters.macros[0], 1.0f);
    effect.refreshAllParameterValues();
    EXPECT_FLOAT_EQ (effect.getMorphedValue ("gain"), -3.5f);
    EXPECT_FLOAT_EQ (static_cast<float> (element.getProperty ("gain")), -3.5f);
}

TEST (MorphableEffect, MalformedBindingsReadNothingOutsideTheirTables)
{
    // With a single macro, 7 lies past the list and 0 becomes index -1. Both fall back to the
    // attribute, and a name without an attribute reads as 0.
    ChainParameters parameters (1);
    auto element = parseTree (R"(<Effect Type="Gain" OnMacro="2" gain="-2.0" mix="0.25">
        <gain Macro="7" Analoger="0"><Morph Val="-6"/><Morph Val="0"/></gain>
        <mix Macro="0"><Morph Val="1"/></mix></Effect>)");
    CountingEffect effect (parameters.essentials, element);
    EXPECT_FLOAT_EQ (effect.getMorphedValue ("gain"), -2.0f) << "macro 7 of 1: the stored value";
    EXPECT_FLOAT_EQ (effect.getMorphedValue ("mix"), 0.25f) << "macro 0 does not exist";
    EXPECT_FLOAT_EQ (effect.getMorphedValue ("nothing"), 0.0f);
}

TEST (MorphableEffect, OnStateFollowsSwitchInverseAndGroupAndResetsOncePerSwitchOn)
{
    ChainParameters parameters;
    auto element = parseTree (R"(<Effect Type="Gain" OnMacro="2"/>)");
    CountingEffect effect (parameters.essentials, element);
    effect.setDeferred (false);
    juce::AudioBuffer<float> buffer (2, 16);

    processBlock (effect, buffer);
    EXPECT_FALSE (effect.isOn);
    EXPECT_EQ (effect.onSwitch.load(), parameters.switches[1]);

    ChainParameters::set (parameters.switches[1], 1.0f);
    processBlock (effect, buffer);
    // The second block finds the state unchanged and must not reset again: a reset belongs to the
    // change from off to on.
    processBlock (effect, buffer);
    EXPECT_TRUE (effect.isOn);
    EXPECT_EQ (effect.resets, 1);

    ChainParameters::set (parameters.switches[1], 1.0f); // stays on
    processBlock (effect, buffer);
    EXPECT_EQ (effect.resets, 1);

    ChainParameters::set (parameters.switches[1], 0.0f);
    processBlock (effect, buffer);
    EXPECT_FALSE (effect.isOn);
    ChainParameters::set (parameters.switches[1], 1.0f);
    processBlock (effect, buffer);
    EXPECT_EQ (effect.resets, 2);

    effect.setGroupSwitch (parameters.groupSwitches[0]);
    ChainParameters::set (parameters.groupSwitches[0], 0.0f);
    processBlock (effect, buffer);
    EXPECT_FALSE (effect.isOn) << "a group switch that is off silences the effect whatever its own switch says";
    ChainParameters::set (parameters.groupSwitches[0], 1.0f);
    processBlock (effect, buffer);
    EXPECT_TRUE (effect.isOn);

    // Setting inverseOn moves no parameter and so calls no listener; the dirty flag has to be
    // raised by hand for the next block to work the state out again.
    effect.inverseOn = true;
    MorphableEffect::raiseFlag (effect.onStateDirty);
    processBlock (effect, buffer);
    EXPECT_FALSE (effect.isOn) << "inverted: off while its switch is on";
}

TEST (MorphableEffect, BypassSwitchMeansAlwaysOnAndAnIndexOutsideTheListKeepsTheState)
{
    ChainParameters parameters;
    juce::AudioBuffer<float> buffer (2, 16);

    auto bypassBound = parseTree (R"(<Effect Type="Gain" OnMacro="1"/>)");
    // OnMacro 1 points at the Bypass parameter, whose value isn't followed: the effect is on here
    // with it at 1, and in the restart test with it at 0.
    CountingEffect alwaysOn (parameters.essentials, bypassBound);
    ChainParameters::set (parameters.switches[0], 1.0f);
    processBlock (alwaysOn, buffer);
    EXPECT_TRUE (alwaysOn.isOn);

    // There are four switches, so 1 to 4 are valid and 5 is the first past the end; the empty text
    // holds no number.
    for (const auto* onMacro : {"0", "-1", "5", "99", ""})
    {
        auto element = parseTree (juce::String (R"(<Effect Type="Gain" OnMacro=")") + onMacro + "\"/>");
        CountingEffect effect (parameters.essentials, element);
        processBlock (effect, buffer);
        EXPECT_FALSE (effect.isOn) << onMacro;
        EXPECT_EQ (effect.onSwitch.load(), nullptr) << onMacro;
        effect.isOn = true; // a product may set it directly
        // Raising the flag forces a new look at the state, which must then keep the value set by
        // hand, having no switch to follow.
        MorphableEffect::raiseFlag (effect.onStateDirty);
        processBlock (effect, buffer);
        EXPECT_TRUE (effect.isOn) << onMacro;
    }

    auto integerText = parseTree (R"(<Effect Type="Gain" OnMacro="2.0"/>)");
    CountingEffect readsLeadingInteger (parameters.essentials, integerText);
    EXPECT_EQ (readsLeadingInteger.onSwitch.load(), parameters.switches[1]) << "\"2.0\" reads as 2";
}

TEST (MorphableEffect, DeferredChangesOnlyFlagUntilRefreshedLiveChangesAreReadAtTheNextBlock)
{
    ChainParameters parameters;
    auto element = effectWithMorphs ("0 10");
    CountingEffect effect (parameters.essentials, element);
    juce::AudioBuffer<float> buffer (2, 16);
    processBlock (effect, buffer);
    EXPECT_EQ (effect.reads, 1) << "a new effect has its values pending";

    // Still deferred: the move raises refreshNeeded but leaves parametersPending alone, so the
    // next block counts no read.
    ChainParameters::set (parameters.macros[0], 0.5f);
    EXPECT_FLOAT_EQ (static_cast<float> (element.getProperty ("gain")), 0.0f);
    EXPECT_TRUE (effect.refreshNeeded.load());
    processBlock (effect, buffer);
    EXPECT_EQ (effect.reads, 1);

    ASSERT_TRUE (MorphableEffect::takeFlag (effect.refreshNeeded));
    // The refresh writes 0.5 * 10 = 5 and marks the values pending, which the next block counts as
    // the second read.
    effect.refreshAllParameterValues();
    EXPECT_FLOAT_EQ (static_cast<float> (element.getProperty ("gain")), 5.0f);
    processBlock (effect, buffer);
    EXPECT_EQ (effect.reads, 2);

    // Live mode marks the values pending in the listener itself, so the block reads them before
    // the element is written.
    effect.setDeferred (false);
    ChainParameters::set (parameters.macros[0], 1.0f);
    EXPECT_FLOAT_EQ (static_cast<float> (element.getProperty ("gain")), 5.0f) << "the element waits for the timer";
    EXPECT_TRUE (effect.refreshNeeded.load());
    processBlock (effect, buffer);
    EXPECT_EQ (effect.reads, 3);
}

TEST (MorphableEffect, SwitchOnRestartCanPrepareAgainInsteadOfReset)
{
    ChainParameters parameters;
    auto element = parseTree (R"(<Effect Type="Gain" OnMacro="1"/>)");
    CountingEffect effect (parameters.essentials, element);
    effect.switchOnRestart = MorphableEffect::SwitchOnRestart::prepare;
    // prepare was never called, so the spec is put in by hand; the restart has to hand it back
    // unchanged, seen in the block size of 64.
    effect.spec = {44100.0, 64, 2};
    juce::AudioBuffer<float> buffer (2, 16);
    processBlock (effect, buffer);
    EXPECT_EQ (effect.prepares, 1);
    EXPECT_EQ (effect.resets, 0);
    EXPECT_EQ (effect.spec.maximumBlockSize, 64u);
}

TEST (MorphableEffect, AChangeOnAnyThreadIsHeardAtTheNextBlockAndWrittenOnlyByTheChainsTimer)
{
    ChainParameters parameters;
    auto element = effectWithMorphs ("0 10");
    ReadingEffect effect (parameters.essentials, element);
    effect.setDeferred (false);
    LockWatch watch;

    // Host automation on the audio thread: the block after the move hears it; the element waits.
    const auto seen = runBlockOnAnotherThread (effect, parameters.macros[0], 0.5f);
    EXPECT_FLOAT_EQ (seen.gain, 5.0f);
    EXPECT_EQ (seen.allocations, 0u);
    EXPECT_EQ (seen.waits, 0u);
    EXPECT_FLOAT_EQ (static_cast<float> (element.getProperty ("gain")), 0.0f) << "no element write off the message thread";
    ASSERT_TRUE (MorphableEffect::takeFlag (effect.refreshNeeded)) << "the chain's timer writes it";
    effect.refreshAllParameterValues();
    EXPECT_FLOAT_EQ (static_cast<float> (element.getProperty ("gain")), 5.0f);

    // The same move on the message thread: its listener call takes no lock and writes nothing
    // either (JUCE holds the macro's listener lock meanwhile, which the audio thread also takes).
    const auto waitsBefore = LockWatch::waitingAcquisitionsOnThisThread();
    ChainParameters::set (parameters.macros[0], 1.0f);
    EXPECT_EQ (LockWatch::waitingAcquisitionsOnThisThread(), waitsBefore);
    EXPECT_FLOAT_EQ (static_cast<float> (element.getProperty ("gain")), 5.0f);
    EXPECT_FLOAT_EQ (runBlockOnAnotherThread (effect, nullptr, -1.0f).gain, 10.0f) << "heard at the next block";
    ASSERT_TRUE (MorphableEffect::takeFlag (effect.refreshNeeded));
    effect.refreshAllParameterValues();
    EXPECT_FLOAT_EQ (static_cast<float> (element.getProperty ("gain")), 10.0f);
}

TEST (MorphableEffect, WhileAWriterHoldsTheElementTheAudioThreadKeepsItsValuesAndNeverWaits)
{
    ChainParameters parameters;
    auto element = effectWithMorphs ("0 10");
    ReadingEffect effect (parameters.essentials, element);
    effect.setDeferred (false);
    LockWatch watch;

    OtherThreadBlock seen;
    {
        // The scope holds the lock for the whole of the other thread's block, so its attempt has
        // to fail.
        const EngineLock::ScopedLockType writer (effect.effectLock);
        seen = runBlockOnAnotherThread (effect, parameters.macros[0], 0.5f);
    }
    EXPECT_FLOAT_EQ (seen.gain, -1.0f) << "nothing read while the element was held";
    EXPECT_EQ (seen.waits, 0u);
    EXPECT_EQ (seen.allocations, 0u);
    // A block that can't take the element must not clear the flag, or the move would be lost.
    EXPECT_TRUE (effect.parametersPending.load()) << "the values stay pending";

    seen = runBlockOnAnotherThread (effect, nullptr, -1.0f);
    EXPECT_FLOAT_EQ (seen.gain, 5.0f) << "read at the next block once free";

    // A writer that waits is counted, on its own thread.
    const auto before = LockWatch::waitingAcquisitionsOnThisThread();
    // Nobody else holds the lock now, yet the call counts as a waiting acquisition. This also
    // shows that the counter works, which gives the zeros above their meaning.
    effect.refreshAllParameterValues();
    EXPECT_EQ (LockWatch::waitingAcquisitionsOnThisThread(), before + 1);
}
