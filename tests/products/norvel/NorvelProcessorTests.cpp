/*
 * Drives the plug-in through its processor, its parameters and its effect chain, and checks
 * numbers rather than listening results. A test builds its own instance, sets parameters by id
 * with values from 0 to 1, prepares it, renders noise, an impulse or silence in place, and then
 * reads levels, latency or chain values. Effects are addressed by their index in the chain, so a
 * change to the chain's order has to be carried through these tests. Values that smooth,
 * cross-fade or follow another parameter need some rendered audio before they are read, which is
 * why short runs of silence stand between the steps.
 */
#include "NorvelParameters.h"
#include "NorvelProcessor.h"
#include "NorvelTestSupport.h"

#include "framework/core/Parameters.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "framework/effects/time/MorphDelay.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/AmpFamilyChecks.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using norvel::test::Instance;

namespace
{
// Times given in seconds become sample positions by multiplying with this rate, so the windows
// stay right if the fixture's rate changes.
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;

/** The RMS of channel 0 from the given sample to the end. */
float tailRms (const juce::AudioBuffer<float>& buffer, int from, int to = -1)
{
    // A negative end stands for the buffer's length: a call with two arguments measures to the
    // last sample, while the echo test passes both ends to cut out one repeat.
    return static_cast<float> (rmsOver (buffer, from, to < 0 ? buffer.getNumSamples() : to));
}

orvane::MorphDelay& slapEcho (Instance& norvel)
{
    // Index 10 is the "DunskDelay" entry of the chain. The cast gives null for another type and
    // the result is dereferenced at once, so the index has to move with the effect.
    return *dynamic_cast<orvane::MorphDelay*> (norvel.plugin().chain->getEffect (10));
}
} // namespace

TEST (NorvelParameters, HostSeesThirteenParametersInLayoutOrderNamedByTheirIds)
{
    // The fifth column is the layout default, not the value a new instance holds after its preset:
    // Oversampling is 0 here. The decibel texts below are linear about 0.5. Tone spans 12 dB, so
    // 0.26 gives (0.26 - 0.5) * 12 = -2.88, shown as -2.9; Input and Output span 24 dB, so 0.624
    // gives 2.976, shown as 3.0.
    Instance norvel;
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Bypass", false, false, 0.0f },           { "Oversampling", "Oversampling", true, false, 0.0f },
        { "AutoGain", "AutoGain", true, false, 0.0f },        { "Condenser", "Condenser", false, true, 1.0f },
        { "Dynamic", "Dynamic", false, true, 0.0f },          { "Microphone", "Microphone", true, false, 0.0f },
        { "Blend", "Blend", true, true, 1.0f, 0.01f },        { "Tone", "Tone", true, true, 0.5f, 0.01f },
        { "Gain", "Gain", true, true, 0.11f, 0.01f },         { "Spring", "Spring", true, true, 0.05f, 0.01f },
        { "Slap", "Slap", true, true, 0.0f, 0.01f },          { "Input", "Input", true, true, 0.5f, 0.001f },
        { "Output", "Output", true, true, 0.624f, 0.001f },
    };
    // clang-format on
    ASSERT_NO_FATAL_FAILURE (expectParameterList (norvel, rows, 1));
    // The order of the choices matters: index 0 is the value 0.0 and index 1 the value 1.0, and
    // saved values and the cabinet branches rely on the same order. The reference cast throws if
    // the parameter is of another kind.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (norvel.parameter ("Microphone")).choices,
               (juce::StringArray{"Condenser", "Dynamic"}));
    // The pointers are compared, not the ids, so the host's bypass control has to drive the very
    // parameter that the layout lists.
    EXPECT_EQ (norvel.processor.getBypassParameter(), &norvel.parameter ("Bypass"));

    // clang-format off
    expectParameterTexts (norvel, {
        { "Blend", 1.0f, "100%" },      { "Gain", 0.11f, "11%" },        { "Spring", 0.05f, "5%" },
        { "Slap", 0.0f, "0%" },         { "Blend", 0.37f, "37%" },      { "Tone", 0.5f, "0.0 dB" },
        { "Tone", 0.75f, "3.0 dB" },    { "Tone", 0.0f, "-6.0 dB" },     { "Tone", 0.26f, "-2.9 dB" },
        { "Input", 0.5f, "0.0 dB" },    { "Output", 0.624f, "3.0 dB" },  { "Input", 0.0f, "-12.0 dB" },
        { "Microphone", 1.0f, "Dynamic" }, { "Microphone", 0.0f, "Condenser" },
    });
    // clang-format on
    // The percent text cuts the product before its point (a host can ask for any value).
    EXPECT_EQ (orvane::Parameters::percentText (0.555f), "55%");
}

TEST (NorvelPlugin, ConstructionBuildsTheThirteenEffectsTheBindingsAndTheDefaultPreset)
{
    Instance norvel;
    auto& p = norvel.plugin();
    ASSERT_NE (p.chain, nullptr);
    // A fatal failure inside a helper only leaves the helper; the wrapper ends this test too,
    // before the chain is indexed.
    ASSERT_NO_FATAL_FAILURE (expectBuiltWithoutFaults (p));

    // The position in this list is the effect's index in the chain: 0 and 12 are the Input and
    // Output gains, 1 and 3 the distortions, 4 and 5 the cabinets, 8 the spring with its gain at
    // 9, and 10 the echo with its gain at 11.
    const juce::StringArray types{"Gain", "Distortion",  "Compressor", "Distortion", "Convolution", "Convolution", "Eq",
                                  "Eq",   "Convolution", "Gain",       "DunskDelay", "Gain",        "Gain"};
    // The count has to match before the loop, which would otherwise ask for effects beyond the end
    // of a shorter chain.
    ASSERT_EQ (p.chain->getNumEffects(), types.size());
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ (p.chain->getEffect (i)->effectTree.getProperty ("Type").toString(), types[i]) << i;
    // The two cabinets and the spring take their responses from embedded data.
    for (const auto index : {4, 5, 8})
        EXPECT_TRUE (norvel::test::convolutionAt (norvel, index)->loadFromBinaryData.load()) << index;

    // Three switches and seven macros make ten of the thirteen parameters; Oversampling, AutoGain
    // and Microphone stand in neither list.
    const juce::StringArray switches{"Bypass", "Condenser", "Dynamic"};
    const juce::StringArray macros{"Blend", "Tone", "Gain", "Spring", "Slap", "Input", "Output"};
    ASSERT_NO_FATAL_FAILURE (expectSwitchesAndMacros (p, switches, macros));

    // One switch with two branches chooses the cabinet: branch 0 goes with "Condenser" and branch
    // 1 with "Dynamic", as the checks at the end of this test show.
    ASSERT_EQ (p.chain->effectSwitches.size(), 1);
    EXPECT_EQ (p.getEffectSwitch (0)->getNumBranches(), 2);
    EXPECT_EQ (p.microphoneParameter, &norvel.parameter ("Microphone"));
    EXPECT_NE (p.autoGain, nullptr);
    EXPECT_TRUE (slapEcho (norvel).isOn) << "the slap echo runs for the plug-in's life";
    EXPECT_EQ (slapEcho (norvel).onSwitch.load(), nullptr) << "its switch number names no switch";
    EXPECT_EQ (p.presetManager->currentPresetName.toString(), "Default");
    // Loading the start preset moves parameters, but that must not count as an edit by the user.
    EXPECT_FALSE (p.presetManager->dirty.load());
    EXPECT_EQ (p.settings->getPresetFolder().getFileName(), "Norvel");
    EXPECT_EQ (norvel.processor.getName(), "Norvel");
    // The cabinet and the spring follow each other in the chain, so their lengths add up: 0.2 s +
    // 2.59 s = 2.79 s. A tail reported shorter would let a host cut the spring off.
    EXPECT_GT (norvel.processor.getTailLengthSeconds(), 2.79) << "a cabinet and the spring";
    EXPECT_EQ (norvel.processor.getEditorSize(), (orvane::EditorSize{739, 616}));

    // The "Default" preset turns Oversampling on although its layout default is off.
    EXPECT_TRUE (norvel.isOn ("Oversampling"));
    // The preset changes the current value only; the default that a host resets to stays off.
    EXPECT_FLOAT_EQ (norvel.parameter ("Oversampling").getDefaultValue(), 0.0f);
    EXPECT_TRUE (norvel.isOn ("Condenser"));
    EXPECT_FALSE (norvel.isOn ("Dynamic"));
    EXPECT_EQ (norvel.parameter ("Output").getCurrentValueAsText(), "3.0 dB");
    EXPECT_TRUE (p.getEffectSwitch (0)->isBranchOn (0));
    EXPECT_FALSE (p.getEffectSwitch (0)->isBranchOn (1));
}

TEST (NorvelPlugin, AutoGainMirrorsOutputAgainstInputOnlyWhileOn)
{
    Instance norvel;
    // Input is moved while AutoGain is still off, so the next step can show that switching on
    // recomputes Output by itself, without a further move of Input.
    norvel.set ("Input", 0.7f);
    EXPECT_NEAR (norvel.value ("Output"), 0.624f, 1.0e-6f) << "AutoGain off: Output stays";
    norvel.set ("AutoGain", 1.0f);
    EXPECT_NEAR (norvel.value ("Output"), 0.3f, 1.0e-3f) << "switching on mirrors Input";
    norvel.set ("Input", 0.4f);
    // The mirror is 1 - Input, both as values from 0 to 1: Input 0.7 gave 0.3 above, and 0.4 gives
    // 0.6 here.
    EXPECT_NEAR (norvel.value ("Output"), 0.6f, 1.0e-3f);

    // A preset load brings back exactly what it stores, AutoGain or not.
    ASSERT_TRUE (norvel.plugin().presetManager->loadPreset ("old keys"));
    EXPECT_NEAR (norvel.value ("Input"), 0.376f, 1.0e-6f);
    EXPECT_NEAR (norvel.value ("Output"), 0.624f, 1.0e-6f);
}

TEST (NorvelPlugin, AFreshInstanceOversamplesAndReportsTwoStagesOfLatencyAfterItsFirstBlock)
{
    Instance norvel;
    norvel.prepare();
    auto buffer = noiseBlocks (1, 3);
    // The oversampling state and the latency are read only after a block has been processed.
    norvel.run (buffer);
    EXPECT_EQ (norvel.plugin().distortionIndices, (std::vector<int>{1, 3}));
    const auto stage = norvel.plugin().oversamplingLatency;
    // Without this check a stage latency of 0 would let the comparison with twice the stage pass
    // while proving nothing.
    EXPECT_GT (stage, 0);
    // The two distortions run one after the other and each delays the signal by one stage, so the
    // host has to compensate for the sum.
    EXPECT_EQ (norvel.processor.getLatencySamples(), 2 * stage);
    for (const auto index : {1, 3})
        EXPECT_TRUE (dynamic_cast<orvane::MorphDistortionWithOS*> (norvel.plugin().chain->getEffect (index))
                         ->oversamplingRequested.load());

    norvel.set ("Oversampling", 0.0f);
    // Another block has to run before the switched-off state shows in the latency. The buffer
    // still holds the last output, which is good enough because only the latency and the requests
    // are read.
    norvel.run (buffer);
    EXPECT_EQ (norvel.processor.getLatencySamples(), 0);
    for (const auto index : {1, 3})
        EXPECT_FALSE (dynamic_cast<orvane::MorphDistortionWithOS*> (norvel.plugin().chain->getEffect (index))
                          ->oversamplingRequested.load());
}

TEST (NorvelPlugin, MacrosMoveTheChainValuesAsTheDefinitionSays)
{
    // A row gives the macro, its value, the effect's index, the attribute and the expected result.
    // One macro can move several effects: Spring and Slap set a mix and the gain behind it, and at
    // 0 both reach 0, so no extra gain remains when the effect is out. Tone moves several bands of
    // effect 7, with gain2 at 11.2 for 0 and 0.7 for 0.5.
    Instance norvel;
    // clang-format off
    const MacroRow rows[] = {
        { "Tone", 0.5f, 7, "frequency2", 109.0f },   { "Tone", 0.5f, 7, "gain2", 0.7f },
        { "Tone", 0.5f, 7, "gain3", 0.0f },          { "Tone", 0.5f, 7, "gain4", -1.0f },
        { "Tone", 0.5f, 7, "gain5", -0.1f },         { "Tone", 0.0f, 7, "frequency2", 89.0f },
        { "Tone", 0.0f, 7, "gain2", 11.2f },         { "Tone", 1.0f, 7, "gain5", 13.2f },
        { "Tone", 1.0f, 7, "frequency5", 4405.0f },  { "Tone", 0.25f, 7, "frequency5", 4517.0f },
        { "Gain", 0.0f, 3, "mix", 0.06f },           { "Gain", 0.0f, 3, "lowpass", 13505.0f },
        { "Gain", 0.0f, 3, "outGain", -19.34f },     { "Gain", 1.0f, 3, "mix", 0.94f },
        { "Gain", 1.0f, 3, "lowpass", 10386.0f },    { "Gain", 1.0f, 3, "outGain", -3.47f },
        { "Spring", 0.0f, 8, "mix", 0.0f },          { "Spring", 0.0f, 9, "gain", 0.0f },
        { "Spring", 0.5f, 8, "mix", 0.53f },         { "Spring", 0.5f, 9, "gain", 7.37f },
        { "Slap", 0.0f, 10, "mix", 0.0f },           { "Slap", 0.0f, 11, "gain", 0.0f },
        { "Slap", 1.0f, 10, "mix", 0.39f },          { "Slap", 1.0f, 11, "gain", 4.36f },
        { "Slap", 1.0f, 10, "repeats", -14.9f },     { "Input", 0.0f, 0, "gain", -8.32f },
        { "Input", 1.0f, 0, "gain", 12.6f },         { "Output", 0.0f, 12, "gain", -9.57f },
        { "Output", 1.0f, 12, "gain", 12.03f },
    };
    // clang-format on
    expectMacroRows (norvel, rows, 1.0e-3f);
    // Blend moves nothing inside the chain, also not the drifting parameters bound to it.
    norvel.set ("Blend", 0.0f);
    // This value drifts between 12.0 and 12.36, so it cannot be compared exactly. The tolerance of
    // 0.5 accepts 11.604 to 12.604, which takes in the whole drift but not a real move by Blend.
    EXPECT_NEAR (norvel.effectValue (1, "inGain"), 12.104f, 0.5f);
}

TEST (NorvelPlugin, TheDriftingParametersWanderOnlyWithinTheirMorphRange)
{
    Instance norvel;
    auto& chain = *norvel.plugin().chain;
    ASSERT_EQ (chain.analogers.size(), 1);
    struct Drift
    {
        int effect;
        const char* attribute;
        float low, high;
    };
    // The bounds are the lowest and highest values a parameter may reach while it wanders. For
    // quality3 they are equal, so that one has to stay at 0.707.
    const Drift drifts[] = {{1, "inGain", 12.0f, 12.36f},    {1, "mix", 0.11f, 0.17f},
                            {1, "outGain", -12.48f, -12.0f}, {6, "frequency3", 2311.0f, 2371.0f},
                            {6, "gain3", 5.4f, 7.9f},        {6, "quality3", 0.707f, 0.707f}};
    norvel.prepare();
    // The starting values are kept to tell later whether a parameter has moved at all.
    std::vector<float> firsts;
    for (const auto& d : drifts)
        firsts.push_back (norvel.effectValue (d.effect, d.attribute));

    bool moved = false;
    // 300 rounds of 0.01 s make 3 s of audio. Each round also lets the message thread run, so both
    // audio time and pending messages can carry a step to the parameters.
    for (int round = 0; round < 300; ++round)
    {
        norvel.runSilence (0.01);
        pumpMessages (1);
        for (size_t i = 0; i < std::size (drifts); ++i)
        {
            const auto& d = drifts[i];
            const auto v = norvel.effectValue (d.effect, d.attribute);
            // The margin of 0.0001 on both sides only absorbs float rounding at the ends of the
            // range.
            EXPECT_GE (v, d.low - 1.0e-4f) << d.attribute;
            EXPECT_LE (v, d.high + 1.0e-4f) << d.attribute;
            // Staying within bounds would also hold for parameters that never move, so at least
            // one of them has to leave its starting value.
            moved = moved || std::abs (v - firsts[i]) > 1.0e-6f;
        }
    }
    EXPECT_TRUE (moved) << "the drift source steps the parameters";
}

TEST (NorvelPlugin, BypassAndZeroBlendGiveTheInputDelayedByTheReportedLatency)
{
    struct Case
    {
        float oversampling, bypass, blend, slap;
    };
    // The columns are oversampling, bypass, blend and slap: bypass without latency, bypass with
    // latency, and then a running chain of which Blend lets nothing through. Slap and full Gain
    // would colour the sound clearly, so a leak of the wet signal cannot hide within the
    // tolerance.
    const Case cases[] = {{0, 1, 1, 1.0f}, {1, 1, 1, 0.5f}, {1, 0, 0, 0.3f}};
    for (const auto& c : cases)
    {
        Instance norvel;
        // Only the first entry names std::pair; it fixes the type of the list, and the braces
        // after it convert to that type.
        for (const auto& [id, v] : {std::pair{"Oversampling", c.oversampling},
                                    {"Bypass", c.bypass},
                                    {"Blend", c.blend},
                                    {"Slap", c.slap},
                                    {"Gain", 1.0f}})
            norvel.set (id, v);
        norvel.prepare();

        const auto input = noiseBlocks (12, 31, 0.8f);
        // The instance processes in place, so the input is copied first and stays untouched as the
        // reference.
        auto output = input;
        norvel.run (output);

        // The latency is read after the run because processing brings it up to date; the
        // comparison then shifts the input by exactly what the host was told.
        const auto latency = norvel.processor.getLatencySamples();
        EXPECT_EQ (latency, c.oversampling > 0 ? 2 * norvel.plugin().oversamplingLatency : 0);
        const auto result = compareDelayed (input, output, latency);
        EXPECT_TRUE (result.within (1.0e-6f))
            << "oversampling " << c.oversampling << " bypass " << c.bypass << ": error " << result.maxError;
    }
}

TEST (NorvelPlugin, TheSlapEchoIsSilentAtZeroAndRepeatsADottedThirtySecondLaterWhenRaised)
{
    // Spring 0 and both cabinets off leave the echo as the only thing that rings.
    const auto echoAfterImpulse = [] (float slap, bool condenser)
    {
        // Oversampling is off so that no latency shifts the repeats out of the windows measured
        // below.
        Instance norvel;
        for (const auto& [id, v] : {std::pair{"Spring", 0.0f}, {"Oversampling", 0.0f}, {"Gain", 0.0f}, {"Slap", slap}})
            norvel.set (id, v);
        norvel.prepare();
        // The silence lets the values settle before the two cabinet switches are moved, and the
        // shorter run after them covers the fade of the cabinets.
        norvel.runSilence (0.3);
        norvel.set ("Condenser", condenser ? 1.0f : 0.0f);
        norvel.set ("Dynamic", 0.0f);
        norvel.runSilence (0.05);
        // At 120 beats a minute a quarter lasts 0.5 s and a thirty-second 0.0625 s; dotted, that
        // is 0.09375 s. At 44.1 kHz this makes 4134.375 samples, rounded to 4134.
        EXPECT_EQ (slapEcho (norvel).delaySamples, static_cast<int> (std::lround (0.09375 * rate)));
        auto buffer = signals::make (2, static_cast<int> (0.5 * rate));
        signals::impulse (buffer, 0, 0.5f);
        norvel.run (buffer);
        EXPECT_TRUE (signals::allFinite (buffer));
        const auto at = [&buffer] (double seconds) { return static_cast<int> (seconds * rate); };
        // The first repeat falls at 0.09375 s, inside the window from 0.08 to 0.11 s, and the
        // second at 0.1875 s, inside the one from 0.17 to 0.2 s.
        return std::array<float, 3>{tailRms (buffer, at (0.08), at (0.11)), tailRms (buffer, at (0.17), at (0.2)),
                                    tailRms (buffer, at (0.3), at (0.5))};
    };
    const auto silent = echoAfterImpulse (0.0f, false);
    const auto raised = echoAfterImpulse (1.0f, false);
    // The level with Slap at 0 is the measure of what else still sounds there. The small constant
    // keeps a real requirement when that level is exactly 0.
    EXPECT_GT (raised[0], 20.0f * silent[0] + 1.0e-5f) << "the first repeat 93.75 ms after the impulse";

    // Its repeats follow "Condenser": without it there is one echo, with it a second one follows.
    const auto repeating = echoAfterImpulse (1.0f, true);
    EXPECT_GT (repeating[1], 5.0f * raised[1] + 1.0e-6f);
}

TEST (NorvelPlugin, TheMicrophoneCrossFadesTheCabinetsAndCondenserAndDynamicFollow)
{
    Instance norvel;
    norvel.prepare();
    auto& p = norvel.plugin();
    auto* microphone = p.getEffectSwitch (0);
    // The first cabinet plays alone for a moment, so the change below starts a cross-fade from a
    // settled state.
    norvel.runSilence (0.05);

    norvel.set ("Microphone", 1.0f);
    // "Dynamic" is on as soon as the choice changes, while "Condenser" is read only after 0.15 s,
    // when the cross-fade is over.
    EXPECT_TRUE (norvel.isOn ("Dynamic"));
    auto buffer = noiseBlocks (1, 4);
    norvel.run (buffer);
    // One block is shorter than the fade, so the gain of the new branch must still be on its way.
    EXPECT_TRUE (microphone->branchGains[1].isSmoothing()) << "cross-fading";
    norvel.runSilence (0.15);
    EXPECT_FALSE (norvel.isOn ("Condenser"));
    EXPECT_TRUE (norvel.isOn ("Dynamic"));

    // The listener is called directly because the parameter itself offers only the indices 0 and
    // 1; 2 is the first value beyond them.
    p.parameterChanged ("Microphone", 2.0f);
    norvel.runSilence (0.15);
    EXPECT_TRUE (norvel.isOn ("Dynamic")) << "an index beyond the two cabinets selects nothing";

    // Both cabinets off (only a host reaches this): the switch passes the block unchanged.
    norvel.set ("Dynamic", 0.0f);
    norvel.runSilence (0.15); // the cabinet that was heard fades out first
    const auto input = noiseBlocks (2, 12);
    auto copy = input;
    juce::dsp::AudioBlock<float> copyBlock (copy);
    // Only the switch is run, outside the chain, on a block that refers to the samples of the
    // copy. The allowed error is 0: with no branch on, not even rounding may touch the signal.
    microphone->processBranches (juce::dsp::ProcessContextReplacing<float> (copyBlock));
    EXPECT_TRUE (compareDelayed (input, copy, 0).within (0.0f));
}

TEST (NorvelPlugin, TheEmbeddedResponsesLoadAndTheSpringRingsOn)
{
    Instance norvel;
    norvel.set ("Oversampling", 0.0f);
    norvel.prepare();
    // Without the loaded responses the spring would be silent and the comparison of the two tails
    // would say nothing.
    ASSERT_TRUE (norvel::test::waitForImpulseResponses (norvel));
    for (const auto index : {4, 5, 8})
        EXPECT_TRUE (norvel::test::convolutionAt (norvel, index)->getLoadFault().isEmpty()) << index;

    // Past the cabinet (0.2 s) and the echo, only the spring (2.6 s) rings on.
    const auto tailAfterImpulse = [&norvel]
    {
        auto buffer = signals::make (2, static_cast<int> (1.2 * rate));
        signals::impulse (buffer, 0, 0.5f);
        norvel.run (buffer);
        // Only the time from 0.8 s to the end at 1.2 s is measured.
        return tailRms (buffer, static_cast<int> (0.8 * rate));
    };
    norvel.set ("Spring", 0.0f);
    norvel.runSilence (0.3);
    // The dry tail has to be measured first: the spring rings for 2.6 s, so after a wet run its
    // rest would still sound in a dry measurement.
    const auto dry = tailAfterImpulse();
    norvel.set ("Spring", 0.5f);
    norvel.runSilence (0.1);
    const auto wet = tailAfterImpulse();
    EXPECT_GT (wet, 100.0f * dry + 1.0e-6f) << "dry " << dry << " wet " << wet;
}

TEST (NorvelPlugin, AChainWithoutTheCabinetsAndTheLaterEffectsSkipsThem)
{
    Instance norvel;
    auto& p = norvel.plugin();
    // Nine effects from index 4 on are removed, which leaves 0 to 3 of the thirteen: the input
    // gain, both distortions and the compressor.
    p.chain->effects.removeRange (4, 9);
    for (auto* effectSwitch : p.chain->effectSwitches)
        effectSwitch->resolve (p.chain->effects);
    p.connectParameters(); // reaches into effects 4, 5, 8 and 10 again
    norvel.set ("Microphone", 1.0f);
    norvel.prepare();

    auto buffer = noiseBlocks (4, 21, 0.5f);
    norvel.run (buffer);
    EXPECT_TRUE (signals::allFinite (buffer));
    // Finite output alone would also hold for silence.
    EXPECT_GT (signals::rms (buffer, 0), 1.0e-3f) << "the effects that are there still run";
}

TEST (NorvelProcessor, StateRoundTripsEveryValueAndRejectsDamagedBlobs)
{
    Instance norvel;
    // "Condenser" and "Dynamic" are left out because they follow "Microphone"; setting them as
    // well would mix two sources for one state.
    const std::pair<const char*, float> values[] = {
        {"Bypass", 1.0f}, {"Oversampling", 0.0f}, {"AutoGain", 1.0f},   {"Blend", 0.42f},
        {"Tone", 0.7f},   {"Gain", 0.3f},         {"Spring", 0.3f},     {"Slap", 0.6f},
        {"Input", 0.3f},  {"Output", 0.7f},       {"Microphone", 1.0f},
    };
    for (const auto& [id, v] : values)
        norvel.set (id, v);
    norvel.prepare();
    // The cross-fade has to end before the state is saved, since "Condenser" goes off with it.
    norvel.runSilence (0.2);
    EXPECT_FALSE (norvel.isOn ("Condenser"));
    // The size is one and a half times the default of 739 x 616, cut to whole pixels: 1108.5
    // becomes 1108. It differs from the default, so a lost size would show.
    norvel.processor.setEditorSize (1108, 924);

    const auto restored = expectStateRoundTrip (norvel, allParameterIds (norvel.processor));
    ASSERT_NE (restored, nullptr);
    // The parameter values alone do not prove that the switch inside the chain followed them.
    EXPECT_TRUE (restored->plugin().getEffectSwitch (0)->isBranchOn (1)) << "the restored microphone";
    expectDamagedStatesChangeNothing (*restored, "Tone");

    // A state saved before the editor was opened has no size: the stored size stays.
    Instance fresh;
    juce::MemoryBlock blob;
    fresh.processor.getStateInformation (blob);
    // This makes sure that the blob really lacks a size; otherwise the last check would test an
    // ordinary restore.
    ASSERT_FALSE (StateBlob::read (blob)->hasAttribute ("Width"));
    restored->processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_EQ (restored->processor.getEditorSize(), (orvane::EditorSize{1108, 924}));
}

TEST (NorvelProcessor, ProcessingAllocatesNothingWhateverTheSwitches)
{
    Instance norvel;
    norvel.set ("Slap", 0.5f);
    norvel.prepare (256);
    // The responses are decoded and taken over before the measurement, so it covers processing and
    // the parameter changes alone.
    ASSERT_TRUE (norvel::test::waitForImpulseResponses (norvel));
    auto buffer = noiseBlocks (1, 8, 0.7f);

    // Bypass comes last so that the earlier changes run through the active chain. The microphone
    // goes both ways, which runs a cross-fade in each direction.
    const std::pair<const char*, float> changes[] = {{"Microphone", 1.0f},   {"Spring", 0.0f}, {"Spring", 0.4f},
                                                     {"Gain", 0.9f},         {"Tone", 0.1f},   {"Microphone", 0.0f},
                                                     {"Oversampling", 0.0f}, {"Slap", 0.0f},   {"Bypass", 1.0f}};
    expectChangesProcessWithoutAllocating (norvel, buffer, changes, 24);
}

TEST (NorvelProcessor, EveryAudioShapeIsHandled)
{
    Instance instance;
    // Mono input may feed two outputs, but two inputs into one output is the shape that is
    // expected to be refused.
    expectEveryAudioShapeIsHandled (instance.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = true, .stereoToMono = false });
}

TEST (NorvelProcessor, AStateSavedUnderTheOlderParametersRootRestores)
{
    Instance source;
    // Both values differ from their defaults, 0.5 and 0, so a state that was silently ignored
    // would not pass.
    source.set ("Tone", 0.74f);
    source.set ("Slap", 0.4f);
    // The size is stored without opening an editor; it is twice the default of 739 x 616.
    source.plugin().storeEditorSize (1478, 1232);
    expectParametersRootedStateRestores (source, allParameterIds (source.processor));
}

TEST (NorvelResponses, AreBuiltByPrepareSoTheFirstBlockIsConvolvedInRealTimeAndOffline)
{
    // A new instance's responses (its two cabinets and its spring) are decoded and built before its first block,
    // and an offline render is the same on every run.
    const orvane::test::ConvolvingProduct product{
        [] { return std::make_unique<norvel::AudioPluginAudioProcessor>(); },
        [] (juce::AudioProcessor& processor)
        {
            // The cast is valid because the factory above creates exactly this type. The three
            // effect constants name the same cabinets and spring, and their count is the 3 given
            // at the end.
            auto& plugin = static_cast<norvel::AudioPluginAudioProcessor&> (processor).getPlugin();
            return orvane::test::chainResponseEngines (plugin.chain.get(), {norvel::OrvanePlugin::condenserCabinet, norvel::OrvanePlugin::dynamicCabinet, norvel::OrvanePlugin::springReverb});
        },
        3};
    // The check reports trouble as text, so an empty string means success and a failure prints its
    // reason.
    EXPECT_EQ (orvane::test::checkResponsesReadyBeforeAudio (product), juce::String());
}

TEST (NorvelPlugin, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    expectParameterChangesNeverStallTheAudio<Instance>();
}
