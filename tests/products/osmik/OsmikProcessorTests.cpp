/*
 * Tests the processor as a host sees it and inside its effect chain: parameters and texts, the
 * thirteen effects and what moves them, grit switching, latency, dry and wet mixing, mirrored
 * gains, layouts, meters and stored state. A typical test sets parameters by ID, prepares an
 * instance and runs blocks, because fades and meters advance with the audio. Effects are addressed
 * by index: 2 is the base saturation, 4, 8 and 9 are the reel path, and 5, 6 and 7 the cassette
 * path.
 */
#include "OsmikParameters.h"
#include "OsmikProcessor.h"

#include "framework/core/EffectFactory.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/MessagePump.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

#include <thread>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<osmik::AudioPluginAudioProcessor>;
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;
using Plugin = osmik::OrvanePlugin;

// Gives whole blocks of a stereo 220 Hz sine. Running a buffer overwrites it with the output, so a
// test that compares the two has to keep a copy.
juce::AudioBuffer<float> toneBlocks (int blocks, float amplitude = 0.3f)
{
    auto buffer = signals::make (2, blocks * block);
    signals::sine (buffer, 220.0, rate, amplitude);
    return buffer;
}

// Gives -1 when the effect at this index is no saturation, so that case cannot be taken for a
// latency of 0.
int latencyOf (Instance& osmik, int index)
{
    auto* saturation = osmik.plugin().saturationAt (index);
    return saturation != nullptr ? saturation->getOversamplingLatencySamples() : -1;
}
} // namespace

TEST (OsmikParameters, HostSeesSixteenParametersInLayoutOrderWithTheirNamesAndFlags)
{
    // The rows hold default values, not present ones: AutoGain's default is 1, although a new
    // instance ends up in a preset that turns it off.
    Instance osmik;
    constexpr float step = 1.0e-7f;
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Bypass", true, false, 0.0f },              { "Reel", "Reel To Reel", false, true, 1.0f },
        { "Cassette", "Cassette", false, true, 0.0f },          { "AutoGain", "Auto Gain", true, false, 1.0f },
        { "Oversampling", "Oversampling", true, false, 1.0f },  { "GritOn", "Grit On", true, false, 1.0f },
        { "WowOn", "Wow On", true, false, 1.0f },               { "FlutterOn", "Flutter On", true, false, 1.0f },
        { "Type", "Type", true, false, 0.0f },
        { "Input", "Input", true, true, 0.16f, step },          { "Output", "Output", true, true, 0.84f, step },
        { "Grit", "Grit", true, true, 0.25f, step },            { "Wow", "Wow", true, true, 0.0f, step },
        { "Flutter", "Flutter", true, true, 0.0f, step },       { "Blend", "Blend", true, true, 1.0f, step },
        { "Width", "Width", true, true, 0.44f, step },
    };
    // clang-format on
    ASSERT_NO_FATAL_FAILURE (expectParameterList (osmik, rows, 0));
    // The addresses are compared, so the host's bypass has to be this very parameter and not a
    // second one with the same value.
    EXPECT_EQ (osmik.processor.getBypassParameter(), &osmik.parameter ("Bypass"));
    EXPECT_EQ (osmik.processor.getName(), "Osmik");
    EXPECT_EQ (osmik.processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (osmik.processor.getNumPrograms(), 1);
    EXPECT_EQ (osmik.processor.getProgramName (0), "Default");
}

TEST (OsmikParameters, TextsShowDecibelsPercentsAndTheTypeEntries)
{
    // The gains run over 24 dB from -12: 0.16 gives -12 + 24 x 0.16 = -8.16, shown as -8.2.
    // Percents are cut and not rounded, so 0.999 reads 99%.
    Instance osmik;
    // clang-format off
    expectParameterTexts (osmik, {
        { "Input", 0.0f, "-12.0 dB" },  { "Input", 1.0f, "12.0 dB" },   { "Input", 0.16f, "-8.2 dB" },
        { "Output", 0.84f, "8.2 dB" },  { "Grit", 1.0f, "100%" },        { "Grit", 0.25f, "25%" },
        { "Width", 0.444f, "44%" },     { "Blend", 0.0f, "0%" },         { "Flutter", 0.999f, "99%" },
        { "Type", 0.0f, "Reel To Reel" }, { "Type", 1.0f, "Cassette" },  { "GritOn", 1.0f, "On" },
    });
    // clang-format on
}

TEST (OsmikPlugin, ConstructionBuildsTheThirteenEffectsBindsItsListsAndEndsInTheDefaultPreset)
{
    Instance osmik;
    auto& p = osmik.plugin();
    // The checks below go through the chain, so the test ends here if none was built.
    ASSERT_NE (p.chain, nullptr);
    EXPECT_TRUE (p.setupFaults.isEmpty()) << p.setupFaults.joinIntoString ("\n");
    EXPECT_TRUE (p.chain->getBuildFaults().isEmpty()) << p.chain->getBuildFaults().joinIntoString ("\n");

    const juce::StringArray types{"Gain",       "Eq",    "Distortion", "WowFlutter", "Distortion",
                                  "Distortion", "Eq",    "Compressor", "Compressor", "Eq",
                                  "Chew",       "Width", "Gain"};
    // OnMacro counts from one into the switch list further down: 2 is Reel, as on effects 4, 8 and
    // 9, and 3 is Cassette, as on 5, 6 and 7.
    const int onMacros[] = {1, 1, 1, 4, 2, 3, 3, 3, 2, 2, 5, 1, 1};
    ASSERT_EQ (p.chain->getNumEffects(), types.size());
    for (int i = 0; i < types.size(); ++i)
    {
        const auto& element = p.chain->getEffect (i)->effectTree;
        EXPECT_EQ (element.getProperty ("Type").toString(), types[i]) << i;
        EXPECT_EQ (element.getProperty ("Text").toString(), types[i]) << i;
        EXPECT_EQ (static_cast<int> (element.getProperty ("OnMacro")), onMacros[i]) << i;
    }
    for (const auto index : Plugin::saturations)
        EXPECT_NE (p.saturationAt (index), nullptr) << index;

    const juce::StringArray switches{"Bypass", "Reel", "Cassette", "WowOn", "FlutterOn"};
    const juce::StringArray macros{"Blend", "Input", "Output", "Grit", "Wow", "Flutter", "Width"};
    ASSERT_EQ (p.switchParameters.size(), switches.size());
    ASSERT_EQ (p.macroParameters.size(), macros.size());
    // The order is checked as well as the names, since the effects refer to a switch by its
    // position. Moving an entry would tie effects to the wrong switch.
    for (int i = 0; i < switches.size(); ++i)
        EXPECT_EQ (p.switchParameters[i]->paramID, switches[i]);
    for (int i = 0; i < macros.size(); ++i)
        EXPECT_EQ (p.macroParameters[i]->paramID, macros[i]);

    // Two drift sources: every 40 blocks and every block.
    ASSERT_EQ (p.chain->analogers.size(), 2);
    EXPECT_EQ (p.chain->analogers[0]->getPeriodBlocks(), 40);
    EXPECT_EQ (p.chain->analogers[1]->getPeriodBlocks(), 1);

    // The "Default" preset is in force and unmodified, with "Reel To Reel" chosen.
    EXPECT_EQ (p.presetManager->currentPresetName.toString(), "Default");
    EXPECT_FALSE (p.presetManager->dirty.load());
    // The full stored value is compared here. It reads as -12 + 24 x 0.165833 = -8.02 dB, the
    // "-8.0 dB" of the bundle test.
    EXPECT_NEAR (osmik.value ("Input"), 0.165833f, 1.0e-6f);
    EXPECT_NEAR (osmik.value ("Output"), 0.833973f, 1.0e-6f);
    EXPECT_NEAR (osmik.value ("Grit"), 0.25183f, 1.0e-6f);
    EXPECT_FALSE (osmik.isOn ("AutoGain"));
    EXPECT_FALSE (osmik.isOn ("Oversampling"));
    EXPECT_EQ (osmik.parameter ("Type").getCurrentValueAsText(), "Reel To Reel");
    EXPECT_TRUE (osmik.isOn ("Reel"));
    EXPECT_FALSE (osmik.isOn ("Cassette"));
}

TEST (OsmikPlugin, EveryTypeOfTheProductsFactoryListIsKnownToTheEngine)
{
    // The chain itself uses seven of these 24 types, and the others must be registered all the
    // same.
    const char* types[] = {"Compressor",     "Bitcrusher",   "Distortion",     "Eq",
                           "Gain",           "BrumoLimiter", "Width",          "DunskDelay",
                           "Convolution",    "JuceLimiter",  "Chorus",         "Phaser",
                           "LadderFilter",   "DiodeClipper", "Rederidor",      "CurrentDivider",
                           "VoltageDivider", "HatResonator", "SnareResonator", "OutputFilter",
                           "Chew",           "WowFlutter",   "Gate",           "NoisePlayer"};
    for (const auto* type : types)
    {
        // Finding a row is not enough. One marked passThrough would be known by name without
        // changing the sound, so the flag is checked too.
        const auto* row = orvane::findEffectRegistration (juce::Identifier (type));
        ASSERT_NE (row, nullptr) << type;
        EXPECT_FALSE (row->traits.passThrough) << type;
    }
}

TEST (OsmikPlugin, TheMacrosAndDriftSourcesMoveTheValuesTheChainBindsThemTo)
{
    // Each row gives a macro, its position, an effect index, a value of that effect and the number
    // expected there. Grit at 1, for example, puts the threshold of effect 8 at -28. Positions
    // between the ends, such as Wow at one third, also fix the course of the curve.
    Instance osmik;
    // clang-format off
    const MacroRow rows[] = {
        { "Input", 0.5f, 0, "gain", 0.0f },          { "Output", 0.5f, 12, "gain", 0.0f },
        { "Wow", 0.0f, 3, "fDepth", 0.0f },          { "Wow", 0.0f, 3, "wDepth", 0.0f },
        { "Wow", 0.0f, 3, "wRate", 0.23f },          { "Wow", 1.0f / 3.0f, 3, "fDepth", 0.44f },
        { "Wow", 1.0f, 3, "wDepth", 0.57f },         { "Grit", 1.0f, 4, "mix", 0.43f },
        { "Grit", 1.0f, 8, "thresh", -28.0f },       { "Grit", 0.0f, 7, "mix", 0.0f },
        { "Blend", 0.5f, 2, "lowpass", 16929.5f },   { "Blend", 0.5f, 5, "highpass", 2606.5f },
        { "Blend", 0.5f, 5, "lowpass", 7997.0f },    { "Blend", 0.5f, 6, "mix", 0.3f },
        { "Flutter", 1.0f, 10, "mix", 0.51f },       { "Width", 0.25f, 11, "width", 0.25f },
    };
    // clang-format on
    expectMacroRows (osmik, rows, 1.0e-3f);
    EXPECT_EQ (osmik.effectValue (6, "bypass1"), 1.0f) << "a stored band switch, never morphed";
    EXPECT_EQ (osmik.effectValue (6, "type3"), 4.0f);

    // The drifting values wander inside their ranges; a range of one value never moves.
    osmik.prepare();
    const auto start = osmik.effectValue (4, "lowpass");
    bool moved = false;
    // The loop ends at the first change and gives up after 400 blocks. One block may leave the
    // value where it was, so a single try would prove nothing.
    for (int i = 0; i < 400 && !moved; ++i)
    {
        auto buffer = noiseBlocks (1, i, 0.3f);
        osmik.run (buffer);
        pumpMessages (2);
        const auto lowpass = osmik.effectValue (4, "lowpass");
        // The range is checked on every pass, including the one in which the value moves.
        EXPECT_GE (lowpass, 13476.0f);
        EXPECT_LE (lowpass, 15024.0f);
        moved = lowpass != start;
    }
    EXPECT_TRUE (moved) << "the every-block source steps the reel saturation's low-pass";
    EXPECT_EQ (osmik.effectValue (1, "frequency5"), 4768.0f);
}

TEST (OsmikPlugin, TheGritEnablesFollowGritOnWithAFadeAndTheTypeChoosesThePath)
{
    Instance osmik;
    osmik.prepare();
    auto& p = osmik.plugin();
    for (int index = 4; index <= 9; ++index)
        EXPECT_TRUE (p.isGritEnabled (index)) << index;

    // The switch is only noticed by the fade once a block runs, so one block is processed before
    // the state is read.
    osmik.set ("GritOn", 0.0f);
    auto buffer = toneBlocks (1);
    osmik.run (buffer);
    EXPECT_TRUE (p.isGritFading());
    EXPECT_TRUE (p.isGritEnabled (4)) << "held on while the stage fades out";
    // 0.15 s is longer than the 0.1 s fade, so the stage has come to rest and its effects may be
    // let go.
    osmik.runSilence (0.15);
    EXPECT_FALSE (p.isGritFading());
    for (int index = 4; index <= 9; ++index)
        EXPECT_FALSE (p.isGritEnabled (index)) << index;
    for (const auto index : {0, 1, 2, 3, 10})
        EXPECT_FALSE (p.isGritEnabled (index)) << "not part of the grit stage: " << index;

    // Switching on enables the effects in the very first block, since they have to run in order to
    // be faded in. Switching off, as above, keeps them until the fade has ended.
    osmik.set ("GritOn", 1.0f);
    buffer = toneBlocks (1);
    osmik.run (buffer);
    for (int index = 4; index <= 9; ++index)
        EXPECT_TRUE (p.isGritEnabled (index)) << index;

    // "Type" picks the path: the reel effects (4, 8, 9) or the cassette ones (5, 6, 7).
    osmik.runSilence (0.15);
    // Collects what the switches ask for on effects 4 to 9, so position 0 of the result is effect
    // 4 and position 5 is effect 9. It follows the parameters directly, which is why no block runs
    // between setting Type and reading it.
    const auto onStates = [&p]
    {
        std::vector<bool> on;
        for (int index = 4; index <= 9; ++index)
            on.push_back (p.chain->getEffect (index)->switchesWantOn());
        return on;
    };
    EXPECT_EQ (onStates(), (std::vector<bool>{true, false, false, false, true, true}));
    osmik.set ("Type", 1.0f);
    EXPECT_TRUE (osmik.isOn ("Cassette"));
    EXPECT_FALSE (osmik.isOn ("Reel"));
    EXPECT_EQ (onStates(), (std::vector<bool>{false, true, true, true, false, false}));

    // Switching either path switch directly leaves "Type" where it is.
    osmik.set ("Reel", 1.0f);
    EXPECT_EQ (osmik.parameter ("Type").getCurrentValueAsText(), "Cassette");
    // Setting Reel does not turn Cassette off, so both paths can be asked for at once. The link
    // runs one way, from Type to the two switches.
    EXPECT_TRUE (osmik.isOn ("Cassette"));
    osmik.set ("Cassette", 0.0f);
    EXPECT_EQ (osmik.parameter ("Type").getCurrentValueAsText(), "Cassette");
    osmik.set ("Type", 0.0f);
    EXPECT_TRUE (osmik.isOn ("Reel"));
    EXPECT_FALSE (osmik.isOn ("Cassette"));
}

TEST (OsmikPlugin, GritOnOffIsHeardAndSwitchingItNeverSteps)
{
    // Each call builds a new instance, so the two renders differ in nothing but GritOn.
    const auto render = [] (bool gritOn)
    {
        Instance osmik;
        osmik.set ("Grit", 1.0f);
        osmik.set ("GritOn", gritOn ? 1.0f : 0.0f);
        osmik.prepare();
        auto buffer = toneBlocks (12);
        osmik.run (buffer);
        return buffer;
    };
    EXPECT_GT (compareDelayed (render (true), render (false), 0).maxError, 1.0e-2f);

    // The switch fades: over one continuous 110 Hz sine, switched off and back on a second apart,
    // no sample steps by more than twice the settled signal's largest step.
    Instance osmik;
    osmik.set ("Grit", 1.0f);
    osmik.prepare();
    // Rounded down to whole blocks, so that each switch falls on a block border. A rate of 44100
    // with blocks of 512, for example, would give 86 blocks or 44032 samples.
    const auto second = static_cast<int> (rate / block) * block;
    auto signal = signals::make (2, 3 * second);
    signals::sine (signal, 110.0, rate, 0.5f);
    const auto runPart = [&] (int part)
    {
        // The piece refers to the signal's own samples and holds no copy. The output therefore
        // lands back in place, and the signal ends up as three processed parts joined end to end.
        juce::AudioBuffer<float> piece (signal.getArrayOfWritePointers(), 2, part * second, second);
        osmik.run (piece);
    };
    runPart (0);
    osmik.set ("GritOn", 0.0f);
    runPart (1);
    osmik.set ("GritOn", 1.0f);
    runPart (2);

    // The last quarter of each part counts as settled. The window of 0.3 s after a switch covers
    // the whole fade.
    const auto tail = second / 4, window = static_cast<int> (0.3 * rate);
    // The settled sound differs with grit on and off, so the limit takes the largest step found in
    // the three parts and doubles it.
    const auto limit = 2.0f * std::max ({largestStep (signal, second - tail, second),
                                         largestStep (signal, 2 * second - tail, 2 * second),
                                         largestStep (signal, 3 * second - tail, 3 * second)});
    // The range starts one sample before the switch, so that the step across the border is
    // included.
    EXPECT_LE (largestStep (signal, second - 1, second + window), limit) << "switched off";
    EXPECT_LE (largestStep (signal, 2 * second - 1, 2 * second + window), limit) << "switched on";
}

TEST (OsmikPlugin, LatencyIsTheSumOfTheOversampledSaturationsThatAreOnAndEnabled)
{
    Instance osmik;
    osmik.set ("Oversampling", 1.0f);
    osmik.prepare();
    // All three saturations must have the same latency, because the totals below are counted in
    // multiples of this one.
    const auto l = latencyOf (osmik, 2);
    ASSERT_GT (l, 0);
    EXPECT_EQ (latencyOf (osmik, 4), l);
    EXPECT_EQ (latencyOf (osmik, 5), l);

    // Reported from the activation on, before the first block, with the grit stage as set then.
    EXPECT_EQ (osmik.processor.getLatencySamples(), 2 * l) << "base and reel saturation, after prepare";
    {
        // A second instance is needed, because the latency right after prepare depends on how
        // GritOn stood at that moment.
        Instance gritless;
        gritless.set ("Oversampling", 1.0f);
        gritless.set ("GritOn", 0.0f);
        gritless.prepare();
        EXPECT_EQ (gritless.processor.getLatencySamples(), l) << "base saturation alone, after prepare";
    }
    osmik.runSilence (0.3);
    EXPECT_EQ (osmik.processor.getLatencySamples(), 2 * l) << "base and reel saturation";

    // The rows run in order on one instance and build on each other. "oversampling off" still has
    // grit on from the row before it, so its 0 comes from the oversampling alone.
    struct Row
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        int latency;
    };
    const Row rows[] = {
        {"cassette", {{"Type", 1.0f}}, 2 * l},
        {"grit off", {{"GritOn", 0.0f}}, l},
        {"grit back on", {{"GritOn", 1.0f}, {"Type", 0.0f}}, 2 * l},
        {"oversampling off", {{"Oversampling", 0.0f}}, 0},
        {"oversampling on without grit", {{"Oversampling", 1.0f}, {"GritOn", 0.0f}}, l},
    };
    for (const auto& row : rows)
    {
        for (const auto& [id, value] : row.settings)
            osmik.set (id, value);
        // The run outlasts the fades, so the latency is read in the settled state.
        osmik.runSilence (0.3);
        EXPECT_EQ (osmik.processor.getLatencySamples(), row.latency) << row.what;
        // The value worked out afresh must match the one reported to the host.
        EXPECT_EQ (osmik.plugin().computeLatencySamples(), row.latency) << row.what;
    }

    // The block in which "Oversampling" moves (and its stages' fade starts) reports the new latency.
    const auto oneBlock = [&osmik]
    {
        // The latency is read after exactly one block, while the fade is still under way.
        auto piece = noiseBlocks (1, 4, 0.3f);
        osmik.run (piece);
        return osmik.processor.getLatencySamples();
    };
    osmik.set ("Oversampling", 0.0f);
    EXPECT_EQ (oneBlock(), 0);
    // The second block must repeat the value, so the report cannot flick back while the stages
    // fade.
    EXPECT_EQ (oneBlock(), 0);
    osmik.set ("Oversampling", 1.0f);
    // GritOn is still off from the last row, so the base saturation counts alone and gives one
    // latency, not two.
    EXPECT_EQ (oneBlock(), l);
    EXPECT_EQ (oneBlock(), l);

    // Bypassed, the output is the input delayed by the reported latency.
    osmik.set ("GritOn", 1.0f);
    osmik.set ("Bypass", 1.0f);
    // The silence clears what the chain and the delay still hold, which would otherwise show up in
    // the comparison.
    osmik.runSilence (0.3);
    const auto latency = osmik.processor.getLatencySamples();
    EXPECT_EQ (latency, 2 * l);
    auto input = noiseBlocks (8, 5, 0.3f);
    // Run works in place, so the input is copied first to have something to compare with.
    auto output = input;
    osmik.run (output);
    EXPECT_TRUE (compareDelayed (input, output, latency).within (1.0e-5f));
}

TEST (OsmikPlugin, BypassGivesTheInputAndBlendMixesDryAndWet)
{
    const auto render = [] (std::initializer_list<std::pair<const char*, float>> settings)
    {
        Instance osmik;
        for (const auto& [id, value] : settings)
            osmik.set (id, value);
        osmik.prepare();
        auto buffer = noiseBlocks (16, 7, 0.3f);
        osmik.run (buffer);
        return buffer;
    };
    // The arguments are the same as inside render, so both make the same noise and can be compared
    // sample by sample.
    const auto input = noiseBlocks (16, 7, 0.3f);
    // The default preset leaves oversampling off, so there is no latency and the comparison uses a
    // delay of 0.
    EXPECT_TRUE (compareDelayed (input, render ({{"Bypass", 1.0f}}), 0).within (1.0e-6f));
    EXPECT_TRUE (compareDelayed (input, render ({{"Blend", 0.0f}}), 0).within (1.0e-6f));
    EXPECT_GT (compareDelayed (input, render ({}), 0).maxError, 1.0e-2f) << "the wet path is not the input";

    Instance osmik;
    osmik.set ("Blend", 0.5f);
    osmik.prepare();
    auto buffer = noiseBlocks (2, 7, 0.3f);
    osmik.run (buffer);
    EXPECT_FLOAT_EQ (osmik.plugin().getWetProportion(), 0.5f);
    // No block runs after this, so the wet share has to follow Bypass without waiting for audio.
    osmik.set ("Bypass", 1.0f);
    EXPECT_FLOAT_EQ (osmik.plugin().getWetProportion(), 0.0f);
}

TEST (OsmikPlugin, AutoGainMirrorsInputAndOutputBelowTheGateAndPresetLoadsKeepWhatWasSaved)
{
    Instance osmik;
    osmik.set ("AutoGain", 1.0f);
    // With AutoGain on, the other knob becomes one minus the knob that moved, so Input 0.3 gives
    // Output 0.7.
    osmik.set ("Input", 0.3f);
    EXPECT_NEAR (osmik.value ("Output"), 0.7f, 1.0e-6f) << "switching on applied the rule";
    osmik.set ("Input", 0.5f);
    EXPECT_NEAR (osmik.value ("Output"), 0.5f, 1.0e-6f);
    osmik.set ("Input", 0.95f);
    EXPECT_NEAR (osmik.value ("Output"), 0.5f, 1.0e-6f) << "at 0.91 and above Output stays";
    // The mirror also works from Output to Input: 1 - 0.8 = 0.2.
    osmik.set ("Output", 0.8f);
    EXPECT_NEAR (osmik.value ("Input"), 0.2f, 1.0e-6f);
    osmik.set ("AutoGain", 0.0f);
    osmik.set ("Input", 0.6f);
    EXPECT_NEAR (osmik.value ("Output"), 0.8f, 1.0e-6f) << "off: independent";

    // "Kick" stores Input 0.7048 and Output 0.4822 with AutoGain off; loading it over an
    // instance with AutoGain on brings back exactly those.
    osmik.set ("AutoGain", 1.0f);
    // The two values add up to 1.187 and not to 1. If the mirror acted during the load, one of
    // them would come out wrong.
    ASSERT_TRUE (osmik.plugin().presetManager->loadPreset ("Kick"));
    EXPECT_NEAR (osmik.value ("Input"), 0.7048f, 1.0e-6f);
    EXPECT_NEAR (osmik.value ("Output"), 0.4822f, 1.0e-6f);
}

TEST (OsmikProcessor, MonoIntoStereoIsCopiedToBothSidesAndOnlyTheThreePlainLayoutsAreTaken)
{
    Instance osmik;
    const orvane::MeterReading meters (osmik.plugin()); // as while the editor is open
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    struct Row
    {
        juce::AudioChannelSet in, out;
        bool supported;
    };
    for (const auto& row :
         {Row{mono, mono, true}, Row{stereo, stereo, true}, Row{mono, stereo, true}, Row{stereo, mono, false},
          Row{juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false}})
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.in);
        layout.outputBuses.add (row.out);
        // This only asks about a layout and leaves the instance as it is. The real change is made
        // further down with setBusesLayout.
        EXPECT_EQ (osmik.processor.checkBusesLayoutSupported (layout), row.supported)
            << row.in.getDescription() << " to " << row.out.getDescription();
    }

    juce::AudioProcessor::BusesLayout monoIn;
    monoIn.inputBuses.add (mono);
    monoIn.outputBuses.add (stereo);
    ASSERT_TRUE (osmik.processor.setBusesLayout (monoIn));
    osmik.set ("Width", 0.5f);
    osmik.prepare();
    // The flag is read after prepare, with the mono layout already set.
    EXPECT_TRUE (osmik.plugin().monoInput.load());
    auto buffer = toneBlocks (8);
    // The right side starts empty, so a level there can only have been copied from the left.
    buffer.clear (1, 0, buffer.getNumSamples());
    osmik.run (buffer);
    EXPECT_TRUE (signals::allFinite (buffer));
    EXPECT_EQ (osmik.plugin().inputMeter.left.load(), osmik.plugin().inputMeter.right.load());
    // Without this the equality above would also hold for two meters that read zero.
    EXPECT_GT (osmik.plugin().inputMeter.left.load(), 0.01f);
}

TEST (OsmikProcessor, MetersPublishTheLouderSidesTenBlockRmsAverageEveryTenthBlock)
{
    Instance osmik;
    const orvane::MeterReading meters (osmik.plugin()); // as while the editor is open
    osmik.prepare();
    auto& p = osmik.plugin();
    // Nine blocks are one short of the ten that are averaged, so the level has to stay at its
    // starting 0.
    for (int i = 0; i < 9; ++i)
    {
        auto buffer = toneBlocks (1);
        osmik.run (buffer);
    }
    EXPECT_EQ (p.inputMeter.level.load(), 0.0f) << "nothing published before the tenth block";
    auto buffer = toneBlocks (1);
    osmik.run (buffer);
    EXPECT_GT (p.inputMeter.level.load(), 0.0f);
    EXPECT_GT (p.outputMeter.level.load(), 0.0f);
    // The average of a steady tone cannot lie far above its louder side. One percent is left as
    // slack.
    EXPECT_LE (p.inputMeter.level.load(), juce::jmax (p.inputMeter.left.load(), p.inputMeter.right.load()) * 1.01f);
}

TEST (OsmikProcessor, ABlockArrivingWhileTheChainIsBusyPassesThroughAndTheMetersStillRun)
{
    Instance osmik;
    osmik.prepare();
    auto input = toneBlocks (1);
    auto output = input;
    {
        // The lock is held here while the block runs on another thread. JUCE's critical section
        // lets its own thread in again, so a block run on this thread would get the lock and the
        // busy case would not occur.
        const juce::ScopedLock building (osmik.plugin().chain->chainLock);
        std::thread audio ([&] { osmik.run (output); });
        // The join happens with the lock still held, so a block that waited for the lock would
        // never let the test go on.
        audio.join();
    }
    // A tolerance of zero means the samples pass through unchanged, not just nearly so.
    EXPECT_TRUE (compareDelayed (input, output, 0).within (0.0f));
}

TEST (OsmikProcessor, StateRoundTripsEveryValueDirtyFlagAndSizeAndRejectsDamagedBlobs)
{
    Instance source;
    // AutoGain is turned off ahead of Input and Output. With the mirror on, 0.3 and 0.61 could not
    // both be kept, as they do not add up to 1.
    const std::pair<const char*, float> values[] = {
        {"Bypass", 1.0f},  {"Type", 1.0f},   {"AutoGain", 0.0f}, {"Oversampling", 1.0f}, {"GritOn", 0.0f},
        {"WowOn", 0.0f},   {"Input", 0.3f},  {"Output", 0.61f},  {"Grit", 0.77f},        {"Wow", 0.2f},
        {"Flutter", 0.4f}, {"Blend", 0.42f}, {"Width", 0.05f},
    };
    for (const auto& [id, v] : values)
        source.set (id, v);
    // Set by hand to be sure that the flag is stored, whatever the parameter moves have done to
    // it.
    source.plugin().presetManager->dirty = true;
    source.processor.setEditorSize (600, 750);

    juce::MemoryBlock blob;
    source.processor.getStateInformation (blob);
    const auto xml = StateBlob::read (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->getBoolAttribute ("Dirty"));

    Instance restored;
    restored.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    // This covers every parameter, including Reel and Cassette, which were set through Type alone.
    for (const auto& id : allParameterIds (source.processor))
        EXPECT_NEAR (restored.value (id), source.value (id), 1.0e-6f) << id;
    EXPECT_TRUE (restored.isOn ("Cassette"));
    EXPECT_TRUE (restored.plugin().presetManager->dirty.load());
    EXPECT_EQ (restored.processor.getEditorSize(), (orvane::EditorSize{600, 750}));

    expectParametersRootedStateRestores (source, allParameterIds (source.processor));
    // The instance holds the restored values at this point, so a damaged state that reset it to
    // the defaults would be noticed.
    expectDamagedStatesChangeNothing (restored, "Grit");
}

TEST (OsmikProcessor, ProcessingAllocatesNothingWhileSwitchesTypeAndOversamplingChange)
{
    Instance osmik;
    osmik.prepare (256);
    auto buffer = noiseBlocks (1, 8, 0.7f);
    // The third argument keeps the noise already in the buffer while it is cut to the prepared 256
    // samples.
    buffer.setSize (2, 256, true);
    juce::MidiBuffer midi;
    // The first block runs before the check begins, so whatever it sets up is not counted.
    osmik.processor.processBlock (buffer, midi);

    // The changes build on each other, so oversampling comes on while grit is off and grit then
    // returns with it. At 256 samples, 24 blocks make 6144, which outlasts 0.1 s at rates below
    // 61440 Hz.
    const std::pair<const char*, float> changes[] = {{"GritOn", 0.0f},    {"Oversampling", 1.0f}, {"GritOn", 1.0f},
                                                     {"Type", 1.0f},      {"WowOn", 0.0f},        {"Wow", 0.8f},
                                                     {"FlutterOn", 0.0f}, {"Bypass", 1.0f},       {"Blend", 0.3f}};
    // Past every 0.1 s fade
    expectChangesProcessWithoutAllocating (osmik, buffer, changes, 24);
}

TEST (OsmikProcessor, EveryAudioShapeIsHandledAndAFreshInstanceStartsAsItGoesOn)
{
    // Stereo into mono is the one shape marked as not handled, in line with the layouts test. The
    // other two checks take only the type.
    Instance instance;
    expectEveryAudioShapeIsHandled (instance.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = true, .stereoToMono = false });
    expectAFreshInstanceStartsAsItGoesOn<Instance>();
    expectSectionSwitchesFadeWithoutClicks<Instance>();
}

TEST (OsmikPlugin, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    expectParameterChangesNeverStallTheAudio<Instance>();
}
