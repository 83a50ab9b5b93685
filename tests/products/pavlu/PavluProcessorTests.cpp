/*
 * Drives the processor as a host would and checks what comes back: parameter texts, effect values,
 * latency, switch states, levels, meters and saved state. Most tests set parameters, prepare, run
 * silence until fades and latency have settled, and only then measure a tone or noise. Skipping
 * that silence would measure the crossfade instead of the new setting. Parameters take normalised
 * 0 to 1 values, so gain types go through setGainType when an index is meant. The broader checks
 * at the end are handed to shared helpers.
 */
#include "PavluParameters.h"
#include "PavluTestSupport.h"

#include "framework/core/Parameters.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::test;
using pavlu::test::Instance;
using pavlu::test::setGainType;

namespace
{
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;

/** The RMS of channel 0 from the given sample on. */
float tailRms (const juce::AudioBuffer<float>& buffer, int from)
{
    return static_cast<float> (rmsOver (buffer, from, buffer.getNumSamples()));
}

/** Runs a 0.2 s tone and returns the RMS of its last 0.1 s (past every 0.1 s fade). */
float settledToneRms (Instance& pavlu, float amplitude = 0.1f)
{
    auto buffer = toneBlocks (19, 440.0, amplitude);
    pavlu.run (buffer);
    return tailRms (buffer, buffer.getNumSamples() / 2);
}

// The position is the Gain Type index: choice 3 belongs to "Gain4". Reordering the list breaks the
// comparisons by index below.
const char* const gainIds[] = {"Gain1", "Gain2", "Gain3", "Gain4"};
} // namespace

TEST (PavluParameters, HostSeesFourteenParametersInLayoutOrderWithTheirNamesFlagsAndTexts)
{
    Instance pavlu;
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Bypass", true, false, 0.0f },             { "Gain1", "Gain1", false, true, 1.0f },
        { "Gain2", "Gain2", false, true, 0.0f },               { "Gain3", "Gain3", false, true, 0.0f },
        { "Gain4", "Gain4", false, true, 0.0f },               { "Oversampling", "Oversampling", true, false, 0.0f },
        { "Boost", "Pre Boost", true, false, 0.0f },           { "Switch6", "Switch6", false, true, 1.0f },
        { "GainType", "Gain Type", true, false, 0.0f },        { "Blend", "Blend", true, true, 1.0f, 0.01f },
        { "Sustain", "Sustain", true, true, 0.04f, 0.01f },    { "Output", "Output", true, true, 0.62f, 0.001f },
        { "Tone", "Tone", true, true, 0.38f, 0.01f },          { "Width", "Width", true, true, 0.33f, 0.01f },
    };
    // clang-format on
    expectParameterList (pavlu, rows, 0);

    // The inputs are normalised and the texts fit linear scales: Tone 0.38 gives -6 + 0.38 * 12 =
    // -1.44, shown as -1.4 dB, and Output 0.62 gives -12 + 0.62 * 24 = 2.88, shown as 2.9 dB. The
    // gains applied in the chain are pinned separately in the next test.
    expectParameterTexts (pavlu, {{"Blend", 1.0f, "100%"},
                                  {"Width", 0.33f, "33%"},
                                  {"Sustain", 0.04f, "-5.5 dB"},
                                  {"Sustain", 0.5f, "0.0 dB"},
                                  {"Tone", 1.0f, "6.0 dB"},
                                  {"Tone", 0.38f, "-1.4 dB"},
                                  {"Output", 0.62f, "2.9 dB"},
                                  {"Output", 0.0f, "-12.0 dB"},
                                  {"GainType", 1.0f, "Gain 4"},
                                  {"GainType", 0.0f, "Gain 1"}});

    // The percent text cuts toward zero (the host's getText snaps to the 0.01 step first).
    EXPECT_EQ (orvane::Parameters::percentText (0.555f), "55%");
    // Rounding would show 100% here, a full setting the control has not reached.
    EXPECT_EQ (orvane::Parameters::percentText (0.999f), "99%");
}

TEST (PavluChain, BuildsFifteenEffectsFourSwitchStagesAndNoShapeRenderer)
{
    Instance pavlu;
    auto& chain = *pavlu.plugin().chain;
    EXPECT_EQ (chain.getNumEffects(), 15);
    EXPECT_TRUE (chain.getBuildFaults().isEmpty()) << chain.getBuildFaults().joinIntoString ("\n");
    EXPECT_TRUE (pavlu.plugin().setupFaults.isEmpty()) << pavlu.plugin().setupFaults.joinIntoString ("\n");
    EXPECT_EQ (chain.effectSwitches.size(), 4);
    EXPECT_EQ (chain.lfoManagers.size(), 0) << "the chain holds no LFO element";
    // Because nothing is deferred, the loop below can read an effect's value straight after
    // setting a parameter, with no audio or message loop in between.
    EXPECT_FALSE (chain.isDeferred()) << "effects recompute at once and nothing rebuilds the chain";

    // Sustain drives the "Gain 1" branch between its morph ends; Output spans -24 dB to +12.49 dB.
    struct Row
    {
        const char* id;
        float value;
        int effect;
        const char* attribute;
        float expected;
    };
    // Rows hold a parameter at one of its ends, the effect's index in the chain and the value its
    // attribute must then have. Sustain moves three attributes across two effects, so both of its
    // ends are listed for each of them.
    const Row rows[] = {{"Sustain", 0.0f, 1, "gain", 0.0f},       {"Sustain", 0.0f, 2, "inGain", 13.38f},
                        {"Sustain", 0.0f, 2, "outGain", -11.09f}, {"Sustain", 1.0f, 1, "gain", 4.83f},
                        {"Sustain", 1.0f, 2, "inGain", 16.8f},    {"Sustain", 1.0f, 2, "outGain", -15.24f},
                        {"Tone", 0.0f, 7, "frequency2", 165.0f},  {"Tone", 1.0f, 7, "gain5", 19.8f},
                        {"Width", 1.0f, 8, "width", 1.0f},        {"Output", 0.0f, 14, "gain", -24.0f},
                        {"Output", 1.0f, 14, "gain", 12.49f}};
    for (const auto& row : rows)
    {
        pavlu.set (row.id, row.value);
        EXPECT_NEAR (pavlu.effectValue (row.effect, row.attribute), row.expected, 1.0e-3f)
            << row.id << " " << row.value << " effect " << row.effect << " " << row.attribute;
    }
}

TEST (PavluProcessor, ReportsOneOrTwoOversamplerLatenciesByGainTypeAlsoAfterALargerPrepare)
{
    Instance pavlu;
    pavlu.prepare();
    // Taken from the plug-in as the unit for the checks below, so no sample count is fixed here.
    const auto oversampler = pavlu.plugin().oversamplingLatency;
    // With a unit of zero, one and two latencies would be equal and the comparisons below would
    // prove nothing.
    ASSERT_GT (oversampler, 0);

    // Audio runs between the parameter change and the reading, so a latency that is only updated
    // while processing still counts.
    const auto latencyAfterABlock = [&pavlu]
    {
        pavlu.runSilence (0.01);
        return pavlu.processor.getLatencySamples();
    };
    EXPECT_EQ (latencyAfterABlock(), 0);
    pavlu.set ("Oversampling", 1.0f);
    for (int index = 0; index < 4; ++index)
    {
        setGainType (pavlu, index);
        // Only the fourth gain type counts the latency twice: if one oversampler took 60 samples,
        // indices 0 to 2 would report 60 and index 3 would report 120.
        EXPECT_EQ (latencyAfterABlock(), index == 3 ? 2 * oversampler : oversampler) << "Gain " << index + 1;
    }

    // A host answering the latency change with a larger block size gets a chain fit for it.
    pavlu.prepare (4 * block);
    // Four blocks of tone passed with a block size of four blocks reach the processor in a single
    // call. Gain Type is still at index 3 from the loop, hence the doubled latency expected below.
    auto buffer = toneBlocks (4, 440.0, 0.2f);
    pavlu.run (buffer, 4 * block);
    EXPECT_TRUE (signals::allFinite (buffer));
    EXPECT_EQ (pavlu.processor.getLatencySamples(), 2 * oversampler);
    EXPECT_EQ (pavlu.plugin().oversamplingLatency, oversampler);

    pavlu.set ("Oversampling", 0.0f);
    EXPECT_EQ (latencyAfterABlock(), 0);
}

TEST (PavluProcessor, GainTypeLeavesExactlyItsOwnGainSwitchOnOnceAudioHasRun)
{
    Instance pavlu;
    pavlu.prepare();
    // Neighbouring entries differ, and the first differs from the default index 0, so every step
    // is a real change. Index 3 is entered both from the default and from a later switch back to
    // 0.
    for (const auto index : {3, 1, 2, 0, 3})
    {
        setGainType (pavlu, index);
        EXPECT_TRUE (pavlu.isOn (gainIds[index])) << "the chosen branch turns on at once";
        // The old branch stays on while it fades out, so its switch is checked only after this
        // silence, which outlasts the 0.1 s fade.
        pavlu.runSilence (0.2);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (pavlu.isOn (gainIds[k]), k == index) << "Gain Type " << index << ", " << gainIds[k];
    }

    // The four branches sound different from one another.
    juce::AudioBuffer<float> outputs[4];
    for (int index = 0; index < 4; ++index)
    {
        setGainType (pavlu, index);
        // Lets the previous branch fade away, so that the recording holds the new one alone.
        pavlu.runSilence (0.15);
        outputs[index] = toneBlocks (4, 440.0, 0.1f);
        pavlu.run (outputs[index]);
        EXPECT_GT (signals::rms (outputs[index], 0), 0.001f) << index;
    }
    // Covers the six distinct pairs. The largest sample difference is used because two branches
    // could have the same RMS and still differ in waveform.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
        {
            float largest = 0.0f;
            for (int i = 0; i < outputs[a].getNumSamples(); ++i)
                largest = std::max (largest, std::abs (outputs[a].getSample (0, i) - outputs[b].getSample (0, i)));
            EXPECT_GT (largest, 0.01f) << "Gain " << a + 1 << " and Gain " << b + 1;
        }
}

TEST (PavluProcessor, BoostToggledQuicklyEndsAtItsLastValueAndLiftsTheInputTap)
{
    Instance pavlu;
    const orvane::MeterReading meters (pavlu.plugin()); // as while the editor is open
    pavlu.prepare();
    // The count is odd, so the last pass (i = 24) leaves Boost on. With 5 ms between changes, far
    // less than a fade, the toggles keep interrupting one another.
    for (int i = 0; i < 25; ++i)
    {
        pavlu.set ("Boost", (i % 2 == 0) ? 1.0f : 0.0f);
        pavlu.runSilence (0.005);
    }
    EXPECT_TRUE (pavlu.isOn ("Boost"));

    pavlu.runSilence (0.15);
    auto buffer = toneBlocks (4, 440.0, 0.05f);
    pavlu.run (buffer);
    // Read before Boost is switched off: the next run overwrites the meter.
    const auto boosted = pavlu.plugin().inputMeter.left.load();

    pavlu.set ("Boost", 0.0f);
    EXPECT_FALSE (pavlu.isOn ("Boost"));
    pavlu.runSilence (0.15); // the boost fades out as it faded in
    buffer = toneBlocks (4, 440.0, 0.05f);
    pavlu.run (buffer);
    const auto plain = pavlu.plugin().inputMeter.left.load();
    // A sine of amplitude 0.05 has an RMS of 0.05 / 1.414, about 0.0354.
    EXPECT_NEAR (plain, 0.05f / std::sqrt (2.0f), 2.0e-3f) << "the input tap reads the block's RMS";
    // The input tap sits after the boost, so its two readings give the gain directly: 10 dB is a
    // factor of about 3.16, which lifts 0.0354 to roughly 0.112.
    EXPECT_NEAR (20.0f * std::log10 (boosted / plain), 10.0f, 0.2f) << "the pre-boost adds 10 dB";
}

TEST (PavluProcessor, Switch6OffSilencesOutputsRangeAndOnSpansIt)
{
    Instance pavlu;
    pavlu.prepare();
    // Sets Output and then measures the second half of a tone, when the change has settled.
    const auto levelAtOutput = [&pavlu] (float output)
    {
        pavlu.set ("Output", output);
        return settledToneRms (pavlu);
    };

    const auto low = levelAtOutput (0.0f), high = levelAtOutput (1.0f);
    // The span is 12.49 + 24 = 36.49 dB, a ratio of about 67 between the two levels.
    EXPECT_NEAR (20.0f * std::log10 (high / low), 36.49f, 1.0f) << "-24 dB to +12.49 dB";

    pavlu.set ("Switch6", 0.0f);
    const auto offLow = levelAtOutput (0.0f), offHigh = levelAtOutput (1.0f);
    // The tolerance is relative, 0.01% of the level, so it stays strict however loud the drive is.
    EXPECT_NEAR (offLow, offHigh, offHigh * 1.0e-4f) << "with Switch6 off Output does nothing";
    // Two silent outputs would also be equal, so the check above needs this one beside it.
    EXPECT_GT (offLow, 0.001f) << "the drive still runs";
}

TEST (PavluProcessor, BypassGivesTheDryInputDelayedByTheLatencyAndBlendZeroTheDryOnly)
{
    for (const auto oversampling : {0.0f, 1.0f})
    {
        for (const auto* setting : {"Bypass", "Blend"})
        {
            Instance pavlu;
            pavlu.set ("Oversampling", oversampling);
            // Gain Type 4 has the longest latency, so a dry path delayed by only one oversampler
            // would show up.
            setGainType (pavlu, 3);
            if (juce::String (setting) == "Bypass")
                pavlu.set ("Bypass", 1.0f);
            else
                pavlu.set ("Blend", 0.0f);
            pavlu.prepare();
            pavlu.runSilence (0.05); // the latency reaches the mixer at the first block

            // Noise does not repeat as a tone does, so a delay that is wrong by one period cannot
            // match by chance.
            auto input = signals::make (2, 8 * block);
            signals::noise (input, 3, 0.5f);
            auto output = input;
            pavlu.run (output);
            // Read after the run, when the reported figure belongs to the audio just rendered. It
            // is 0 without oversampling, and the comparison is then sample for sample with no
            // shift.
            const auto latency = pavlu.processor.getLatencySamples();
            EXPECT_EQ (latency > 0, oversampling > 0.5f);
            EXPECT_TRUE (compareDelayed (input, output, latency).within (1.0e-5f)) << setting << " " << oversampling;
        }
    }
}

TEST (PavluProcessor, MetersPublishTheTenBlockAverageEveryTenthBlockAndMonoCopiesLeft)
{
    Instance pavlu;
    const orvane::MeterReading meters (pavlu.plugin()); // as while the editor is open
    pavlu.prepare();
    auto& plugin = pavlu.plugin();
    // Thirty blocks fill three whole windows of ten, so the silence that follows starts a new
    // window with no tone left in it.
    auto buffer = toneBlocks (30, 440.0, 0.3f);
    pavlu.run (buffer);
    EXPECT_GT (plugin.inputMeter.level.load(), 0.1f);
    EXPECT_GT (plugin.outputMeter.level.load(), 0.0f);

    // The spare half block keeps rounding between seconds and samples from leaving fewer than ten
    // full blocks, in which case the old average would still stand.
    pavlu.runSilence (10.5 * block / rate);
    EXPECT_NEAR (plugin.inputMeter.level.load(), 0.0f, 1.0e-4f) << "ten silent blocks clear the window";

    // A mono processor: one channel, the right taps equal the left ones.
    Instance mono;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    // The layout is set before prepare, so that the chain is prepared for one channel.
    ASSERT_TRUE (mono.processor.setBusesLayout (layout));
    mono.prepare();
    auto single = signals::make (1, 4 * block);
    signals::sine (single, 440.0, rate, 0.3f);
    mono.run (single);
    EXPECT_TRUE (mono.plugin().monoInput.load());
    EXPECT_EQ (mono.plugin().inputMeter.left.load(), mono.plugin().inputMeter.right.load());

    // Only the input changes; the output is still mono from above. The check asks about the layout
    // without applying it.
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    EXPECT_FALSE (mono.processor.checkBusesLayoutSupported (layout)) << "stereo in, mono out";
}

TEST (PavluProcessor, StateRoundTripsAndDamagedBlobsChangeNothing)
{
    Instance pavlu;
    // These values differ from the defaults (Sustain 0.04, gain type 0, Boost off, Switch6 on), so
    // a restore that did nothing could not pass.
    pavlu.set ("Sustain", 0.7f);
    setGainType (pavlu, 2);
    pavlu.set ("Boost", 1.0f);
    pavlu.set ("Switch6", 0.0f);
    pavlu.processor.setEditorSize (1200, 741);
    const auto restored = expectStateRoundTrip (pavlu, allParameterIds (pavlu.processor));
    // The next line dereferences the restored instance, so a failed round trip has to stop here.
    ASSERT_NE (restored, nullptr);
    expectDamagedStatesChangeNothing (*restored, "Sustain");

    // A state saved before any editor opened keeps the size already stored.
    Instance fresh;
    // This blob comes from an instance whose editor size was never set, while the target has one.
    // Restoring must not replace 1500 by an absent or default width.
    juce::MemoryBlock blob;
    fresh.processor.getStateInformation (blob);
    Instance target;
    target.processor.setEditorSize (1500, 927);
    target.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_EQ (target.processor.getEditorSize().width, 1500);
}

TEST (PavluProcessor, OddBlocksNanAndEveryChangeRunWithoutAllocating)
{
    Instance pavlu;
    pavlu.set ("Oversampling", 1.0f);
    pavlu.prepare();
    juce::MidiBuffer midi;

    // A block three times the prepared size, a one-sample block and a NaN burst.
    auto big = toneBlocks (3, 440.0, 0.3f);
    // processBlock is called directly because run would cut the buffer into blocks of the prepared
    // size.
    pavlu.processor.processBlock (big, midi);
    EXPECT_TRUE (signals::allFinite (big));
    auto tiny = signals::make (2, 1);
    pavlu.processor.processBlock (tiny, midi);
    auto nan = signals::make (2, block);
    // A single NaN is enough: once in a recursive filter's memory it feeds back into later
    // samples. The output of this block is not checked, only that tone after half a second of
    // silence is finite again.
    nan.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    pavlu.processor.processBlock (nan, midi);
    pavlu.runSilence (0.5);
    auto after = toneBlocks (2, 440.0, 0.3f);
    pavlu.run (after);
    EXPECT_TRUE (signals::allFinite (after)) << "recovers after NaN input";

    auto buffer = signals::make (2, block);
    // The values are normalised: GainType 1.0 is the fourth choice and 0.33 the second, as 0.33 *
    // 3 rounds to 1. Boost goes on and off again, and Oversampling, on since the start, is
    // switched off, so changes in both directions are covered.
    const std::pair<const char*, float> changes[] = {{"GainType", 1.0f},     {"Boost", 1.0f},   {"Sustain", 0.9f},
                                                     {"Boost", 0.0f},        {"Switch6", 0.0f}, {"GainType", 0.33f},
                                                     {"Oversampling", 0.0f}, {"Bypass", 1.0f}};
    expectChangesProcessWithoutAllocating (pavlu, buffer, changes, 12);
}

TEST (PavluProcessor, EveryAudioShapeIsHandled)
{
    Instance instance;
    // Input and output must have the same channel count. The two mixed shapes are to be refused,
    // in line with the stereo to mono check in the meter test.
    expectEveryAudioShapeIsHandled (instance.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
}

TEST (PavluProcessor, AStateSavedUnderTheOlderParametersRootRestores)
{
    Instance source;
    // Sustain and GainType are moved off their defaults, so that values lost in the restore would
    // be noticed.
    source.set ("Sustain", 0.3f);
    source.set ("GainType", 1.0f);
    source.plugin().storeEditorSize (2114, 1306);
    expectParametersRootedStateRestores (source, allParameterIds (source.processor));
}

TEST (PavluProcessor, SwitchingASectionFadesWithoutAClick)
{
    // The helper receives the type rather than an object and so builds the instances it needs
    // itself.
    expectSectionSwitchesFadeWithoutClicks<Instance>();
}

TEST (PavluProcessor, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    expectParameterChangesNeverStallTheAudio<Instance>();
}
