/*
 * Exercises the processor mostly from the host's side: parameters and texts, bindings, meters,
 * latency, bypass and blend, bus layouts, saved state, allocation and block shapes. Tests work on
 * fresh instances, so no settings pass between them; they set values, run audio and read back
 * samples, latency or fields of plugin(). Order matters where audio is measured, as a value set
 * after prepare may need some silence before the output holds still. Checks common to products
 * come from shared helpers.
 */
#include "QuenbyParameters.h"
#include "QuenbyProcessor.h"

#include "framework/core/Parameters.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<quenby::AudioPluginAudioProcessor>;
constexpr int block = Instance::block;

/** The normalised value of a choice index of a three-choice parameter. */
float third (int index)
{
    // The cast comes before the division, so index 1 gives 0.5 where integers would give 0.
    return static_cast<float> (index) / 2.0f;
}
} // namespace

TEST (QuenbyParameters, HostSeesTenPlainParametersInLayoutOrder)
{
    Instance quenby;
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Bypass", true, false, 0.0f },           { "Oversampling", "Oversampling", true, false, 0.0f },
        { "Blend", "Blend", true, false, 1.0f, 0.01f },      { "Input", "Input", true, false, 0.65f, 0.001f },
        { "Output", "Output", true, false, 0.383f, 0.001f }, { "Tone", "Tone", true, false, 0.502f, 0.001f },
        { "Mode", "Mode", true, false, 0.0f },               { "Speed", "Speed", true, false, 0.0f },
        { "MarkType", "Mark", true, false, 1.0f },           { "PrePostType", "Pre/Post", true, false, 0.0f },
    };
    // clang-format on
    ASSERT_NO_FATAL_FAILURE (expectParameterList (quenby, rows, 0));

    // The reference cast throws for a parameter that is not a choice, which fails the test.
    const auto choicesOf = [&quenby] (const char* id)
    { return dynamic_cast<juce::AudioParameterChoice&> (quenby.parameter (id)).choices; };
    EXPECT_EQ (choicesOf ("Mode"), (juce::StringArray{"Level", "BYP", "Crunch"}));
    EXPECT_EQ (choicesOf ("Speed"), (juce::StringArray{"Fast", "Medium", "Slow"}));
    EXPECT_EQ (choicesOf ("MarkType"), (juce::StringArray{"MK 1", "MK 2"}));
    EXPECT_EQ (choicesOf ("PrePostType"), (juce::StringArray{"Pre", "Post"}));
    EXPECT_EQ (quenby.processor.getBypassParameter(), &quenby.parameter ("Bypass"));
    EXPECT_EQ (quenby.processor.getName(), "Quenby");
}

TEST (QuenbyParameters, TextsShowDecibelsOverTheirSpansAndCutPercents)
{
    // The decibel texts follow linear spans: Input 0.65 is -24 + 0.65 * 36 = -0.6, and Tone 0.502
    // is -12 + 0.502 * 24 = 0.048, shown as 0.0.
    Instance quenby;
    // clang-format off
    expectParameterTexts (quenby, {
        { "Blend", 1.0f, "100%" },       { "Blend", 0.99f, "99%" } ,      { "Blend", 0.5f, "50%" },
        { "Input", 0.65f, "-0.6 dB" },   { "Input", 0.0f, "-24.0 dB" },   { "Input", 1.0f, "12.0 dB" },
        { "Output", 0.383f, "-2.8 dB" }, { "Output", 0.0f, "-12.0 dB" },  { "Output", 1.0f, "12.0 dB" },
        { "Tone", 0.502f, "0.0 dB" },    { "Tone", 0.0f, "-12.0 dB" },    { "Tone", 1.0f, "12.0 dB" },
        { "Mode", 0.5f, "BYP" },         { "Speed", 0.5f, "Medium" },     { "MarkType", 0.0f, "MK 1" },
        { "PrePostType", 1.0f, "Post" },
    });
    // clang-format on
}

TEST (QuenbyParameters, TheBlendTextCutsItsPercent)
{
    // 99.9 is cut to 99 where rounding would show 100%.
    EXPECT_EQ (orvane::Parameters::percentText (0.999f), "99%");
}

TEST (QuenbyPlugin, BindsOneSwitchFourMacrosAndFourChoicesAndBuildsTheGraphCleanly)
{
    Instance quenby;
    auto& p = quenby.plugin();
    // A missing binding comes back as "(null)", so it shows up as a wrong name in the list instead
    // of a crash.
    const auto ids = [] (const auto& list)
    {
        juce::StringArray result;
        for (auto* parameter : list)
            result.add (parameter != nullptr ? parameter->paramID : "(null)");
        return result;
    };
    EXPECT_EQ (ids (p.switchParameters), juce::StringArray{"Bypass"});
    // Not the host's order, which puts Input and Output before Tone.
    EXPECT_EQ (ids (p.macroParameters), (juce::StringArray{"Blend", "Tone", "Input", "Output"}));
    // The graph tests pick choices by their index in this list, Mode at 0 and Speed at 1, so a new
    // order would break them.
    EXPECT_EQ (ids (p.choiceParameters), (juce::StringArray{"Mode", "Speed", "MarkType", "PrePostType"}));
    EXPECT_EQ (p.modeParameter, &quenby.parameter ("Mode"));
    EXPECT_TRUE (p.setupFaults.isEmpty()) << p.setupFaults.joinIntoString ("\n");
    EXPECT_TRUE (p.chain->effectSwitches.isEmpty());
    EXPECT_EQ (p.chain->effects.size(), quenby::OrvanePlugin::numGraphElements);
    EXPECT_EQ (p.processSteps.size(), 4u);
    EXPECT_EQ (p.presetManager->currentPresetName.toString(), "Default");
    EXPECT_EQ (p.presetManager->getFactoryPresetNames(), quenby::factoryPresetNames());
}

TEST (QuenbyPlugin, SubMetersReadZeroOffsetInstantAttackAndTheReleaseChangesAtPrepare)
{
    Instance quenby;
    auto& p = quenby.plugin();
    for (auto* meter : {&p.inputLoudness(), &p.outputLoudness()})
    {
        EXPECT_FLOAT_EQ (meter->releaseMs, 1200.0f) << "until the first prepare";
        EXPECT_FLOAT_EQ (meter->attackMs, 0.0f);
        EXPECT_TRUE (meter->sumToMono);
    }
    quenby.prepare();
    for (auto* meter : {&p.inputLoudness(), &p.outputLoudness()})
    {
        EXPECT_FLOAT_EQ (meter->releaseMs, 1800.0f);
        EXPECT_FLOAT_EQ (meter->attackMs, 0.0f);
        EXPECT_FLOAT_EQ (meter->offsetDb, 0.0f);
        EXPECT_TRUE (meter->sumToMono);
    }

    // A full-scale sine summed to mono (-6 dB) reads about -3 dB of peak-ballistic level.
    auto buffer = signals::make (2, 8 * block);
    signals::sine (buffer, 1000.0, Instance::rate, 1.0f);
    quenby.set ("Mode", third (1));
    quenby.run (buffer);
    // Two channels at 10^-0.3, about 0.501 each, add up to 1.002, so the expected reading is about
    // 0.02 dB, with 1 dB allowed either way.
    EXPECT_NEAR (p.inputMeterDb.load(), 20.0f * std::log10 (2.0f * std::pow (10.0f, -0.3f)), 1.0f);
    EXPECT_GT (p.outputMeterDb.load(), -12.0f);

    // Silence clears the held level: the meters read minus infinity.
    quenby.runSilence (3.0);
    EXPECT_TRUE (std::isinf (p.outputMeterDb.load()) && p.outputMeterDb.load() < 0.0f);
    EXPECT_TRUE (std::isinf (p.inputMeterDb.load()));
}

TEST (QuenbyPlugin, LatencyIsTheOversamplersOnlyInLevelAndCrunchWithOversamplingOn)
{
    Instance quenby;
    auto& p = quenby.plugin();
    quenby.prepare();
    // With a latency of 0 the cases below could not tell the two outcomes apart.
    ASSERT_GT (p.oversamplingLatency, 0);
    EXPECT_EQ (p.distortionIndices, (std::vector<int>{23, 30, 34, 40, 46, 57}));

    struct Case
    {
        float oversampling;
        int mode;
        bool latent;
    };
    // All six pairs of switch and mode. One instance runs through them in turn, so the latency
    // must also fall back to 0, as in the last case after a latent one.
    const Case cases[] = {{0, 0, false}, {0, 2, false}, {1, 1, false}, {1, 0, true}, {1, 2, true}, {0, 1, false}};
    for (const auto& c : cases)
    {
        quenby.set ("Oversampling", c.oversampling);
        quenby.set ("Mode", third (c.mode));
        auto buffer = signals::make (2, block);
        // A block is run before the latency is read, so that a change taken up during processing
        // counts.
        quenby.run (buffer);
        EXPECT_EQ (quenby.processor.getLatencySamples(), c.latent ? p.oversamplingLatency : 0)
            << "oversampling " << c.oversampling << " mode " << c.mode;
    }
}

TEST (QuenbyPlugin, BypassGivesTheInputDelayedByTheLatencyAndHalfBlendMixesHalfAndHalf)
{
    for (const auto oversampling : {0.0f, 1.0f})
    {
        Instance quenby;
        quenby.set ("Oversampling", oversampling);
        quenby.set ("Bypass", 1.0f);
        quenby.prepare();
        const auto input = noiseBlocks (16, 3, 0.7f);
        auto output = input;
        quenby.run (output);
        const auto latency = quenby.processor.getLatencySamples();
        // Mode is at its default, Level, so the latency follows the oversampling switch, and
        // bypass must not remove it.
        EXPECT_EQ (latency > 0, oversampling > 0.0f);
        const auto result = compareDelayed (input, output, latency);
        EXPECT_TRUE (result.within (1.0e-6f)) << "oversampling " << oversampling << ": error " << result.maxError;
    }

    // "BYP" with "MK 1" and a flat tone is the identity, so blend 0.5 is half dry, half the same.
    Instance quenby;
    // Wet and dry are the same signal here, so any blend returns the input; a wet path that was
    // delayed or scaled would show as an error.
    for (const auto& [id, v] : {std::pair{"Mode", third (1)}, {"MarkType", 0.0f}, {"Tone", 0.5f}, {"Blend", 0.5f}})
        quenby.set (id, v);
    quenby.prepare();
    const auto input = noiseBlocks (16, 4, 0.5f);
    auto output = input;
    quenby.run (output);
    EXPECT_TRUE (compareDelayed (input, output, 0).within (1.0e-4f));

    // With "MK 2" the wet half is 1 dB louder: the mix is the average of dry and +1 dB.
    quenby.set ("MarkType", 1.0f);
    // The instance is already running, so the silence lets the gain settle at its new value before
    // the level is taken. The expected ratio is (1 + 1.122) / 2, about 1.061.
    quenby.runSilence (0.2);
    auto louder = input;
    quenby.run (louder);
    const auto expected = 0.5f * (1.0f + juce::Decibels::decibelsToGain (1.0f));
    EXPECT_NEAR (signals::rms (louder, 0) / signals::rms (input, 0), expected, 1.0e-3f);
}

TEST (QuenbyProcessor, AcceptsMonoOrStereoWithTheSameInputOnly)
{
    Instance quenby;
    using Set = juce::AudioChannelSet;
    // Input and output must match and have one or two channels, so 5.1 fails even with equal sets.
    EXPECT_TRUE (quenby.processor.checkBusesLayoutSupported (busesLayout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (quenby.processor.checkBusesLayoutSupported (busesLayout (Set::mono(), Set::mono())));
    EXPECT_FALSE (quenby.processor.checkBusesLayoutSupported (busesLayout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (
        quenby.processor.checkBusesLayoutSupported (busesLayout (Set::create5point1(), Set::create5point1())));
    EXPECT_EQ (quenby.processor.getNumPrograms(), 1);
    EXPECT_EQ (quenby.processor.getCurrentProgram(), 0);
}

TEST (QuenbyState, RoundTripsEveryParameterTheDirtyMarkAndTheEditorSize)
{
    Instance source;
    // Each value here differs from its default, so a parameter that is not stored comes back
    // visibly wrong. Output and Bypass stay at theirs.
    for (const auto& [id, v] : {std::pair{"Mode", 1.0f}, {"Speed", 0.5f}, {"MarkType", 0.0f}, {"PrePostType", 1.0f},
                                {"Input", 0.2f}, {"Tone", 0.9f}, {"Blend", 0.4f}, {"Oversampling", 1.0f}})
        source.set (id, v);
    source.processor.setEditorSize (884, 1126);
    source.plugin().presetManager->dirty = true; // as the preset box marks a change
    auto restored = expectStateRoundTrip (source, allParameterIds (source.processor));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->processor.getEditorSize(), (orvane::EditorSize{884, 1126}));
    expectParametersRootedStateRestores (source, allParameterIds (source.processor));

    // A state without "Dirty" leaves the preset clean; one without a size keeps the stored size.
    auto xml = StateBlob::read ([&source] {
        juce::MemoryBlock blob;
        source.processor.getStateInformation (blob);
        return blob;
    }());
    ASSERT_NE (xml, nullptr);
    for (const auto* attribute : {"Dirty", "Width", "Height"})
        xml->removeAttribute (attribute);
    const auto blob = StateBlob::write (*xml);
    Instance target;
    target.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_FALSE (target.plugin().presetManager->dirty.load());
    // A new instance starts at 442 x 563, half of the source's 884 x 1126, so the two sizes cannot
    // be confused.
    EXPECT_EQ (target.processor.getEditorSize(), (orvane::EditorSize{442, 563}));
    EXPECT_NEAR (target.value ("Tone"), 0.9f, 1.0e-6f);
}

TEST (QuenbyState, DamagedBlobsChangeNothing)
{
    Instance quenby;
    // Not the default of 0.502, so a blob that resets the parameters is caught as well.
    quenby.set ("Tone", 0.8f);
    expectDamagedStatesChangeNothing (quenby, "Tone");

    // A blob of only its eight header bytes, and one whose length word is 0.
    juce::MemoryBlock header, zeroLength;
    // The sizes are given by hand because the zero bytes inside would end a plain C string. The
    // first blob announces 16 bytes and carries none; the second is 8 header bytes plus the 13
    // characters of the tag, 21 in all.
    header.append ("VC2!\x10\x00\x00\x00", 8);
    zeroLength.append ("VC2!\x00\x00\x00\x00<Properties/>", 21);
    for (const auto& blob : {header, zeroLength})
    {
        quenby.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        EXPECT_FLOAT_EQ (quenby.value ("Tone"), 0.8f);
    }
}

TEST (QuenbyPlugin, ProcessingAllocatesNothingAcrossModesChoicesAndOddBlocks)
{
    Instance quenby;
    quenby.set ("Oversampling", 1.0f);
    quenby.prepare();
    quenby.runSilence (0.05);
    juce::MidiBuffer midi;

    struct Step
    {
        const char* id;
        float value;
    };
    // The steps build on each other: Speed, MarkType and PrePostType change while Crunch is
    // oversampled, Speed changes again in BYP, and Level comes last without oversampling.
    const Step steps[] = {{"Mode", third (2)}, {"Speed", third (1)}, {"MarkType", 0.0f}, {"PrePostType", 1.0f},
                          {"Mode", third (1)}, {"Speed", third (2)}, {"Oversampling", 0.0f}, {"Mode", 0.0f}};
    for (const auto& step : steps)
    {
        quenby.set (step.id, step.value);
        for (int i = 0; i < 12; ++i) // past the 0.1 s fades
        {
            auto buffer = noiseBlocks (1, 20 + i, 0.7f);
            // Made after the buffer, so that the buffer's own memory is not counted.
            AllocationGuard guard;
            quenby.processor.processBlock (buffer, midi);
            EXPECT_EQ (guard.allocations(), 0u) << step.id;
        }
    }

    // Blocks longer than prepared, shorter, and NaN input: the output stays finite afterwards.
    auto longBlock = noiseBlocks (3, 40, 0.5f);
    // Three prepared lengths go in with one call, so the processor cannot rely on the host keeping
    // to the block size.
    quenby.processor.processBlock (longBlock, midi);
    EXPECT_TRUE (signals::allFinite (longBlock));
    auto nanBlock = signals::make (2, 100);
    // A single NaN can stay in the memory of a recursive filter for good. The block itself is not
    // checked, only the audio after it.
    nanBlock.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    quenby.processor.processBlock (nanBlock, midi);
    quenby.runSilence (0.1);
    auto after = noiseBlocks (4, 41, 0.5f);
    quenby.run (after, 77);
    EXPECT_TRUE (signals::allFinite (after));
}

TEST (QuenbyProcessor, EveryAudioShapeIsHandledWithAndWithoutOversampling)
{
    for (const auto oversampling : { 0.0f, 1.0f })
    {
        Instance instance;
        instance.set ("Oversampling", oversampling);
        // Names the setting in a failure reported from inside the helper, which both passes share.
        SCOPED_TRACE (oversampling > 0.5f ? "oversampling" : "no oversampling");
        // The same rule as for the bus layouts above: input and output channels must match.
        expectEveryAudioShapeIsHandled (instance.processor,
            { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
    }
}

TEST (QuenbyPlugin, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    // The helper gets only the type, so it has to make its own instances.
    expectParameterChangesNeverStallTheAudio<Instance>();
}
