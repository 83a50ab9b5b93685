/*
 * Tests the processor from its parameter list and effect chain to its audio, saved state and
 * embedded resources. Most tests follow one path: build an instance, set parameters, prepare, run
 * silence or a sine through it, then read levels, meters or latency. The chain positions, switch
 * order and morph points pinned by the construction and macro tests explain the numbers used in
 * the latency and level tests. Comparisons between settings use a fresh instance for each one, so
 * no filter or fade state carries over.
 */
#include "DrovilBinaryData.h"
#include "DrovilParameters.h"
#include "DrovilProcessor.h"

#include "framework/core/ResourceIndex.h"
#include "framework/effects/dynamics/MorphCompSC.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "framework/effects/stereo/MidSideEncoderBase.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<drovil::AudioPluginAudioProcessor>;
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;

// Makes a stereo sine whose length is a whole number of processing blocks, so a run over it ends
// on a block boundary.
juce::AudioBuffer<float> sineBlocks (int blocks, float amplitude, double frequency = 1000.0)
{
    auto buffer = signals::make (2, blocks * block);
    signals::sine (buffer, frequency, rate, amplitude);
    return buffer;
}

/** The RMS of channel 0 over the last quarter of the buffer (after fades and ramps settle). */
float tailRms (const juce::AudioBuffer<float>& buffer)
{
    // With 40 blocks the tail is the last 10, so whatever happens in the first 30 does not count
    // towards the level.
    const auto start = buffer.getNumSamples() * 3 / 4;
    juce::AudioBuffer<float> tail (buffer.getNumChannels(), buffer.getNumSamples() - start);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        tail.copyFrom (c, 0, buffer, c, start, tail.getNumSamples());
    return signals::rms (tail, 0);
}

// Converts an amplitude ratio, not a power ratio: 0.5 gives about -6 dB. The ratio must be above
// zero for a finite result, which is why the output level test asserts its reference level before
// dividing by it.
float decibels (float ratio)
{
    return 20.0f * std::log10 (ratio);
}
} // namespace

// Pins the parameter order as well as names, flags, defaults and steps. A parameter added, moved
// or renamed in the layout has to be changed in this table too. The fatal-failure wrapper stops
// the test when the helper's own assertion fails, since such an assertion only returns from the
// helper.
TEST (DrovilParameters, HostSeesTwentyThreeParametersInLayoutOrderWithTheirNamesAndFlags)
{
    Instance drovil;
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Bypass", true, false, 0.0f },             { "AutoGain", "AutoGain", true, false, 0.0f },
        { "Gravity", "Gravity", false, true, 1.0f },           { "Glue", "Glue", false, true, 1.0f },
        { "Oversampling", "Oversampling", true, false, 0.0f }, { "CompOn", "Compressor", true, false, 1.0f },
        { "AnimalOn", "Wild", true, false, 0.0f },             { "ClipOn", "Clipper", true, false, 1.0f },
        { "SaturationOn", "Saturation", true, false, 0.0f },   { "MidSideOn", "MS Matrix", true, false, 0.0f },
        { "VuScale", "Zoom VU", false, false, 1.0f },          { "DrovilType", "Style", true, false, 1.0f },
        { "Blend", "Blend", true, true, 1.0f, 0.01f },         { "Input", "Input", true, true, 0.415f, 0.001f },
        { "Output", "Output", true, true, 1.0f, 0.001f },      { "SCF", "SCF", true, true, 0.0f, 0.001f },
        { "MSMatrix", "Mid Side", true, true, 0.53f, 0.01f },  { "Thresh", "Thresh", true, true, 0.37f, 0.01f },
        { "Attack", "Attack", true, true, 0.74f, 0.01f },      { "Ratio", "Ratio", true, true, 0.12f, 0.01f },
        { "Release", "Release", true, true, 0.16f, 0.01f },    { "TapeTube", "TapeTube", true, true, 0.5f, 0.01f },
        { "GrValue", "GrValue", false, false, 1.0f, 0.1f },
    };
    // clang-format on
    ASSERT_NO_FATAL_FAILURE (expectParameterList (drovil, rows, 1));

    // The cast to a reference throws if the parameter is of another type, which fails the test.
    // The order of the choices matters: position 0 is Glue and 1 is Gravity, and the other tests
    // and the presets set the style by these numbers.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (drovil.parameter ("DrovilType")).choices,
               (juce::StringArray{"Glue", "Gravity"}));
    auto& meter = drovil.parameter ("GrValue");
    EXPECT_EQ (meter.getCategory(), juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
    EXPECT_EQ (static_cast<int> (meter.getCategory()), 0x20002);
    EXPECT_FLOAT_EQ (meter.getNormalisableRange().start, -60.0f);
    // Compares addresses: the host must be given the very parameter object that the state holds,
    // not another one with the same name.
    EXPECT_EQ (drovil.processor.getBypassParameter(), &drovil.parameter ("Bypass"));
}

// The expected texts follow from linear ranges cut at the decimal point. Attack runs from 26 to
// 395 ms, so 0.5 is 210.5 and reads 210, and 0.999 is 394.63 and reads 394.
TEST (DrovilParameters, TextsFollowTheirFormulasAndCutWholeNumbersAtThePoint)
{
    Instance drovil;
    // clang-format off
    expectParameterTexts (drovil, {
        { "Attack", 1.0f, "395 ms" },   { "Attack", 0.0f, "26 ms" },    { "Attack", 0.5f, "210 ms" },
        { "Release", 1.0f, "183 ms" },  { "Release", 0.5f, "95 ms" },   { "SCF", 1.0f, "150 Hz" },
        { "SCF", 0.5f, "90 Hz" },       { "Ratio", 1.0f, "8.0" },       { "Ratio", 0.0f, "1.2" },
        { "Ratio", 0.5f, "4.6" },       { "Blend", 0.5f, "50%" },       { "MSMatrix", 0.53f, "53%" },
        { "Input", 0.5f, "0.0 dB" },    { "Input", 0.0f, "-12.0 dB" },
        { "Output", 0.5f, "-6.0 dB" },  { "Thresh", 0.5f, "-11.5 dB" }, { "Thresh", 0.0f, "-23.0 dB" },
        { "TapeTube", 0.3f, "30%" },    { "DrovilType", 0.0f, "Glue" },  { "DrovilType", 1.0f, "Gravity" },
    });
    // clang-format on

    // The texts cut at the point: a host showing an unsnapped value never rounds it up.
    EXPECT_EQ (drovil::Parameters::percentText (0.999f), "99%");
    EXPECT_EQ (drovil::Parameters::percentText (0.9999999f), "100%") << "six digits already read 100";
    EXPECT_EQ (drovil::Parameters::attackMsText (0.999f), "394 ms");
}

// Fixes the structure that other tests address by number, such as effect 4 for the compressor and
// effect 12 for the output trim. Inserting or moving an effect shifts these positions and breaks
// those tests as well.
TEST (DrovilPlugin, ConstructionBuildsTheThirteenEffectChainAndEndsInTheDefaultPreset)
{
    Instance drovil;
    auto& p = drovil.plugin();
    ASSERT_NE (p.chain, nullptr);
    EXPECT_TRUE (p.setupFaults.isEmpty()) << p.setupFaults.joinIntoString ("\n");
    EXPECT_TRUE (p.chain->getBuildFaults().isEmpty()) << p.chain->getBuildFaults().joinIntoString ("\n");

    // Type and on-switch of every effect, in document order.
    const std::pair<const char*, int> effects[]{
        {"Gain", 1},       {"MSEncoder", 2}, {"Distortion", 1}, {"Distortion", 4}, {"CompressorSC", 5},
        {"Eq", 3},         {"Distortion", 8}, {"Distortion", 8}, {"LowShelf", 6},  {"Compressor", 6},
        {"MSDecoder", 2},  {"HardClipper", 7}, {"Gain", 1}};
    ASSERT_EQ (p.chain->getNumEffects(), 13);
    for (int i = 0; i < 13; ++i)
    {
        const auto& tree = p.chain->getEffect (i)->effectTree;
        EXPECT_EQ (tree.getProperty ("Type").toString(), effects[i].first) << i;
        EXPECT_EQ (static_cast<int> (tree.getProperty ("OnMacro")), effects[i].second) << i;
    }
    EXPECT_EQ (p.compressorEffect, dynamic_cast<orvane::MorphCompSC*> (p.chain->getEffect (4)));
    for (const auto index : {2, 3, 6, 7})
        EXPECT_NE (dynamic_cast<orvane::MorphDistortionWithOS*> (p.chain->getEffect (index)), nullptr) << index;

    const juce::StringArray switches{"Bypass", "MidSideOn", "Gravity", "Glue",
                                     "CompOn", "AnimalOn",  "ClipOn",  "SaturationOn"};
    const juce::StringArray macros{"Blend", "Input", "Output", "SCF", "MSMatrix",
                                   "Thresh", "Attack", "Ratio", "Release", "TapeTube"};
    ASSERT_EQ (p.switchParameters.size(), switches.size());
    ASSERT_EQ (p.macroParameters.size(), macros.size());
    for (int i = 0; i < switches.size(); ++i)
        EXPECT_EQ (p.switchParameters[i]->paramID, switches[i]);
    for (int i = 0; i < macros.size(); ++i)
        EXPECT_EQ (p.macroParameters[i]->paramID, macros[i]);

    // The two style stages each sit at the head of a switch's first branch: effect 3 is the
    // distortion under the Glue switch, effect 5 the equaliser under the Gravity switch.
    ASSERT_EQ (p.chain->effectSwitches.size(), 2);
    EXPECT_EQ (p.chain->effectSwitches[0]->branches[0].front(), p.chain->getEffect (3));
    EXPECT_EQ (p.chain->effectSwitches[1]->branches[0].front(), p.chain->getEffect (5));

    EXPECT_EQ (drovil.processor.getName(), "Drovil");
    EXPECT_EQ (drovil.processor.getLatencySamples(), 0);
    EXPECT_EQ (p.presetManager->currentPresetName.toString(), "Default");
    // The constructor ends with a preset loaded, and that load must not leave the preset marked as
    // modified.
    EXPECT_FALSE (p.presetManager->dirty.load());
    EXPECT_EQ (p.settings->getPresetFolder().getFileName(), "Drovil");
    EXPECT_EQ (drovil.processor.getEditorSize(), (orvane::EditorSize{1200, 570}));
    EXPECT_EQ (juce::Colour (p.outputScope.colour.load()), juce::Colour (0xFF6F6F6F));
    EXPECT_EQ (juce::Colour (p.grScope.colour.load()), juce::Colours::white);
}

// Moves one macro at a time and reads the value that arrives in the effect. These are effect
// values, not display texts: Input at 0.5 reads 0.0 dB on screen and sets the gain to 3 dB.
TEST (DrovilPlugin, MacrosDriveTheChainBetweenTheirMorphPoints)
{
    Instance drovil;
    struct Row
    {
        const char* macro;
        int effect;
        const char* parameter;
        float atZero, atHalf, atOne;
    };
    // clang-format off
    const Row rows[]{
        { "Input", 0, "gain", -12.0f, 3.0f, 18.0f },        { "Thresh", 4, "thresh", -23.0f, -11.5f, 0.0f },
        { "Attack", 4, "attack", 26.0f, 210.5f, 395.0f },   { "Release", 4, "release", 7.0f, 95.0f, 183.0f },
        { "Ratio", 4, "ratio", 1.2f, 4.6f, 8.0f },          { "SCF", 4, "frequency", 30.0f, 90.0f, 150.0f },
        { "Output", 12, "gain", -12.0f, -3.0f, 0.0f },      { "Blend", 7, "lowpass", 8949.0f, 8772.5f, 8596.0f },
        { "TapeTube", 7, "inGain", 7.96f, 10.735f, 13.51f },
    };
    // clang-format on
    for (const auto& row : rows)
        for (const auto& [value, expected] : {std::pair{0.0f, row.atZero}, {0.5f, row.atHalf}, {1.0f, row.atOne}})
        {
            drovil.set (row.macro, value);
            // The tolerance grows with the value and has a floor: about 9 for the 8949 lowpass,
            // and 0.001 where the expected value is 0.
            EXPECT_NEAR (drovil.effectValue (row.effect, row.parameter), expected, 1.0e-3f * std::abs (expected) + 1.0e-3f)
                << row.macro << " at " << value;
        }
    // Tells piecewise morphing from a straight line between the ends: halfway from -12 to -3 is
    // -7.5, while a straight line from -12 to 0 would give -9.
    drovil.set ("Output", 0.25f);
    EXPECT_NEAR (drovil.effectValue (12, "gain"), -7.5f, 1.0e-3f) << "linear between the first two points";
    EXPECT_FLOAT_EQ (drovil.effectValue (5, "bypass1"), 1.0f) << "bypass values are never morphed";
    EXPECT_FLOAT_EQ (drovil.effectValue (5, "bypass6"), 1.0f);
}

TEST (DrovilPlugin, LatencyCountsTheOversampledStagesThatRun)
{
    Instance drovil;
    drovil.prepare();
    // The latency of one oversampled stage. It must be above zero, or every product with the stage
    // count would be zero and the rows could not be told apart.
    const auto stage = drovil.plugin().oversamplingLatency;
    ASSERT_GT (stage, 0);

    // "Glue" and "Gravity" as a user preset or a host's generic editor may store them: the Glue
    // stage with its switch off does not run, so its latency is not counted.
    struct Row
    {
        bool oversampling;
        int style;
        bool saturation, glue, gravity;
        int stages;
    };
    // With oversampling on, the count is 1 for the first distortion, plus 2 for the saturation
    // pair, plus 1 for the Glue stage when the style is 0 and its switch is on. Style 0 with
    // saturation and Glue gives 1 + 2 + 1 = 4. The Gravity switch adds nothing, as its stage is an
    // equaliser, and without oversampling the count is 0.
    const Row rows[]{{true, 0, false, true, true, 2},   {true, 1, false, true, true, 1},
                     {true, 0, true, true, true, 4},    {true, 1, true, true, true, 3},
                     {false, 0, false, true, true, 0},  {false, 1, false, true, true, 0},
                     {false, 0, true, true, true, 0},   {false, 1, true, true, true, 0},
                     {true, 0, false, false, true, 1},  {true, 0, true, false, true, 3},
                     {true, 0, false, false, false, 1}, {true, 0, false, true, false, 2},
                     {true, 1, false, false, false, 1}, {true, 1, true, true, false, 3}};
    for (const auto& row : rows)
    {
        // Every row sets all five parameters, so the rows can share one instance and stand in any
        // order.
        drovil.set ("Oversampling", row.oversampling ? 1.0f : 0.0f);
        drovil.set ("DrovilType", static_cast<float> (row.style));
        drovil.set ("SaturationOn", row.saturation ? 1.0f : 0.0f);
        drovil.set ("Glue", row.glue ? 1.0f : 0.0f);
        drovil.set ("Gravity", row.gravity ? 1.0f : 0.0f);
        auto buffer = signals::make (2, block);
        drovil.run (buffer);
        const auto label = testing::Message() << row.oversampling << " style " << row.style << " saturation "
                                              << row.saturation << " glue " << row.glue << " gravity " << row.gravity;
        EXPECT_EQ (drovil.processor.getLatencySamples(), row.stages * stage) << label;
        // The mid-side encoder must hold the same total as the one reported to the host; a change
        // to one without the other fails here.
        auto* encoder = dynamic_cast<orvane::MidSideEncoderBase*> (drovil.plugin().chain->getEffect (1));
        ASSERT_NE (encoder, nullptr);
        EXPECT_EQ (encoder->compensationLatency.load(), row.stages * stage) << label;
    }
}

TEST (DrovilPlugin, WithTheGlueStageOffTheDryPathStaysInLineWithTheWetPath)
{
    // Glue style with "Glue" stored off and the drives clean: at Blend 0.5 a quiet sine comes out
    // as the sum of two aligned copies, not as a comb of copies a stage's latency apart.
    const auto levelAt = [] (float blend)
    {
        // A new instance for each blend, with silence run first so that fades started by the
        // settings are over before the tone begins.
        Instance drovil;
        drovil.set ("Oversampling", 1.0f);
        drovil.set ("DrovilType", 0.0f);
        drovil.set ("Glue", 0.0f);
        drovil.set ("SaturationOn", 0.0f);
        drovil.set ("Blend", blend);
        drovil.prepare();
        drovil.runSilence (0.3);
        auto buffer = sineBlocks (40, 0.05f, 8000.0);
        drovil.run (buffer);
        return tailRms (buffer);
    };
    const auto wet = levelAt (1.0f), dry = levelAt (0.0f), half = levelAt (0.5f);
    ASSERT_GT (wet, 0.0f);
    // At 8 kHz a period lasts 0.125 ms, so a shift of only 0.0625 ms between equal copies would
    // cancel them. With wet and dry both at 0.035 the limit is 0.028, which leaves a fifth for
    // small phase differences.
    ASSERT_GT (dry, 0.0f);
    // Aligned halves give the mean of the two levels; copies out of line cancel at 8 kHz.
    EXPECT_GT (half, 0.8f * 0.5f * (wet + dry)) << "wet " << wet << " dry " << dry << " half " << half;
}

TEST (DrovilPlugin, BypassGivesTheDryInputDelayedByTheReportedLatency)
{
    for (const auto oversampling : {0.0f, 1.0f})
    {
        Instance drovil;
        drovil.set ("Oversampling", oversampling);
        drovil.set ("SaturationOn", 1.0f);
        drovil.prepare();
        // Bypass is switched on after prepare, and the silence lets the change settle, so the
        // comparison below sees steady bypass and not the transition into it.
        drovil.set ("Bypass", 1.0f);
        drovil.runSilence (0.1);

        auto input = sineBlocks (8, 0.5f, 440.0);
        // A copy, because run overwrites the buffer it is given and the untouched input is needed
        // for the comparison.
        auto output = input;
        drovil.run (output);
        const auto latency = drovil.processor.getLatencySamples();
        EXPECT_TRUE (compareDelayed (input, output, latency).within (1.0e-5f)) << "oversampling " << oversampling;
    }
}

// Follows the meter on one instance from silence through rising levels and then with the
// compressor off, so the order of the steps matters: each reading starts from the state the step
// before left.
TEST (DrovilPlugin, GainReductionReadsZeroWithoutCompressionAndRisesWithLevel)
{
    Instance drovil;
    drovil.prepare();
    drovil.runSilence (0.2);
    EXPECT_FLOAT_EQ (drovil.value ("GrValue"), 0.0f) << "silence";
    EXPECT_FLOAT_EQ (drovil.plugin().grLeftDb.load(), 0.0f);

    auto levelFor = [&] (float amplitude)
    {
        auto buffer = sineBlocks (40, amplitude);
        drovil.run (buffer);
        return drovil.value ("GrValue");
    };
    // The default threshold of 0.37 lies at about -14.5 dB. An amplitude of 0.05 is about -26 dB
    // and stays below it; 0.75 is about -2.5 dB and lies above.
    const auto quiet = levelFor (0.05f), medium = levelFor (0.75f), loud = levelFor (1.0f);
    EXPECT_FLOAT_EQ (quiet, 0.0f) << "below the threshold";
    EXPECT_GT (medium, quiet);
    EXPECT_GT (loud, medium);
    EXPECT_GT (loud, 0.05f);
    EXPECT_LT (drovil.plugin().grLeftDb.load(), 0.0f);
    EXPECT_FLOAT_EQ (drovil.plugin().grSpareDb.load(), 0.0f);
    EXPECT_FALSE (drovil.plugin().presetManager->dirty.load()) << "the meter never marks the preset modified";
    {
        juce::MemoryBlock blob;
        // The state is taken while the meter still shows the loud tone, so a stored 0 proves that
        // the reading is left out. The fallback of -1 makes a missing attribute fail instead of
        // passing as 0.
        drovil.processor.getStateInformation (blob);
        const auto xml = StateBlob::read (blob);
        ASSERT_NE (xml, nullptr);
        const auto* meter = xml->getChildByAttribute ("id", "GrValue");
        ASSERT_NE (meter, nullptr);
        EXPECT_DOUBLE_EQ (meter->getDoubleAttribute ("value", -1.0), 0.0) << "the state carries no reading";
    }

    drovil.set ("CompOn", 0.0f);
    // The returned level is not needed; the call runs 40 blocks at a level that would compress,
    // which gives the meter time to fall back.
    levelFor (0.9f);
    EXPECT_FLOAT_EQ (drovil.value ("GrValue"), 0.0f) << "the compressor switched off";
    EXPECT_FLOAT_EQ (drovil.plugin().grLeftDb.load(), 0.0f);
}

TEST (DrovilPlugin, GainReductionWithoutACompressorIsZero)
{
    Instance drovil;
    drovil.prepare();
    // Cleared after prepare, so the blocks that follow have no compressor to read from. The tone
    // is louder than the 0.75 that moves the meter in the test above, so a zero here does not come
    // from a quiet input.
    drovil.plugin().compressorEffect = nullptr;
    auto buffer = sineBlocks (20, 0.9f);
    drovil.run (buffer);
    EXPECT_FLOAT_EQ (drovil.value ("GrValue"), 0.0f);
    EXPECT_FLOAT_EQ (drovil.plugin().compressorGainDb (0), 0.0f);
}

// The trim is the last effect of the chain, so what the stages before it do to the tone is the
// same at every setting and divides out of the ratio. At 0.75 the trim lies halfway between -3 and
// 0 dB, hence -1.5.
TEST (DrovilPlugin, TheOutputMorphSetsTheLevelOfASteadyTone)
{
    // Every stage but the output trim the same: the level follows the trim's morph points.
    auto levelAt = [] (float output)
    {
        Instance drovil;
        drovil.set ("Output", output);
        drovil.set ("ClipOn", 0.0f);
        drovil.prepare();
        auto buffer = sineBlocks (60, 0.1f);
        drovil.run (buffer);
        return tailRms (buffer);
    };
    const auto full = levelAt (1.0f);
    ASSERT_GT (full, 0.0f);
    EXPECT_NEAR (decibels (levelAt (0.5f) / full), -3.0f, 0.05f);
    EXPECT_NEAR (decibels (levelAt (0.0f) / full), -12.0f, 0.05f);
    EXPECT_NEAR (decibels (levelAt (0.75f) / full), -1.5f, 0.05f);
}

TEST (DrovilPlugin, TheStylesCrossFadeTheirStagesAndTouchNoSwitch)
{
    auto render = [] (int style)
    {
        Instance drovil;
        drovil.set ("DrovilType", static_cast<float> (style));
        drovil.prepare();
        auto buffer = sineBlocks (30, 0.4f, 6000.0);
        drovil.run (buffer);
        // These checks report without stopping, as gtest's fatal assertions need a function that
        // returns void and this one returns a level.
        EXPECT_TRUE (drovil.isOn ("Glue")) << style;
        EXPECT_TRUE (drovil.isOn ("Gravity")) << style;
        EXPECT_TRUE (signals::allFinite (buffer));
        return tailRms (buffer);
    };
    // Either style may be the louder one, hence the absolute value; 0.1 dB is a difference of a
    // little over one percent.
    EXPECT_GT (std::abs (decibels (render (0) / render (1))), 0.1f) << "the two styles sound different";

    // Here the style changes on a prepared instance, whereas render sets it before prepare, so
    // this part covers the cross-fade while running.
    Instance drovil;
    drovil.prepare();
    drovil.set ("DrovilType", 0.0f);
    drovil.runSilence (0.3);
    EXPECT_TRUE (drovil.isOn ("Gravity")) << "a faded-out stage keeps its switch";
}

// The stereo instance is the control: it shows that prepare alone leaves the switch on, so it is
// the mono layout that turns it off. The layout has to be set before prepare, which acts on it.
TEST (DrovilPlugin, AMonoPrepareTurnsTheMidSideMatrixOff)
{
    Instance stereo;
    stereo.set ("MidSideOn", 1.0f);
    stereo.prepare();
    EXPECT_TRUE (stereo.isOn ("MidSideOn"));

    Instance mono;
    mono.set ("MidSideOn", 1.0f);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (mono.processor.setBusesLayout (layout));
    mono.prepare();
    EXPECT_TRUE (mono.plugin().monoInput.load());
    EXPECT_FALSE (mono.isOn ("MidSideOn"));

    auto buffer = signals::make (1, 4 * block);
    signals::sine (buffer, 1000.0, rate, 0.5f);
    mono.run (buffer);
    EXPECT_TRUE (signals::allFinite (buffer));
    // With a single channel both meter sides must show the same reading.
    EXPECT_FLOAT_EQ (mono.plugin().grLeftDb.load(), mono.plugin().grRightDb.load());

    // Reuses the layout with only its buses swapped; the question goes to the processor without
    // applying the layout.
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    EXPECT_FALSE (mono.processor.checkBusesLayoutSupported (layout)) << "mono in, stereo out";
}

TEST (DrovilPlugin, ProcessesWithoutAllocatingAndSurvivesHarshInput)
{
    Instance drovil;
    drovil.set ("Oversampling", 1.0f);
    drovil.set ("SaturationOn", 1.0f);
    drovil.set ("AnimalOn", 1.0f);
    drovil.set ("MidSideOn", 1.0f);
    drovil.prepare();
    auto warm = sineBlocks (4, 0.5f);
    // Runs before the count starts, so that work done only in the first blocks after prepare is
    // not measured.
    drovil.run (warm);

    juce::MidiBuffer midi;
    auto buffer = sineBlocks (1, 0.9f);
    {
        // The buffers are built before the guard and the count is read inside its scope, so what
        // is counted is the processing call.
        AllocationGuard guard;
        drovil.processor.processBlock (buffer, midi);
        EXPECT_EQ (guard.allocations(), 0u);
    }

    // Not-a-number and huge samples, a block longer than prepared and a zero-length block.
    auto harsh = sineBlocks (3, 0.5f);
    harsh.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    harsh.setSample (1, 20, std::numeric_limits<float>::infinity());
    harsh.setSample (1, 30, 1.0e6f);
    drovil.run (harsh, 3 * block);
    juce::AudioBuffer<float> empty (2, 0);
    drovil.processor.processBlock (empty, midi);
    // A not-a-number value that enters a recursive filter's memory stays there for good. The whole
    // buffer is tested, not just its tail, so such a value must be gone from the very first sample
    // after the harsh blocks.
    auto after = sineBlocks (40, 0.5f);
    drovil.run (after);
    EXPECT_TRUE (signals::allFinite (after)) << "recovers from harsh input";
}

// Saves and restores in several forms: the normal round trip, a state rooted at the parameters,
// one without an editor size, and damaged ones.
TEST (DrovilState, RoundTripKeepsParametersDirtyMarkAndEditorSize)
{
    Instance source;
    source.set ("DrovilType", 0.0f);
    source.set ("Thresh", 0.81f);
    source.set ("Oversampling", 1.0f);
    source.plugin().storeEditorSize (900, 427);
    auto restored = expectStateRoundTrip (source, allParameterIds (source.processor));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->processor.getEditorSize(), (orvane::EditorSize{900, 427}));
    expectParametersRootedStateRestores (source, allParameterIds (source.processor));

    // A state without "Width" keeps the size the processor has.
    auto xml = source.plugin().state->copyState().createXml();
    xml->removeAttribute ("Width");
    xml->removeAttribute ("Height");
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    Instance target;
    // The size differs from both the default 1200 by 570 and the source's 900 by 427, so the check
    // shows which of the three survived. The Thresh check after it proves that the state was
    // applied and not refused as a whole.
    target.plugin().storeEditorSize (1000, 475);
    target.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_EQ (target.processor.getEditorSize(), (orvane::EditorSize{1000, 475}));
    EXPECT_NEAR (target.value ("Thresh"), 0.81f, 1.0e-6f);

    expectDamagedStatesChangeNothing (target, "Thresh");
}

TEST (DrovilResources, EveryResourceIsFoundByItsResourceNameOnly)
{
    Instance drovil;
    int size = 0;
    EXPECT_NE (DrovilBinaryData::getNamedResource ("DOTMATRI_ttf", size), nullptr);
    EXPECT_GT (size, 0);
    // Resource names have an underscore where the file name has a dot. The size still holds the
    // font's length from the call above, so reading 0 shows that a failed lookup resets it.
    EXPECT_EQ (DrovilBinaryData::getNamedResource ("DOTMATRI.ttf", size), nullptr);
    EXPECT_EQ (size, 0);
    for (const auto* name : {"ButtonOff_png", "drovil__240225_mmp", "sliderglow_png", "BaumansRegular_ttf",
                             "Default_preset", "MonoBackground_png", "grMeter_png"})
    {
        EXPECT_NE (DrovilBinaryData::getNamedResource (name, size), nullptr) << name;
    }
    // The 75 are the factory presets, the 28 everything else embedded. Adding a preset changes
    // this sum and the count in the preset tests.
    EXPECT_EQ (DrovilBinaryData::namedResourceListSize, 28 + 75);
}

TEST (DrovilProcessor, EveryAudioShapeIsHandledWithAndWithoutOversampling)
{
    for (const auto oversampling : { 0.0f, 1.0f })
    {
        Instance instance;
        instance.set ("Oversampling", oversampling);
        // Adds the setting to any failure reported inside the helper, which would otherwise look
        // the same for both passes.
        SCOPED_TRACE (oversampling > 0.5f ? "oversampling" : "no oversampling");
        // Input and output must have the same channel count: mono to mono and stereo to stereo are
        // accepted, the mixed pairs refused.
        expectEveryAudioShapeIsHandled (instance.processor,
            { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
    }
}

TEST (DrovilPlugin, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    expectParameterChangesNeverStallTheAudio<Instance>();
}
