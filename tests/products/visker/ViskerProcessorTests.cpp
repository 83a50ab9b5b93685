/*
 * Tests the Visker plugin as a host drives it, from the parameter list and its texts through the
 * effect chain to audio, state and bus layouts. Sound tests rest on render, which plays the same
 * noise through a new instance with given settings, and on comparing two results sample by sample,
 * often for exact equality. Others read the chain directly by effect index, where 2 is the phaser
 * and 3 the filter equaliser. The order in which parameters are set matters, because FilterOn and
 * AutoGain move other parameters. Transport supplies the host's play state and is switched between
 * blocks.
 */
#include "ViskerParameters.h"
#include "ViskerProcessor.h"

#include "framework/core/Parameters.h"
#include "framework/effects/modulation/MorphPhaser.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<visker::AudioPluginAudioProcessor>;
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;

/** Runs the same noise through a fresh instance with the given settings; returns the output. */
juce::AudioBuffer<float> render (std::initializer_list<std::pair<const char*, float>> settings, int blocks = 16)
{
    Instance visker;
    for (const auto& [id, value] : settings)
        visker.set (id, value);
    // Comes after the settings, so processing is prepared with them already in place.
    visker.prepare();
    // The same arguments give the same noise, so a test can rebuild the input of a default render
    // as noiseBlocks (16, 7).
    auto buffer = noiseBlocks (blocks, 7);
    visker.run (buffer);
    return buffer;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // No delay and no tolerance: one differing sample makes the result false.
    return compareDelayed (a, b, 0).maxError == 0.0f;
}

/** A host transport that reports only whether it plays. */
struct Transport final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        return info;
    }

    bool playing = false;
};

// Shows how far the phaser's sweep has come, which tells a restart from a sweep that ran on. The
// result is -1 if effect 2 is not a MorphPhaser.
float phaserCutoff (Instance& visker)
{
    auto* phaser = dynamic_cast<orvane::MorphPhaser*> (visker.plugin().chain->getEffect (2));
    return phaser != nullptr ? phaser->phaser.getCurrentCutoff() : -1.0f;
}
} // namespace

TEST (ViskerParameters, HostSeesThirteenParametersInLayoutOrderWithTheirNamesAndFlags)
{
    // Bypass, Sync and DummyOn are the three of these thirteen that the presets do not store.
    Instance visker;
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Bypass", true, false, 0.0f },          { "FilterOn", "Filter On", true, false, 1.0f },
        { "AutoGain", "Auto Gain", true, false, 0.0f },     { "Sync", "Sync On", false, true, 0.0f },
        { "DummyOn", "dummy", false, true, 1.0f },          { "Blend", "Blend", true, true, 1.0f, 0.01f },
        { "Input", "Input", true, true, 0.65f, 0.01f },     { "Output", "Output", true, true, 0.34f, 0.01f },
        { "Depth", "Depth", true, true, 0.4f, 0.01f },      { "Feedback", "Feedback", true, true, 0.5f, 0.01f },
        { "Filter", "Filter", true, true, 0.5f, 0.01f },    { "Rate", "Rate", true, true, 0.17f, 0.01f },
        { "Width", "Width", true, true, 0.5f, 0.01f },
    };
    // clang-format on
    ASSERT_NO_FATAL_FAILURE (expectParameterList (visker, rows, 0));
    EXPECT_EQ (visker.processor.getBypassParameter(), &visker.parameter ("Bypass"));
    EXPECT_EQ (visker.processor.getName(), "Visker");
    // Zero latency is also what lets the sound tests compare input and output without a delay.
    EXPECT_EQ (visker.processor.getLatencySamples(), 0);
    EXPECT_EQ (visker.processor.getTailLengthSeconds(), 0.0);
}

TEST (ViskerParameters, TextsShowDecibelsPercentsAndBothHertzScalesAtTheEndsAndTheMiddle)
{
    // Worked from the linear ranges: Input 0.65 is -12 + 24 * 0.65 = 3.6 dB, Output 0.34 is -3.84
    // and shows as -3.8, and Rate 0.17 is 0.05 + 0.95 * 0.17 = 0.2115, shown as 0.21.
    Instance visker;
    // clang-format off
    expectParameterTexts (visker, {
        { "Input", 0.0f, "-12.0 dB" },  { "Input", 0.5f, "0.0 dB" },    { "Input", 1.0f, "12.0 dB" },
        { "Input", 0.65f, "3.6 dB" },   { "Output", 0.34f, "-3.8 dB" },
        { "Blend", 0.0f, "0%" },        { "Blend", 0.57f, "57%" },      { "Blend", 1.0f, "100%" },
        { "Depth", 0.4f, "40%" },       { "Width", 0.5f, "50%" },       { "Feedback", 0.33f, "33%" },
        { "Filter", 0.0f, "50 Hz" },    { "Filter", 0.5f, "2775 Hz" },  { "Filter", 1.0f, "5500 Hz" },
        { "Rate", 0.0f, "0.05 Hz" },    { "Rate", 0.17f, "0.21 Hz" },   { "Rate", 1.0f, "1.00 Hz" },
        { "FilterOn", 1.0f, "On" },     { "Sync", 0.0f, "Off" },
    });
    // clang-format on

    // The percent text drops the fraction, it never carries it (the host's values are snapped to
    // the 0.01 step before they reach it).
    EXPECT_EQ (orvane::Parameters::percentText (0.999f), "99%");
    // 50 + 5450 * 0.9999 is 5499.455, so the top reading of 5500 Hz is not reached early.
    EXPECT_EQ (visker::Parameters::filterHertzText (0.9999f), "5499 Hz");
    EXPECT_EQ (visker::Parameters::rateHertzText (0.5f), "0.52 Hz") << "0.525 in single precision lies below";
}

TEST (ViskerPlugin, ConstructionBuildsTheSevenEffectChainBindsItsListsAndEndsInTheDefaultPreset)
{
    Instance visker;
    auto& p = visker.plugin();
    ASSERT_NE (p.chain, nullptr);
    EXPECT_TRUE (p.setupFaults.isEmpty()) << p.setupFaults.joinIntoString ("\n");
    EXPECT_TRUE (p.chain->getBuildFaults().isEmpty()) << p.chain->getBuildFaults().joinIntoString ("\n");

    // The types repeat, so the second list is needed to tell the input gain from the output gain
    // and the filter equaliser from the fixed one.
    const juce::StringArray types{"Gain", "Distortion", "Phaser", "Eq", "Eq", "Width", "Gain"};
    const juce::StringArray texts{"IN", "Distortion", "Phaser", "FILTER", "Eq", "Width", "OUT"};
    ASSERT_EQ (p.chain->getNumEffects(), types.size());
    for (int i = 0; i < types.size(); ++i)
    {
        EXPECT_EQ (p.chain->getEffect (i)->effectTree.getProperty ("Type").toString(), types[i]) << i;
        EXPECT_EQ (p.chain->getEffect (i)->effectTree.getProperty ("Text").toString(), texts[i]) << i;
    }
    EXPECT_NE (dynamic_cast<orvane::MorphPhaser*> (p.chain->getEffect (2)), nullptr);

    // Together the two lists bind twelve of the thirteen parameters; AutoGain is in neither and is
    // checked at the end of this test by its effect.
    const juce::StringArray switches{"Bypass", "FilterOn", "Sync", "DummyOn"};
    const juce::StringArray macros{"Blend", "Input", "Output", "Depth", "Feedback", "Filter", "Rate", "Width"};
    ASSERT_EQ (p.switchParameters.size(), switches.size());
    ASSERT_EQ (p.macroParameters.size(), macros.size());
    for (int i = 0; i < switches.size(); ++i)
        EXPECT_EQ (p.switchParameters[i]->paramID, switches[i]);
    for (int i = 0; i < macros.size(); ++i)
        EXPECT_EQ (p.macroParameters[i]->paramID, macros[i]);

    ASSERT_EQ (p.chain->effectSwitches.size(), 1);
    auto* filterSwitch = p.getEffectSwitch (0);
    ASSERT_EQ (filterSwitch->getNumBranches(), 1);
    ASSERT_EQ (filterSwitch->branches[0].size(), 1u);
    EXPECT_EQ (filterSwitch->branches[0][0], p.chain->getEffect (3));

    // Every effect but the filter equaliser is always on; the filter's own switch is "DummyOn".
    for (const auto index : {0, 1, 2, 4, 5, 6})
        EXPECT_EQ (p.chain->getEffect (index)->onSwitch.load(), p.bypassParameter) << index;
    EXPECT_EQ (p.chain->getEffect (3)->onSwitch.load(), &visker.parameter ("DummyOn"));

    EXPECT_EQ (p.presetManager->currentPresetName.toString(), "Default");
    EXPECT_FALSE (p.presetManager->dirty.load());
    for (auto* parameter : visker.processor.getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (32);

    // "AutoGain" couples "Output" to "Input".
    visker.set ("AutoGain", 1.0f);
    // AutoGain has to be on before Input moves. Output then becomes 1 - 0.3 = 0.7, which in
    // decibels is -4.8 at the input and +4.8 at the output.
    visker.set ("Input", 0.3f);
    EXPECT_NEAR (visker.value ("Output"), 0.7f, 1.0e-6f);
}

TEST (ViskerPlugin, TheMacrosMoveTheChainValuesTheDocumentBindsThemTo)
{
    // A row sets a macro and gives the effect index and the value to be reached there: Output 0.25
    // puts the gain of effect 6 at -12 + 24 * 0.25 = -6. One macro can drive several values: Depth
    // moves both the depth and the mix of the phaser, and that mix is 0 at Depth 0, which the
    // later test on Rate relies on.
    Instance visker;
    // clang-format off
    const MacroRow rows[] = {
        { "Input", 0.0f, 0, "gain", -12.0f },       { "Input", 1.0f, 0, "gain", 12.0f },
        { "Input", 0.0f, 1, "mix", 0.04f },         { "Input", 1.0f, 1, "mix", 0.09f },
        { "Output", 0.25f, 6, "gain", -6.0f },      { "Width", 0.3f, 5, "width", 0.3f },
        { "Rate", 0.0f, 2, "rate", 0.05f },         { "Rate", 0.5f, 2, "frequency", 2550.0f },
        { "Rate", 1.0f, 2, "rate", 1.0f },          { "Rate", 1.0f, 2, "frequency", 4500.0f },
        { "Depth", 0.0f, 2, "depth", 0.58f },       { "Depth", 0.0f, 2, "mix", 0.0f },
        { "Depth", 0.5f, 2, "mix", 0.84f },         { "Depth", 1.0f, 2, "depth", 1.0f },
        { "Feedback", 0.5f, 2, "feedback", 0.43f }, { "Feedback", 1.0f, 2, "feedback", 0.76f },
        { "Blend", 0.0f, 2, "syncTime", 0.0f },     { "Blend", 0.5f, 2, "syncTime", 4.0f },
        { "Blend", 1.0f, 2, "syncTime", 8.0f },     { "Filter", 0.0f, 3, "frequency2", 54.0f },
        { "Filter", 0.0f, 3, "gain2", 14.0f },      { "Filter", 1.0f, 3, "gain5", 12.8f },
        { "Filter", 1.0f, 3, "quality5", 0.29f },   { "Filter", 0.25f, 3, "frequency6", 10650.5f },
    };
    // clang-format on
    expectMacroRows (visker, rows, 1.0e-3f);

    // "Filter" in the middle leaves the filter equaliser flat; the fixed one keeps its low shelf.
    visker.set ("Filter", 0.5f);
    for (int band = 1; band <= 6; ++band)
        EXPECT_EQ (visker.effectValue (3, ("gain" + juce::String (band)).toRawUTF8()), 0.0f) << band;
    EXPECT_EQ (visker.effectValue (4, "type1"), 1.0f) << "the stored type, never morphed";
    EXPECT_EQ (visker.effectValue (2, "mode"), 1.0f);
}

TEST (ViskerPlugin, FilterOnFadesTheFilterAndTurnsDummyOnButNeverOff)
{
    Instance visker;
    visker.set ("Filter", 0.0f); // far from flat
    visker.prepare();
    auto* filterSwitch = visker.plugin().getEffectSwitch (0);

    // DummyOn goes off first and must still be off after the next line, as FilterOn going off may
    // not touch it.
    visker.set ("DummyOn", 0.0f);
    visker.set ("FilterOn", 0.0f);
    EXPECT_FALSE (visker.isOn ("DummyOn"));
    // One block is shorter than the fade, so the gains are caught in the middle of it.
    auto buffer = noiseBlocks (1, 3);
    visker.run (buffer);
    EXPECT_TRUE (filterSwitch->dryGain.isSmoothing()) << "fading over 0.1 s";
    // Silence longer than the 0.1 s fade lets it finish, so the gains can be checked at their end
    // values.
    visker.runSilence (0.12);
    EXPECT_FALSE (filterSwitch->dryGain.isSmoothing());
    EXPECT_FLOAT_EQ (filterSwitch->dryGain.getGainLinear(), 1.0f);
    EXPECT_FLOAT_EQ (filterSwitch->branchGains[0].getGainLinear(), 0.0f);

    visker.set ("FilterOn", 1.0f);
    EXPECT_TRUE (visker.isOn ("DummyOn")) << "switching the filter on turns its own switch on";
    visker.set ("FilterOn", 0.0f);
    EXPECT_TRUE (visker.isOn ("DummyOn")) << "switching it off leaves it";
    visker.runSilence (0.12);
    EXPECT_TRUE (visker.isOn ("DummyOn"));

    // Once the fades end, the filter is either exactly in the path or exactly out of it.
    const auto filtered = render ({{"Filter", 0.0f}});
    const auto unfiltered = render ({{"Filter", 0.0f}, {"FilterOn", 0.0f}});
    // FilterOn stays at its default of on here, so the filter is taken out by its own switch
    // alone; the result must match the other route sample for sample.
    const auto filterOwnSwitchOff = render ({{"Filter", 0.0f}, {"DummyOn", 0.0f}});
    EXPECT_FALSE (identical (filtered, unfiltered));
    EXPECT_TRUE (identical (unfiltered, filterOwnSwitchOff));

    // This instance is switched after prepare, so the filter fades out and back in; the branch
    // gain must end at 1 and the dry gain at 0.
    Instance toggled;
    toggled.set ("Filter", 0.0f);
    toggled.prepare();
    toggled.set ("FilterOn", 0.0f);
    toggled.runSilence (0.12);
    toggled.set ("FilterOn", 1.0f);
    toggled.runSilence (0.12);
    EXPECT_FLOAT_EQ (toggled.plugin().getEffectSwitch (0)->branchGains[0].getGainLinear(), 1.0f);
    EXPECT_FLOAT_EQ (toggled.plugin().getEffectSwitch (0)->dryGain.getGainLinear(), 0.0f);
}

TEST (ViskerPlugin, SyncChangesNothingAndDepthZeroMakesTheRateInaudible)
{
    EXPECT_TRUE (identical (render ({{"Sync", 0.0f}}), render ({{"Sync", 1.0f}}))) << "Sync has no effect";
    EXPECT_TRUE (identical (render ({{"Blend", 1.0f}}), render ({{"Blend", 1.0f}, {"Sync", 1.0f}})));

    // Depth 0 sets the phaser's mix to 0, so two renders at the ends of the Rate range must agree.
    const auto slow = render ({{"Depth", 0.0f}, {"Rate", 0.0f}});
    const auto fast = render ({{"Depth", 0.0f}, {"Rate", 1.0f}});
    EXPECT_LT (compareDelayed (slow, fast, 0).maxError, 1.0e-6f) << "the phaser is dry at Depth 0";

    const auto slowDeep = render ({{"Depth", 0.6f}, {"Rate", 0.0f}});
    const auto fastDeep = render ({{"Depth", 0.6f}, {"Rate", 1.0f}});
    EXPECT_GT (compareDelayed (slowDeep, fastDeep, 0).maxError, 1.0e-3f) << "with depth, the rate is heard";
}

TEST (ViskerPlugin, BypassGivesTheInputAndBlendMixesDryAndWet)
{
    auto input = noiseBlocks (16, 7);
    const auto bypassed = render ({{"Bypass", 1.0f}});
    EXPECT_TRUE (identical (input, bypassed)) << compareDelayed (input, bypassed, 0).maxError;
    const auto dry = render ({{"Blend", 0.0f}});
    EXPECT_TRUE (identical (input, dry));

    // Blend 0.5 is half the dry input and half of what Blend 1 gives (the chain itself does not
    // depend on the blend; only the phaser's unused sync time moves).
    const auto wet = render ({{"Blend", 1.0f}});
    const auto half = render ({{"Blend", 0.5f}});
    // Builds the mix by hand: a sample of 0.4 dry and 0.2 wet has to come out as 0.2 + 0.1 = 0.3.
    auto expected = input;
    expected.applyGain (0.5f);
    for (int ch = 0; ch < 2; ++ch)
        expected.addFrom (ch, 0, wet, ch, 0, wet.getNumSamples(), 0.5f);
    EXPECT_LT (compareDelayed (expected, half, 0).maxError, 1.0e-5f);
    EXPECT_GT (compareDelayed (input, wet, 0).maxError, 1.0e-2f) << "the wet path is not the input";
}

TEST (ViskerPlugin, TheTransportStartingToPlayRestartsThePhaserOnce)
{
    // Declared before the instances, which hold plain pointers to them, so the transports are
    // destroyed last.
    Transport stoppedThenPlaying, playingFromTheStart;
    playingFromTheStart.playing = true;

    // One sees the play start later, one plays from its first block, and one has no play head at
    // all and serves as the reference.
    Instance late, early, noTransport;
    late.processor.setPlayHead (&stoppedThenPlaying);
    early.processor.setPlayHead (&playingFromTheStart);
    for (auto* instance : {&late, &early, &noTransport})
    {
        instance->set ("Rate", 1.0f);
        instance->set ("Depth", 1.0f);
        instance->prepare();
    }

    // Five blocks while stopped carry the late sweep away from its start, so a restart will be
    // visible.
    auto buffer = noiseBlocks (5, 11);
    late.run (buffer);
    EXPECT_FALSE (late.plugin().wasPlaying);
    stoppedThenPlaying.playing = true;

    for (int i = 0; i < 3; ++i)
    {
        auto piece = noiseBlocks (1, 12 + i);
        late.run (piece);
        // The run works in place, so the same noise is built again for the other instance.
        piece = noiseBlocks (1, 12 + i);
        early.run (piece);
    }
    EXPECT_TRUE (late.plugin().wasPlaying);
    // The late instance has run eight blocks and the early one three; equal cutoffs mean that the
    // late sweep began anew when play started.
    EXPECT_EQ (phaserCutoff (late), phaserCutoff (early)) << "both started their sweep with the play";

    // Staying in play never restarts it again: the instance that played from its first block
    // sweeps as one that never heard of a transport.
    buffer = noiseBlocks (8, 13);
    noTransport.run (buffer);
    buffer = noiseBlocks (5, 13);
    early.run (buffer);
    EXPECT_EQ (phaserCutoff (early), phaserCutoff (noTransport));
    // Without the restart the late instance would stand at eight blocks too, 5 + 3, and the
    // cutoffs would be equal.
    EXPECT_NE (phaserCutoff (late), phaserCutoff (noTransport)) << "a restart is visible in the sweep";

    // Stopping clears the flag; the next start restarts again.
    stoppedThenPlaying.playing = false;
    buffer = noiseBlocks (1, 14);
    late.run (buffer);
    EXPECT_FALSE (late.plugin().wasPlaying);
    late.processor.setPlayHead (nullptr);
    early.processor.setPlayHead (nullptr);
}

TEST (ViskerProcessor, MonoInAndOutAndStereoInAndOutAreTheOnlyLayouts)
{
    Instance visker;
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    struct Row
    {
        juce::AudioChannelSet in, out;
        bool supported;
    };
    for (const auto& row :
         {Row{mono, mono, true}, Row{stereo, stereo, true}, Row{mono, stereo, false}, Row{stereo, mono, false}})
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.in);
        layout.outputBuses.add (row.out);
        EXPECT_EQ (visker.processor.checkBusesLayoutSupported (layout), row.supported)
            << row.in.getDescription() << " to " << row.out.getDescription();
    }

    juce::AudioProcessor::BusesLayout monoLayout;
    monoLayout.inputBuses.add (mono);
    monoLayout.outputBuses.add (mono);
    ASSERT_TRUE (visker.processor.setBusesLayout (monoLayout));
    visker.prepare();
    EXPECT_TRUE (visker.plugin().monoInput.load());

    auto buffer = signals::make (1, 8 * block);
    signals::sine (buffer, 300.0, rate, 0.5f);
    visker.run (buffer);
    EXPECT_TRUE (signals::allFinite (buffer));
    EXPECT_GT (signals::peak (buffer), 0.05f);
    EXPECT_EQ (visker.plugin().outputMeter.left.load(), visker.plugin().outputMeter.right.load());
}

TEST (ViskerProcessor, LongBlocksAreProcessedInPiecesOfThePreparedLength)
{
    Instance whole, pieces;
    whole.prepare (256);
    pieces.prepare (256);
    auto one = noiseBlocks (4, 21);
    auto split = one;
    // Offers up to 2048 samples a call, eight times the prepared 256, so the processor has to cut
    // them into pieces itself.
    whole.run (one, 2048);
    pieces.run (split, 256);
    EXPECT_TRUE (identical (one, split));
    EXPECT_GT (signals::peak (one), 0.01f);
}

TEST (ViskerProcessor, StateRoundTripsEveryValueDirtyFlagAndSizeAndRejectsDamagedBlobs)
{
    Instance visker;
    // No value here is the parameter's default, so one that was not restored shows up. Input 0.3
    // and Output 0.7 add up to 1, in keeping with the AutoGain coupling, which therefore does not
    // disturb them.
    const std::pair<const char*, float> values[] = {
        {"Bypass", 1.0f},  {"FilterOn", 0.0f}, {"AutoGain", 1.0f}, {"Sync", 1.0f},   {"DummyOn", 0.0f},
        {"Blend", 0.42f},  {"Input", 0.3f},    {"Output", 0.7f},   {"Depth", 0.61f}, {"Feedback", 0.18f},
        {"Filter", 0.25f}, {"Rate", 0.9f},     {"Width", 0.05f},
    };
    for (const auto& [id, v] : values)
        visker.set (id, v);
    visker.plugin().presetManager->dirty = true;
    visker.processor.setEditorSize (1000, 1250);

    const auto restored = expectStateRoundTrip (visker, allParameterIds (visker.processor));
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (restored->plugin().presetManager->dirty.load());
    EXPECT_EQ (restored->processor.getEditorSize(), (orvane::EditorSize{1000, 1250}));
    EXPECT_FALSE (restored->isOn ("FilterOn"));
    expectParametersRootedStateRestores (visker, allParameterIds (visker.processor));

    // This instance holds Depth at 0.61, not the default 0.4, so a damaged state that reset it
    // would be noticed.
    expectDamagedStatesChangeNothing (*restored, "Depth");
}

TEST (ViskerProcessor, ProcessingAllocatesNothingWhileSwitchesAndTheTransportChange)
{
    Instance visker;
    Transport transport;
    visker.processor.setPlayHead (&transport);
    visker.prepare (256);
    auto buffer = noiseBlocks (2, 8, 0.7f);
    juce::MidiBuffer midi;
    // One block is processed before the checked part, so work done only on the first block is not
    // counted.
    visker.processor.processBlock (buffer, midi);

    // FilterOn goes off and on again, so both directions of the fade run under the check.
    const std::pair<const char*, float> changes[] = {{"FilterOn", 0.0f}, {"Depth", 1.0f},  {"FilterOn", 1.0f},
                                                     {"Rate", 0.9f},     {"Bypass", 1.0f}, {"Blend", 0.3f}};
    // Each change also starts or stops the transport; 12 blocks run past the 0.1 s fade.
    expectChangesProcessWithoutAllocating (visker, buffer, changes, 12,
                                           [&transport] { transport.playing = !transport.playing; });
    // The transport was declared after the instance and is destroyed first, so the processor must
    // let go of its pointer here.
    visker.processor.setPlayHead (nullptr);
}

TEST (ViskerProcessor, EveryAudioShapeIsHandled)
{
    Instance instance;
    // These four must agree with the layouts the bus test accepts: equal channel counts in and
    // out.
    expectEveryAudioShapeIsHandled (instance.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
}

TEST (ViskerPlugin, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    expectParameterChangesNeverStallTheAudio<Instance>();
}
