/*
 * Drives the whole processor and checks its parameter list, effect chain, switching, latency,
 * tail, meters, saved state and real-time behaviour. A typical test makes a fresh instance, sets
 * parameters, prepares, runs blocks, and then reads the chain's effects or the values the plugin
 * published. Type choices such as "EQType" act on branch switches such as "EQ1A", which decide the
 * effects of the chain that run. Order matters: a branch being left stays on while it fades, so
 * tests run silence before they look at the result.
 */
#include "ZintorParameters.h"
#include "ZintorProcessor.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<zintor::AudioPluginAudioProcessor>;
using Plugin = zintor::OrvanePlugin;
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;

// Fills a whole number of blocks on both channels, so a test can count processed blocks exactly,
// as the meter test does.
juce::AudioBuffer<float> toneBlocks (int blocks, float amplitude = 0.5f, double hz = 220.0)
{
    auto buffer = signals::make (2, blocks * block);
    signals::sine (buffer, hz, rate, amplitude);
    return buffer;
}

/** A choice parameter's normalised value for its index. */
float choice (Instance& zintor, const char* id, int index)
{
    return zintor.parameter (id).convertTo0to1 (static_cast<float> (index));
}

/** The effects of a range that processed their last block switched on. */
std::vector<int> effectsOn (Instance& zintor, int first, int last)
{
    // Both ends of the range are included. The flags describe the last processed block, so audio
    // has to run between changing a switch and calling this.
    std::vector<int> on;
    for (int i = first; i <= last; ++i)
        if (zintor.plugin().chain->getEffect (i)->isOn)
            on.push_back (i);
    return on;
}

// Gives the delay that one oversampled drive adds, read from the input drive at index 0. A wrong
// effect type gives -1, which the callers' check for a positive value stops before they multiply
// by it.
int distortionLatency (Instance& zintor)
{
    auto* drive = dynamic_cast<orvane::MorphDistortionWithOS*> (zintor.plugin().chain->getEffect (0));
    return drive != nullptr ? drive->getOversamplingLatencySamples() : -1;
}
} // namespace

TEST (ZintorParameters, HostSeesThirtyTwoParametersInLayoutOrderWithTheirNamesAndFlags)
{
    Instance zintor;
    // clang-format off
    const ParameterRow rows[] = {
        {"Bypass", "Bypass", true, false, 0.0f},           {"EQOn", "EQ On", true, false, 1.0f},
        {"EQ1A", "EQ 1A", false, true, 1.0f},              {"EQ73", "EQ 73", false, true, 0.0f},
        {"EQ4A", "EQ 4A", false, true, 0.0f},              {"GateOn", "Gate On", true, false, 1.0f},
        {"SoftGate", "Soft Gate", false, true, 1.0f},      {"HardGate", "Hard Gate", false, true, 0.0f},
        {"CompOn", "Comp On", true, false, 1.0f},          {"CompFair", "Comp Fair", false, true, 1.0f},
        {"Comp2A", "Comp 2A", false, true, 0.0f},          {"Comp76", "Comp 76", false, true, 0.0f},
        {"FxOn", "Fx On", true, false, 1.0f},              {"Spring", "Spring", false, true, 0.0f},
        {"Hall", "Hall", false, true, 1.0f},               {"Oversampling", "Oversampling", true, false, 0.0f},
        {"EQType", "EQ Type", true, false, 0.0f},          {"VUType", "VU Type", true, false, 0.0f},
        {"GateType", "Gate Type", true, false, 0.0f},      {"CompType", "Comp Type", true, false, 0.0f},
        {"FxType", "Fx Type", true, false, 0.0f},
        {"Input", "Input", true, true, 0.0f, 0.0000001f},  {"Output", "Output", true, true, 0.5f, 0.0000001f},
        {"EQHigh", "EQ High", true, true, 0.5f},           {"EQMid", "EQ Mid", true, true, 0.5f},
        {"EQLow", "EQ Low", true, true, 0.5f},             {"Comp", "Comp Amount", true, true, 0.0f},
        {"FX", "FX Amount", true, true, 0.0f},             {"Gate", "Gate Amount", true, true, 0.0f},
        {"Width", "Width", true, true, 0.33f},             {"Blend", "Blend", true, true, 1.0f},
        {"GrValue", "GrValue", true, false, 1.0f, 0.1f},
    };
    // clang-format on
    ASSERT_NO_FATAL_FAILURE (expectParameterList (zintor, rows, 0));
    // The category marks the parameter as a meter for hosts that display gain reduction, so it is
    // a read-out and not a control.
    EXPECT_EQ (zintor.parameter ("GrValue").getCategory(),
               juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
    EXPECT_EQ (zintor.processor.getName(), "Zintor");

    // Percentages are cut off and not rounded: 0.999 reads 99%, and only a full 1.0 reads 100%. A
    // choice is given by its normalised value, so 1.0 is the last entry, "Spring" for the two
    // effect types.
    expectParameterTexts (zintor, {{"Input", 0.0f, "-12.0 dB"},
                                   {"Output", 0.5f, "0.0 dB"},
                                   {"EQLow", 1.0f, "12.0 dB"},
                                   {"Width", 0.33f, "33%"},
                                   {"Blend", 0.999f, "99%"},
                                   {"Comp", 1.0f, "100%"},
                                   {"EQType", choice (zintor, "EQType", 2), "4K"},
                                   {"FxType", 1.0f, "Spring"},
                                   {"VUType", 1.0f, "GR"}});
}

TEST (ZintorPlugin, ConstructionBuildsTheTwentyEightEffectsLinksTheSectionsAndFollowsDefault)
{
    Instance zintor;
    auto& plugin = zintor.plugin();
    // Stops the test on a wrong count, because the lines below index the chain up to 27.
    ASSERT_EQ (plugin.chain->getNumEffects(), Plugin::numEffects);
    EXPECT_TRUE (plugin.setupFaults.isEmpty()) << plugin.setupFaults.joinIntoString ("; ");
    EXPECT_TRUE (plugin.chain->getBuildFaults().isEmpty()) << plugin.chain->getBuildFaults().joinIntoString ("; ");
    EXPECT_EQ (plugin.chain->effectSwitches.size(), 3);
    EXPECT_EQ (plugin.chain->getEffect (23)->effectType, "Devadara");
    EXPECT_EQ (plugin.chain->getEffect (24)->effectType, "Convolution");

    // Section switches as the view tree's groups give them.
    const auto sectionOf = [&plugin] (int index)
    {
        // An effect that belongs to no section has a null switch. It is reported as "-", so that
        // effects 0, 26 and 27 can be checked in the same way as the grouped ones.
        const auto* section = plugin.chain->getEffect (index)->groupSwitch.load();
        return section != nullptr ? section->paramID : juce::String ("-");
    };
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ (sectionOf (i), "EQOn") << i;
    for (int i = 13; i <= 20; ++i)
        EXPECT_EQ (sectionOf (i), "CompOn") << i;
    for (int i : {21, 22})
        EXPECT_EQ (sectionOf (i), "GateOn") << i;
    for (int i : {23, 24, 25})
        EXPECT_EQ (sectionOf (i), "FxOn") << i;
    for (int i : {0, 26, 27})
        EXPECT_EQ (sectionOf (i), "-") << i;

    // The "Default" preset: 1A, Fair, soft gate and hall; the morph points at the knobs' places.
    for (const auto* id : {"EQ1A", "CompFair", "SoftGate", "Hall", "EQOn", "CompOn", "GateOn", "FxOn"})
        EXPECT_TRUE (zintor.isOn (id)) << id;
    for (const auto* id : {"EQ73", "EQ4A", "Comp2A", "Comp76", "HardGate", "Spring", "Bypass", "Oversampling"})
        EXPECT_FALSE (zintor.isOn (id)) << id;
    EXPECT_NEAR (zintor.effectValue (27, "gain"), 0.0f, 1.0e-4f) << "Output 0.5 is 0 dB";
    zintor.set ("Input", 0.5f);
    // One knob drives three values of the input drive. At its middle place it raises the input
    // gain to 20, sets the mix to 0.28 and lowers the output gain to -12.99, so a wrong morph
    // point shows up in at least one of them.
    EXPECT_NEAR (zintor.effectValue (0, "inGain"), 20.0f, 1.0e-4f);
    EXPECT_NEAR (zintor.effectValue (0, "mix"), 0.28f, 1.0e-4f);
    EXPECT_NEAR (zintor.effectValue (0, "outGain"), -12.99f, 1.0e-4f);
    for (int i : {14, 17, 20})
        EXPECT_EQ (zintor.effectValue (i, "mix"), 0.0f) << "Comp 0 leaves compressor " << i << " dry";
}

TEST (ZintorPlugin, TypeChoicesAndSectionSwitchesSelectBranchesThatFadeAndGateTheirEffects)
{
    Instance zintor;
    zintor.prepare();
    auto tone = toneBlocks (4);
    zintor.run (tone);
    // The first type owns effects 1 to 4, and the other equaliser effects must stay off although
    // they belong to the same section.
    EXPECT_EQ (effectsOn (zintor, 1, 12), (std::vector<int>{1, 2, 3, 4}));

    // With "EQOn" off a type change does nothing; switching it on selects the current type.
    zintor.set ("EQOn", 0.0f);
    zintor.set ("EQType", choice (zintor, "EQType", 2));
    // 0.3 seconds is longer than the fade. The branch switches are cleared when the fade ends and
    // not when "EQOn" changes, so checking at once would still find one on.
    zintor.runSilence (0.3);
    for (const auto* id : {"EQ1A", "EQ73", "EQ4A"})
        EXPECT_FALSE (zintor.isOn (id)) << id << " once the fade ended";
    EXPECT_TRUE (effectsOn (zintor, 1, 12).empty());
    zintor.set ("EQOn", 1.0f);
    // No audio has run since "EQOn" was set, so this shows that the switch itself selects the
    // branch, using the type that was chosen while the section was off.
    EXPECT_TRUE (zintor.isOn ("EQ4A"));
    zintor.runSilence (0.3);
    EXPECT_EQ (effectsOn (zintor, 1, 12), (std::vector<int>{9, 10, 11, 12}));

    // "GateType" 1: the hard gate on at once, the soft gate off once it faded out.
    zintor.set ("GateType", 1.0f);
    // Both gates are on for the length of the fade, so the new one is already working while the
    // old one dies away.
    EXPECT_TRUE (zintor.isOn ("HardGate"));
    EXPECT_TRUE (zintor.isOn ("SoftGate")) << "still fading";
    zintor.runSilence (0.3);
    EXPECT_FALSE (zintor.isOn ("SoftGate"));
    EXPECT_EQ (effectsOn (zintor, 21, 22), (std::vector<int>{22}));

    // "FxType" chooses the hall or the spring; "FxOn" off silences all three whatever they say.
    zintor.set ("FxType", 1.0f);
    EXPECT_TRUE (zintor.isOn ("Spring"));
    // Unlike the gates, the parameter of the branch being left goes off at once here. The effect
    // itself runs on until its fade ends, which is why the chain is read only after more silence.
    EXPECT_FALSE (zintor.isOn ("Hall"));
    zintor.runSilence (0.3); // the hall is heard, and held on, until its fade-out ends
    EXPECT_EQ (effectsOn (zintor, 23, 25), (std::vector<int>{24, 25}));
    zintor.set ("FxType", 0.0f);
    EXPECT_TRUE (zintor.isOn ("Hall"));
    EXPECT_FALSE (zintor.isOn ("Spring"));
    zintor.set ("FxOn", 0.0f);
    zintor.runSilence (0.3);
    EXPECT_TRUE (effectsOn (zintor, 23, 25).empty());
}

TEST (ZintorPlugin, OfflineRenderingEndsAFadeAtOnceAndIgnoresTypeChanges)
{
    Instance zintor;
    zintor.prepare();
    zintor.runSilence (0.05);
    // Started in real time on purpose, so that the switch to offline below happens with two
    // compressor branches on.
    zintor.set ("CompType", choice (zintor, "CompType", 2));
    ASSERT_TRUE (zintor.isOn ("CompFair"));
    ASSERT_TRUE (zintor.isOn ("Comp76")) << "a fade is under way";

    zintor.processor.setNonRealtime (true);
    auto tone = toneBlocks (2);
    zintor.run (tone);
    // The change to offline clears the old branch as the blocks run, without waiting for the fade.
    // Left on, both compressors would process the same signal one after the other.
    EXPECT_FALSE (zintor.isOn ("CompFair")) << "two compressor branches never run in series offline";
    EXPECT_TRUE (zintor.isOn ("Comp76"));
    EXPECT_EQ (effectsOn (zintor, 13, 20), (std::vector<int>{18, 19, 20}));

    // In real time, going back to type 0 would switch "CompFair" on at once, as the type changes
    // in the test above do.
    zintor.set ("CompType", 0.0f);
    EXPECT_FALSE (zintor.isOn ("CompFair")) << "offline, type changes are ignored";
    EXPECT_TRUE (signals::allFinite (tone));
}

TEST (ZintorPlugin, LatencyAddsTheInputDriveAndTheFirstSwitchedOnEqualiserAndCompressorDrives)
{
    Instance zintor;
    zintor.prepare();
    EXPECT_EQ (zintor.processor.getLatencySamples(), 0) << "no oversampling";

    zintor.set ("Oversampling", 1.0f);
    zintor.prepare();
    const auto one = distortionLatency (zintor);
    ASSERT_GT (one, 0);
    // The three terms are the input drive, one equaliser drive and one compressor drive. They
    // delay the signal one after the other, so their latencies add up.
    EXPECT_EQ (zintor.processor.getLatencySamples(), 3 * one);

    struct Case
    {
        float eqOn, compOn;
        int terms;
    };
    // The input drive counts in each case, so with both sections off one term is left. The last
    // case has both on again, so the bypass check below runs with the full delay of three terms.
    for (const auto& c : {Case{0.0f, 1.0f, 2}, Case{1.0f, 0.0f, 2}, Case{0.0f, 0.0f, 1}, Case{1.0f, 1.0f, 3}})
    {
        zintor.set ("EQOn", c.eqOn);
        zintor.set ("CompOn", c.compOn);
        // Audio has to run before the latency is read, so that the section change can reach the
        // value reported to the host.
        zintor.runSilence (0.02);
        EXPECT_EQ (zintor.processor.getLatencySamples(), c.terms * one) << c.eqOn << " " << c.compOn;
    }

    // Bypassed, the output is the input delayed by the reported latency.
    zintor.set ("Bypass", 1.0f);
    zintor.runSilence (0.05);
    auto input = signals::make (2, 8 * block);
    signals::noise (input, 3, 0.5f);
    // Processing overwrites its buffer, so the input is kept in a separate copy to compare
    // against.
    auto output = input;
    zintor.run (output);
    EXPECT_TRUE (compareDelayed (input, output, zintor.processor.getLatencySamples()).within (1.0e-5f));
    EXPECT_EQ (zintor.plugin().gainReductionDb.load(), 0.0f);
    EXPECT_EQ (zintor.value ("GrValue"), 0.0f);
}

TEST (ZintorPlugin, OfflineTheOversamplingInForceAndTheReportedLatencyAgree)
{
    Instance zintor;
    zintor.prepare();
    const auto one = distortionLatency (zintor);
    // Positive although "Default" leaves oversampling off: this is the delay the oversampler would
    // add if used. The delay in force comes from getActiveLatencySamples, which the sum below
    // relies on.
    ASSERT_GT (one, 0);
    zintor.processor.setNonRealtime (true);
    zintor.runSilence (0.05);

    // "Default": the input drive and one equaliser and one compressor drive are on.
    const auto inForce = [&zintor]
    {
        auto latency = 0;
        // An index that holds some other effect adds nothing, so a changed chain order shows up as
        // a sum that is too small.
        for (const auto index : {0, 2, 13})
            if (auto* drive = dynamic_cast<orvane::MorphDistortionWithOS*> (zintor.plugin().chain->getEffect (index)))
                latency += drive->getActiveLatencySamples();
        return latency;
    };
    // Going on, off and on again covers both directions of the change, and the second "on" starts
    // from a chain that has already run.
    for (const auto oversampling : {1.0f, 0.0f, 1.0f})
    {
        zintor.set ("Oversampling", oversampling);
        zintor.runSilence (0.2); // past the stages' cross-fade
        EXPECT_EQ (zintor.processor.getLatencySamples(), oversampling > 0.5f ? 3 * one : 0) << oversampling;
        EXPECT_EQ (inForce(), zintor.processor.getLatencySamples()) << "the stages in force, oversampling " << oversampling;
    }
}

TEST (ZintorPlugin, TheTailIsTheHallsOrTheSpringsWhileTheEffectsSectionIsOn)
{
    Instance zintor;
    // Chosen before prepare, so that the spring's response is the one being made ready when the
    // wait below begins.
    zintor.set ("FxType", choice (zintor, "FxType", 1));
    zintor.prepare();
    // Runs silence until the convolution holds its response. Its length is read further down and
    // would not be meaningful earlier.
    ASSERT_TRUE (zintor.runSilenceUntil ([&zintor] { return convolutionsHoldTheirResponses (zintor, {24}); }));
    auto* spring = dynamic_cast<orvane::MorphConvolution*> (zintor.plugin().chain->getEffect (24));
    ASSERT_NE (spring, nullptr);
    EXPECT_TRUE (spring->getLoadFault().isEmpty()) << spring->getLoadFault();
    EXPECT_GT (spring->getResponseLengthSeconds(), 2.9);
    EXPECT_NEAR (zintor.processor.getTailLengthSeconds(), spring->getResponseLengthSeconds(), 1.0e-6);

    // The hall: its reverb time (2.11 s) after its pre-delay (27 ms).
    zintor.set ("FxType", choice (zintor, "FxType", 0));
    zintor.runSilence (0.05);
    // The two times follow each other, so they add up: 2.110 s + 0.027 s = 2.137 s.
    EXPECT_NEAR (zintor.processor.getTailLengthSeconds(), 2.137, 1.0e-3);

    zintor.set ("FxOn", 0.0f);
    zintor.runSilence (0.05);
    EXPECT_EQ (zintor.processor.getTailLengthSeconds(), 0.0);
}

TEST (ZintorPlugin, GrValueIsZeroForSilenceAndFollowsTheCompressorsReduction)
{
    // The value is the reduction divided by 6 dB and held between 0 and 1: -3 gives 3/6 = 0.5, -20
    // stops at 1, and a positive reading gives 0. NaN gives 0 as well, so no invalid number
    // reaches the host.
    EXPECT_FLOAT_EQ (Plugin::grValueFor (-3.0f), 0.5f);
    EXPECT_FLOAT_EQ (Plugin::grValueFor (-6.0f), 1.0f);
    EXPECT_FLOAT_EQ (Plugin::grValueFor (-20.0f), 1.0f);
    EXPECT_FLOAT_EQ (Plugin::grValueFor (2.0f), 0.0f);
    EXPECT_FLOAT_EQ (Plugin::grValueFor (std::numeric_limits<float>::quiet_NaN()), 0.0f);

    Instance zintor;
    zintor.prepare();
    zintor.runSilence (0.1);
    EXPECT_EQ (zintor.plugin().gainReductionDb.load(), 0.0f) << "silence in and out";
    EXPECT_EQ (zintor.value ("GrValue"), 0.0f);

    zintor.set ("Comp", 1.0f);
    zintor.runSilence (0.05);
    // Forty blocks at amplitude 0.9 give the compressor time to settle well into its reduction
    // before the reading is taken.
    auto tone = toneBlocks (40, 0.9f);
    zintor.run (tone);
    const auto reduction = zintor.plugin().gainReductionDb.load();
    EXPECT_LT (reduction, -0.5f) << "a loud tone is compressed";
    EXPECT_NEAR (zintor.value ("GrValue"), Plugin::grValueFor (reduction), 1.0e-6f);
    EXPECT_FALSE (zintor.plugin().presetManager->dirty.load()) << "the read-out never marks the preset";
}

TEST (ZintorPlugin, MeterStepsPublishTheLouderSidesTenBlockRmsAverage)
{
    Instance zintor;
    // A named object lasts to the end of the test; an unnamed temporary would be gone before the
    // first block ran.
    const orvane::MeterReading meters (zintor.plugin()); // as while the editor is open
    zintor.set ("Input", 0.0f);
    zintor.prepare();
    auto first = toneBlocks (9);
    zintor.run (first);
    EXPECT_EQ (zintor.plugin().inputMeter.level.load(), 0.0f) << "published every tenth block";
    // 9 + 11 makes 20 blocks, so the publishing points after blocks 10 and 20 have both passed
    // when the level is read.
    auto more = toneBlocks (11);
    zintor.run (more);
    EXPECT_GT (zintor.plugin().inputMeter.level.load(), 0.1f);
    EXPECT_NEAR (zintor.plugin().inputMeter.left.load(), zintor.plugin().inputMeter.right.load(), 1.0e-3f);
}

TEST (ZintorProcessor, MonoIntoStereoIsCopiedToBothSidesAndEveryOtherLayoutButTheTwoPlainOnesIsRefused)
{
    Instance zintor;
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (zintor.processor.checkBusesLayoutSupported (busesLayout (Set::mono(), Set::mono())));
    EXPECT_TRUE (zintor.processor.checkBusesLayoutSupported (busesLayout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (zintor.processor.checkBusesLayoutSupported (busesLayout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (zintor.processor.checkBusesLayoutSupported (busesLayout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (zintor.processor.checkBusesLayoutSupported (busesLayout (Set::disabled(), Set::stereo())));

    ASSERT_TRUE (zintor.processor.setBusesLayout (busesLayout (Set::mono(), Set::stereo())));
    zintor.set ("Width", 0.5f);
    zintor.prepare();
    auto buffer = toneBlocks (4);
    // The right side is silenced first, so any sound found there after the run must have been
    // copied from the mono input.
    buffer.clear (1, 0, buffer.getNumSamples());
    zintor.run (buffer);
    EXPECT_TRUE (zintor.plugin().monoInput.load());
    EXPECT_GT (signals::rms (buffer, 1), 0.01f);
    EXPECT_NEAR (zintor.plugin().inputMeter.left.load(), zintor.plugin().inputMeter.right.load(), 1.0e-6f);
}

TEST (ZintorProcessor, ABlockArrivingWhileTheChainIsBuiltPassesThrough)
{
    Instance zintor;
    zintor.prepare();
    auto input = toneBlocks (1);
    auto output = input;
    {
        // Held by this thread while the block runs on another one. The lock can be entered again
        // by its owner, so processing on this same thread would not find it taken.
        const juce::ScopedLock building (zintor.plugin().chain->chainLock);
        std::thread audio ([&] { zintor.run (output); });
        // Joins inside the lock's scope, so the block has finished before the lock is released and
        // cannot slip in afterwards.
        audio.join();
    }
    // A tolerance of 0 asks for an exact copy of the input, not merely a similar sound.
    EXPECT_TRUE (compareDelayed (input, output, 0).within (0.0f));
}

TEST (ZintorProcessor, StateRoundTripsEveryValueDirtyFlagAndSizeAndRejectsDamagedBlobs)
{
    Instance source;
    source.set ("EQType", choice (source, "EQType", 1));
    source.set ("Comp", 0.7f);
    source.set ("VUType", 1.0f);
    // 600 by 750 is 1.2 times the design size, so a restore that fell back to the design size
    // would be noticed.
    source.processor.setEditorSize (600, 750);
    auto ids = allParameterIds (source.processor);
    // Left out of the round trip because its measured value is deliberately not restored, as the
    // second half of this test shows.
    ids.removeString ("GrValue");
    auto restored = expectStateRoundTrip (source, ids);
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (restored->isOn ("EQ73"));

    // The gain-reduction read-out is a measurement: saved and restored at its default only.
    juce::MemoryBlock blob;
    source.set ("GrValue", 0.25f);
    source.processor.getStateInformation (blob);
    // Three different values are in play: 0.25 when saved, 0.75 in the target and the default of
    // 1. Reading the default afterwards rules out both a restored measurement and an untouched
    // target.
    restored->set ("GrValue", 0.75f);
    restored->processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_FLOAT_EQ (restored->value ("GrValue"), restored->parameter ("GrValue").getDefaultValue());
    expectDamagedStatesChangeNothing (*restored, "Comp");
}

TEST (ZintorProcessor, ProcessingAllocatesNothingWhileSwitchesSectionsAndOversamplingChange)
{
    Instance zintor;
    zintor.set ("Oversampling", 1.0f);
    zintor.set ("FX", 0.5f);
    zintor.prepare();
    auto buffer = toneBlocks (1);
    juce::MidiBuffer midi;
    // One block runs before the counting starts, so that work done only on the first block is not
    // charged to a parameter change.
    zintor.processor.processBlock (buffer, midi);

    const std::pair<const char*, float> changes[] = {{"EQType", 1.0f}, {"CompOn", 0.0f}, {"GateType", 1.0f},
                                                     {"FxType", 1.0f}, {"Oversampling", 0.0f}, {"Bypass", 1.0f}};
    for (const auto& [id, value] : changes)
    {
        zintor.set (id, value);
        // The first block meets the change itself, and the next two run while its effects may
        // still be under way.
        for (int i = 0; i < 3; ++i)
        {
            // Created after the parameter was set and renewed for each block, so that only memory
            // taken by processBlock is counted.
            AllocationGuard guard;
            zintor.processor.processBlock (buffer, midi);
            EXPECT_EQ (guard.allocations(), 0u) << id;
        }
    }
    EXPECT_TRUE (signals::allFinite (buffer));
}

TEST (ZintorProcessor, EveryAudioShapeIsHandled)
{
    Instance instance;
    // Stereo into mono is the one shape marked as not supported, in agreement with the layout that
    // is refused above.
    expectEveryAudioShapeIsHandled (instance.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = true, .stereoToMono = false });
}

TEST (ZintorProcessor, SwitchingASectionOnOrOffFadesWithoutAClick)
{
    expectSectionSwitchesFadeWithoutClicks<Instance>();
}

TEST (ZintorProcessor, AStateSavedUnderTheOlderParametersRootRestores)
{
    Instance source;
    // Both are moved away from their default of 0, so a restore that did nothing could not pass by
    // leaving the defaults in place.
    source.set ("Input", 0.3f);
    source.set ("CompType", 1.0f);
    source.plugin().storeEditorSize (1000, 1250);
    expectParametersRootedStateRestores (source, allParameterIds (source.processor));
}

TEST (ZintorResponses, TheSpringIsBuiltByPrepareSoTheFirstBlockIsConvolvedInRealTimeAndOffline)
{
    // With the spring chosen at full amount, a new instance's response is decoded and built before
    // its first block, and an offline render is the same on every run.
    const orvane::test::ConvolvingProduct product{
        [] { return std::make_unique<zintor::AudioPluginAudioProcessor>(); },
        [] (juce::AudioProcessor& processor)
        {
            // The cast is valid because the factory above creates exactly this type, while the
            // check itself handles only the base class.
            auto& plugin = static_cast<zintor::AudioPluginAudioProcessor&> (processor).getPlugin();
            return orvane::test::chainResponseEngines (plugin.chain.get(), {Plugin::springConvolution});
        },
        1,
        [] (juce::AudioProcessor& processor)
        {
            auto& state = *static_cast<zintor::AudioPluginAudioProcessor&> (processor).getPlugin().state;
            // Index 1 of the two choices is the spring. The section is switched on and its amount
            // raised to full as well, because otherwise the convolution could be silent and a late
            // response would go unheard.
            auto* type = state.getParameter ("FxType");
            type->setValueNotifyingHost (type->convertTo0to1 (1.0f));
            state.getParameter ("FxOn")->setValueNotifyingHost (1.0f);
            state.getParameter ("FX")->setValueNotifyingHost (1.0f);
        }};
    EXPECT_EQ (orvane::test::checkResponsesReadyBeforeAudio (product), juce::String());
}

// Only the type is handed over, so the check creates the instances it needs itself.
TEST (ZintorProcessor, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    expectParameterChangesNeverStallTheAudio<Instance>();
}
