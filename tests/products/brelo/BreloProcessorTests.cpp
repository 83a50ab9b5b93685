/*
 * Checks an amplifier plug-in by driving whole instances: a test sets parameters by name, prepares
 * the instance, pushes buffers through it and then reads back parameter values, chain properties
 * or the sound itself. Effects are addressed by their position in the chain, so the same numbers
 * recur throughout: 3 and 7 are the distortions, 8 and 9 the condenser and dynamic cabinets, 10
 * the reverb, 13 the output gain. The cabinets and the reverb take their responses from a
 * background load, so a test that listens to them waits for that load after preparing, while tests
 * about other stages switch the cabinet off. Fades and turned-off effects only move on while audio
 * runs, which is why short stretches of silence stand between a change and its check.
 */
#include "BreloParameters.h"
#include "BreloProcessor.h"
#include "BreloTestSupport.h"

#include "framework/core/Parameters.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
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
using brelo::test::Instance;

namespace
{
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;

/** The RMS of channel 0 over the last part of the buffer, from the given sample on. */
float tailRms (const juce::AudioBuffer<float>& buffer, int from)
{
    return static_cast<float> (rmsOver (buffer, from, buffer.getNumSamples()));
}
} // namespace

TEST (BreloParameters, HostSeesSixteenParametersInLayoutOrderWithTheirNamesAndFlags)
{
    Instance brelo;
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Effect", false, false, 0.0f },           { "Oversampling", "Oversampling", true, false, 0.0f },
        { "Condenser", "Condenser", false, true, 1.0f },      { "Dynamic", "Dynamic", false, true, 0.0f },
        { "Bright", "Bright", true, false, 0.0f },            { "Microphone", "Microphone", true, false, 0.0f },
        { "Blend", "Blend", true, true, 1.0f, 0.01f },        { "Gain", "Gain", true, true, 0.26f, 0.01f },
        { "Reverb", "Reverb", true, true, 0.0f, 0.01f },      { "Input", "Input", true, true, 0.5f, 0.001f },
        { "Output", "Output", true, true, 0.666f, 0.001f },   { "Treble", "Treble", true, true, 0.5f, 0.001f },
        { "Mid", "Mid", true, true, 0.5f, 0.001f },           { "Bass", "Bass", true, true, 0.5f, 0.001f },
        { "Speed", "Speed", true, true, 0.0f, 0.001f },       { "Intensity", "Intensity", true, true, 0.0f, 0.001f },
    };
    // clang-format on
    ASSERT_NO_FATAL_FAILURE (expectParameterList (brelo, rows, 1));
    // The cast is to a reference, so a parameter of another type throws and fails the test instead
    // of yielding a null pointer. The order of the choices matters: index 0 is the condenser and
    // index 1 the dynamic, and the switch tests below rely on that when they set 0 or 1.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (brelo.parameter ("Microphone")).choices,
               (juce::StringArray{"Condenser", "Dynamic"}));
    // Compares addresses: the host must be given the very parameter from the list, not another one
    // that carries the same name.
    EXPECT_EQ (brelo.processor.getBypassParameter(), &brelo.parameter ("Bypass"));
}

// The knob texts drop the fraction instead of rounding. Gain 0.26 is 2.6 on a scale of ten and
// reads "2"; Treble 0.26 is -6 + 12 x 0.26 = -2.88 and reads "-2"; Bass 0.45 is -0.6 and reads
// "-0", keeping its sign. The decibel texts do round: Output 0.666 is -12 + 24 x 0.666 = 3.984 and
// reads "4.0 dB".
TEST (BreloParameters, TextsCutTowardZeroAndBypassReadsAsTheEffectState)
{
    Instance brelo;
    // clang-format off
    expectParameterTexts (brelo, {
        { "Blend", 1.0f, "100%" },       { "Blend", 0.55f, "55%" },       { "Gain", 0.26f, "2" },
        { "Gain", 1.0f, "10" },          { "Reverb", 0.0f, "0" },         { "Intensity", 0.999f, "9" },
        { "Input", 0.5f, "0.0 dB" },     { "Output", 0.666f, "4.0 dB" },  { "Input", 0.0f, "-12.0 dB" },
        { "Treble", 0.5f, "0" },         { "Treble", 0.25f, "-3" },       { "Treble", 0.26f, "-2" },
        { "Mid", 0.01f, "-5" },          { "Bass", 1.0f, "6" },           { "Bass", 0.45f, "-0" },
        { "Speed", 0.0f, "60 ms" },      { "Speed", 1.0f, "400 ms" },     { "Speed", 0.5f, "230 ms" },
        { "Bypass", 1.0f, "Effect Off" }, { "Bypass", 0.0f, "Effect On" }, { "Microphone", 1.0f, "Dynamic" },
    });
    // clang-format on
    // A value next to a whole number never reads in exponent form.
    EXPECT_EQ (brelo::Parameters::cutTowardZero (-1.2e-6), "-0");
    // Only a negative value keeps a sign once its digits are gone, so a tiny positive one reads as
    // a plain zero.
    EXPECT_EQ (brelo::Parameters::cutTowardZero (3.0e-7), "0");
}

TEST (BreloPlugin, ConstructionBuildsTheFourteenEffectsTheBindingsAndTheDefaultPreset)
{
    Instance brelo;
    auto& p = brelo.plugin();
    // The lines below dereference the chain, so a missing one has to end the test here.
    ASSERT_NE (p.chain, nullptr);
    ASSERT_NO_FATAL_FAILURE (expectBuiltWithoutFaults (p));

    // The position in this list is the effect index that the other tests, the macros and the
    // cabinet switch use. Inserting or moving an effect shifts all of those numbers.
    const juce::StringArray types{"Gain",        "Eq",      "Eq",         "Distortion",  "Compressor",
                                  "Compressor",  "Eq",      "Distortion", "Convolution", "Convolution",
                                  "Convolution", "Tremolo", "Gain",       "Gain"};
    // The count comes first because the loop fetches an effect for each listed type.
    ASSERT_EQ (p.chain->getNumEffects(), types.size());
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ (p.chain->getEffect (i)->effectTree.getProperty ("Type").toString(), types[i]) << i;
    for (const auto index : {8, 9, 10})
    {
        ASSERT_NE (brelo::test::convolutionAt (brelo, index), nullptr) << index;
        EXPECT_TRUE (brelo::test::convolutionAt (brelo, index)->loadFromBinaryData.load()) << index;
    }

    // Microphone is in neither list because it is bound on its own, as checked through
    // microphoneParameter below: 5 switches, 10 macros and that one make up the 16 parameters.
    const juce::StringArray switches{"Bypass", "Condenser", "Dynamic", "Oversampling", "Bright"};
    const juce::StringArray macros{"Blend",  "Gain", "Reverb", "Input", "Output",
                                   "Treble", "Mid",  "Bass",   "Speed", "Intensity"};
    ASSERT_NO_FATAL_FAILURE (expectSwitchesAndMacros (p, switches, macros));

    ASSERT_EQ (p.chain->effectSwitches.size(), 1);
    EXPECT_EQ (p.getEffectSwitch (0)->getNumBranches(), 2);
    EXPECT_EQ (p.microphoneParameter, &brelo.parameter ("Microphone"));
    EXPECT_EQ (brelo.processor.getLatencySamples(), 0);
    EXPECT_EQ (p.presetManager->currentPresetName.toString(), "Default");
    EXPECT_FALSE (p.presetManager->dirty.load());
    EXPECT_EQ (p.settings->getPresetFolder().getFileName(), "Brelo");
    EXPECT_EQ (brelo.processor.getName(), "Brelo");
    // The reverb's response has 189,541 frames at 44.1 kHz, which is 4.298 s, so the bound sits
    // just under it.
    EXPECT_GT (brelo.processor.getTailLengthSeconds(), 4.29) << "the reverb's response";

    // A fresh instance: the condenser cabinet, full blend, +4 dB out.
    EXPECT_TRUE (brelo.isOn ("Condenser"));
    EXPECT_FALSE (brelo.isOn ("Dynamic"));
    EXPECT_EQ (brelo.parameter ("Microphone").getCurrentValueAsText(), "Condenser");
    EXPECT_EQ (brelo.parameter ("Blend").getCurrentValueAsText(), "100%");
    EXPECT_EQ (brelo.parameter ("Output").getCurrentValueAsText(), "4.0 dB");
    // The branches follow the order of the microphone choices, so the default choice 0 means
    // branch 0 on and branch 1 off.
    EXPECT_TRUE (p.getEffectSwitch (0)->isBranchOn (0));
    EXPECT_FALSE (p.getEffectSwitch (0)->isBranchOn (1));
}

// Nothing is prepared and no audio runs here, so each chain value must already be in place when
// setting the parameter returns. A row gives the macro, its position, the effect index, the
// property and the value expected there.
TEST (BreloPlugin, MacrosMoveTheChainValuesAsTheDefinitionSays)
{
    Instance brelo;
    // The tone stack is flat at the knobs' middle.
    for (const auto* gain : {"gain2", "gain3", "gain4", "gain5"})
        EXPECT_NEAR (brelo.effectValue (6, gain), 0.0f, 1.0e-5f) << gain;
    // Treble moves the band's frequency along with its gain: from the middle to the top of the
    // knob the frequency falls from 5000 to 1984 while the gain climbs from 0 to 14.4.
    EXPECT_NEAR (brelo.effectValue (6, "frequency5"), 5000.0f, 1.0e-2f);
    brelo.set ("Treble", 1.0f);
    EXPECT_NEAR (brelo.effectValue (6, "frequency5"), 1984.0f, 1.0e-2f);
    EXPECT_NEAR (brelo.effectValue (6, "gain5"), 14.4f, 1.0e-4f);
    // Bass does the same to band 2. Treble stays at 1 from the step above, which does not matter
    // as the two knobs drive different bands.
    brelo.set ("Bass", 0.0f);
    EXPECT_NEAR (brelo.effectValue (6, "frequency2"), 252.0f, 1.0e-2f);
    EXPECT_NEAR (brelo.effectValue (6, "gain2"), -14.0f, 1.0e-4f);

    // clang-format off
    const MacroRow rows[] = {
        { "Gain", 0.0f, 7, "mix", 0.02f },          { "Gain", 0.0f, 7, "lowpass", 20000.0f },
        { "Gain", 1.0f, 7, "mix", 0.75f },          { "Gain", 1.0f, 7, "lowpass", 10386.0f },
        { "Gain", 1.0f, 7, "outGain", 0.61f },      { "Reverb", 0.0f, 10, "mix", 0.0f },
        { "Reverb", 0.0f, 12, "gain", 0.0f },       { "Reverb", 0.5f, 10, "mix", 0.51f },
        { "Reverb", 0.5f, 12, "gain", 7.37f },      { "Reverb", 1.0f, 12, "gain", 10.52f },
        { "Speed", 0.0f, 11, "time", 66.0f },       { "Speed", 1.0f, 11, "time", 399.0f },
        { "Intensity", 0.0f, 11, "amount", 0.0f },  { "Intensity", 1.0f, 11, "amount", 0.69f },
        { "Input", 0.0f, 0, "gain", -11.0f },       { "Input", 1.0f, 0, "gain", 12.0f },
        { "Output", 0.0f, 13, "gain", -11.0f },     { "Output", 1.0f, 13, "gain", 14.0f },
    };
    // clang-format on
    expectMacroRows (brelo, rows, 1.0e-3f);

    // The bands' types and switches keep their stored values: effect 1's bands 2 to 5 run.
    for (int band = 1; band <= 6; ++band)
    {
        const auto bypass = "bypass" + juce::String (band);
        // A stored 1 means the band is bypassed, so only bands 1 and 6 are out of use.
        EXPECT_EQ (brelo.effectValue (1, bypass.toRawUTF8()), (band == 1 || band == 6) ? 1.0f : 0.0f) << band;
    }
    // Bass is still at 0 here, yet this gain keeps its stored value: the tone knobs drive the
    // equaliser at 6, not the one at 1.
    EXPECT_NEAR (brelo.effectValue (1, "gain2"), -5.4f, 1.0e-4f);
}

TEST (BreloPlugin, LatencyIsTwoOversamplersWithOversamplingAndNoneWithout)
{
    Instance brelo;
    brelo.prepare();
    auto buffer = noiseBlocks (1, 3);
    brelo.run (buffer);
    EXPECT_EQ (brelo.processor.getLatencySamples(), 0);
    EXPECT_EQ (brelo.plugin().distortionIndices, (std::vector<int>{3, 7}));
    // The latency of one oversampler is known even while oversampling is off and the reported
    // latency is 0. With two distortions in series the total is twice this figure.
    const auto stage = brelo.plugin().oversamplingLatency;
    EXPECT_GT (stage, 0);

    brelo.set ("Oversampling", 1.0f);
    // A block is run between the change and the check, so the latency is read after processing has
    // seen the new setting.
    brelo.run (buffer);
    EXPECT_EQ (brelo.processor.getLatencySamples(), 2 * stage);
    for (const auto index : {3, 7})
        EXPECT_TRUE (dynamic_cast<orvane::MorphDistortionWithOS*> (brelo.plugin().chain->getEffect (index))
                         ->oversamplingRequested.load());
    brelo.set ("Oversampling", 0.0f);
    brelo.run (buffer);
    EXPECT_EQ (brelo.processor.getLatencySamples(), 0);
}

TEST (BreloPlugin, BypassAndZeroBlendGiveTheInputDelayedByTheReportedLatency)
{
    struct Case
    {
        float oversampling, bypass, blend, reverb;
    };
    // The columns are oversampling, bypass, blend and reverb. The first two cases bypass at full
    // blend, the last two leave bypass off and set the blend to 0; each pair runs with and without
    // oversampling.
    const Case cases[] = {{0, 1, 1, 0.5f}, {1, 1, 1, 1.0f}, {1, 0, 0, 0.3f}, {0, 0, 0, 0.0f}};
    for (const auto& c : cases)
    {
        // A new instance for each case keeps tails and latency from the previous one out of the
        // comparison. Gain and Intensity are set high so that processed sound leaking through
        // would show.
        Instance brelo;
        for (const auto& [id, v] : {std::pair{"Oversampling", c.oversampling},
                                    {"Bypass", c.bypass},
                                    {"Blend", c.blend},
                                    {"Reverb", c.reverb},
                                    {"Gain", 1.0f},
                                    {"Intensity", 0.8f}})
            brelo.set (id, v);
        // Everything is set before preparing, so no parameter changes while the compared audio
        // runs.
        brelo.prepare();

        const auto input = noiseBlocks (12, 31, 0.8f);
        // Processing overwrites its buffer, so the input is kept apart for the comparison.
        auto output = input;
        brelo.run (output);

        const auto latency = brelo.processor.getLatencySamples();
        EXPECT_EQ (latency, c.oversampling > 0 ? 2 * brelo.plugin().oversamplingLatency : 0);
        const auto result = compareDelayed (input, output, latency);
        EXPECT_TRUE (result.within (1.0e-6f))
            << "oversampling " << c.oversampling << " bypass " << c.bypass << ": error " << result.maxError;
        if (latency > 0)
        {
            // The counter-check: noise shifted by one more sample must not match, which shows that
            // the reported latency is exact and that the comparison can fail at all.
            EXPECT_FALSE (compareDelayed (input, output, latency + 1).within (1.0e-3f));
        }
    }
}

TEST (BreloPlugin, TheEmbeddedResponsesLoadAndTheCabinetShapesTheSound)
{
    Instance brelo;
    // At 0 the Gain macro leaves the second distortion's mix at 0.02, so the cabinet does most of
    // the shaping.
    brelo.set ("Gain", 0.0f);
    brelo.prepare();
    ASSERT_TRUE (brelo::test::waitForImpulseResponses (brelo));
    for (const auto index : {8, 9, 10})
        EXPECT_TRUE (brelo::test::convolutionAt (brelo, index)->getLoadFault().isEmpty()) << index;
    // Loading does not depend on being heard: the wait above covers the dynamic cabinet too,
    // although its branch is off.
    EXPECT_FALSE (brelo.plugin().chain->getEffect (9)->isOn) << "the dynamic cabinet is off, its response ready";

    // An impulse comes back spread over the cabinet's response, not as one sample.
    auto buffer = signals::make (2, 8 * block);
    signals::impulse (buffer, 0, 0.5f);
    brelo.run (buffer);
    EXPECT_TRUE (signals::allFinite (buffer));
    EXPECT_GT (tailRms (buffer, 2 * block), 1.0e-5f) << "the cabinet rings on after the impulse";
}

TEST (BreloPlugin, TheReverbRunsAtZeroSoRaisingItBringsInTheTailOfWhatWasJustPlayed)
{
    // Noise for half a second with "Reverb" at `during` (at 0 long past any rest), then "Reverb"
    // at `after` as the noise stops: half a second to a second later the cabinet (0.48 s) is over
    // and only the reverb (4.3 s) can still ring with what was played.
    const auto tailOf = [] (float during, float after)
    {
        Instance brelo;
        brelo.prepare();
        EXPECT_TRUE (brelo::test::waitForImpulseResponses (brelo));
        brelo.set ("Reverb", during);
        // Gives the reverb setting time to settle before any noise arrives.
        brelo.runSilence (0.5);

        auto burst = signals::make (2, static_cast<int> (0.5 * rate));
        signals::noise (burst, 3, 0.5f);
        brelo.run (burst);
        // Raised only after the burst has been processed, so whatever rings afterwards must
        // already have been inside the reverb.
        brelo.set ("Reverb", after);
        auto rest = signals::make (2, static_cast<int> (rate));
        brelo.run (rest);
        EXPECT_TRUE (signals::allFinite (rest));
        // Measures only the second half of the one-second rest, from 0.5 s on, just after the 0.48
        // s cabinet response has run out.
        return static_cast<float> (rmsOver (rest, static_cast<int> (0.5 * rate), rest.getNumSamples()));
    };
    // dry is the floor with the reverb at 0 throughout, raised is the case under test and up is
    // the reference. The last check allows 1 dB either way, so raised / up has to lie between
    // about 0.89 and 1.12.
    const auto dry = tailOf (0.0f, 0.0f), raised = tailOf (0.0f, 1.0f), up = tailOf (1.0f, 1.0f);
    // A factor of 100 is 40 dB. The small constant keeps the check meaningful when dry is exactly
    // 0, where any raised value above 0 would otherwise pass.
    EXPECT_GT (raised, 100.0f * dry + 1.0e-6f) << "dry " << dry << " raised " << raised;
    // The same tail as a reverb that was up all along: it held the noise while at 0.
    EXPECT_NEAR (20.0f * std::log10 (raised / up), 0.0f, 1.0f) << "raised " << raised << " up all along " << up;
}

TEST (BreloPlugin, TheMicrophoneSwitchMovesCondenserAndDynamicAfterAudioRuns)
{
    Instance brelo;
    brelo.prepare();
    auto& p = brelo.plugin();
    auto* microphone = p.getEffectSwitch (0);
    brelo.runSilence (0.05);

    // No audio runs between this change and the next two checks. The new cabinet is on
    // immediately, but the old one needs processed blocks to fade out, so for a while both are on.
    brelo.set ("Microphone", 1.0f);
    EXPECT_TRUE (brelo.isOn ("Dynamic")) << "at once";
    EXPECT_TRUE (brelo.isOn ("Condenser")) << "still fading out";
    auto buffer = noiseBlocks (1, 4);
    brelo.run (buffer);
    EXPECT_TRUE (microphone->branchGains[1].isSmoothing()) << "cross-fading over 0.1 s";
    // Longer than the 0.1 s fade, so the old cabinet has been faded out and switched off by the
    // end.
    brelo.runSilence (0.15);
    EXPECT_FALSE (brelo.isOn ("Condenser")) << "turned off once its fade ended";
    EXPECT_TRUE (brelo.isOn ("Dynamic"));
    EXPECT_FLOAT_EQ (microphone->branchGains[1].getGainLinear(), 1.0f);

    brelo.set ("Microphone", 0.0f);
    brelo.runSilence (0.15);
    EXPECT_TRUE (brelo.isOn ("Condenser"));
    EXPECT_FALSE (brelo.isOn ("Dynamic"));

    // An index beyond the two cabinets selects nothing.
    p.parameterChanged ("Microphone", 2.0f);
    // The listener is called directly because the parameter has just two choices and could never
    // deliver 2 or -1 itself.
    p.parameterChanged ("Microphone", -1.0f);
    // Runs past a full fade, so a switch started by mistake would have finished and would show in
    // the checks.
    brelo.runSilence (0.15);
    EXPECT_TRUE (brelo.isOn ("Condenser"));
    EXPECT_FALSE (brelo.isOn ("Dynamic"));
}

TEST (BreloPlugin, WithBothCabinetsOffTheSwitchPassesTheBlockUnchanged)
{
    Instance brelo;
    brelo.prepare();
    brelo.runSilence (0.05);
    brelo.set ("Condenser", 0.0f);
    // Both cabinets are switched off through their own parameters; Microphone still says condenser
    // and must not bring it back.
    brelo.set ("Dynamic", 0.0f);
    brelo.runSilence (0.15); // the cabinet that was heard fades out first

    const auto input = noiseBlocks (2, 12);
    auto copy = input;
    // The block only refers to the samples in copy, so the switch writes its result there while
    // input stays as it was.
    juce::dsp::AudioBlock<float> copyBlock (copy);
    brelo.plugin().getEffectSwitch (0)->processBranches (juce::dsp::ProcessContextReplacing<float> (copyBlock));
    // No delay and no tolerance: the samples must be identical.
    EXPECT_TRUE (compareDelayed (input, copy, 0).within (0.0f));
    brelo.runSilence (0.2);
    EXPECT_FALSE (brelo.isOn ("Condenser")) << "until Microphone changes";

    // Changing the microphone is what brings a cabinet back, here the dynamic one.
    brelo.set ("Microphone", 1.0f);
    EXPECT_TRUE (brelo.isOn ("Dynamic"));
}

TEST (BreloPlugin, AChainWithoutTheCabinetsAndTheLaterEffectsSkipsThem)
{
    Instance brelo;
    auto& p = brelo.plugin();
    // Removes six effects from index 8 on, so 0 to 7 remain: both cabinets, the reverb, the
    // tremolo and the last two gains are gone.
    p.chain->effects.removeRange (8, 6);
    // The switches were resolved against the full chain, so they have to look up their effects
    // again before any audio runs.
    for (auto* effectSwitch : p.chain->effectSwitches)
        effectSwitch->resolve (p.chain->effects);
    p.connectParameters(); // reaches into effects 8, 9 and 10 again
    // Asks for a cabinet that is no longer in the chain.
    brelo.set ("Microphone", 1.0f);
    brelo.prepare();

    auto buffer = noiseBlocks (4, 21, 0.5f);
    brelo.run (buffer);
    EXPECT_TRUE (signals::allFinite (buffer));
    EXPECT_GT (signals::rms (buffer, 0), 1.0e-3f) << "the effects that are there still run";
}

TEST (BreloPlugin, TheSecondCompressorNeverChangesTheSound)
{
    // Two instances differ only in the second compressor's settings; bypassed blend keeps the
    // convolution loading out of the comparison.
    Instance plain, changed;
    for (auto* brelo : {&plain, &changed})
    {
        // At full blend the output is the processed sound. At 0 it would be just the input, and
        // both instances would match whatever the compressor did.
        brelo->set ("Blend", 1.0f);
        // The dynamic cabinet is off by default, so with this neither cabinet is heard and the
        // moment a response finishes loading cannot make the two outputs differ.
        brelo->set ("Condenser", 0.0f);
        brelo->set ("Reverb", 0.0f);
    }
    // Effect 5 is the second of the two compressors, at 4 and 5. The values are extreme on
    // purpose: a gain of 24 dB at full mix could not go unnoticed if it reached the output.
    auto& tree = changed.plugin().chain->getEffect (5)->effectTree;
    tree.setProperty ("thresh", -60.0f, nullptr);
    tree.setProperty ("gain", 24.0f, nullptr);
    tree.setProperty ("mix", 1.0f, nullptr);

    auto a = noiseBlocks (8, 5, 0.4f);
    auto b = a;
    plain.prepare();
    changed.prepare();
    plain.run (a);
    changed.run (b);
    EXPECT_TRUE (compareDelayed (a, b, 0).within (0.0f));
}

TEST (BreloPlugin, TheOutputStageSpansTwentyFiveDecibelsOnASteadyTone)
{
    // The last gain runs from -11 dB (Output 0) to +14 dB (Output 1); the chain before it is the
    // same in both runs, so the steady tone's level differs by exactly that.
    float levels[2]{};
    for (const auto output : {0, 1})
    {
        // Each level gets its own instance, so nothing from the first run carries over into the
        // second.
        Instance brelo;
        brelo.set ("Output", static_cast<float> (output));
        brelo.set ("Condenser", 0.0f); // no cabinet: nothing waits for a background load
        brelo.prepare();
        brelo.runSilence (0.1);
        auto tone = toneBlocks (24, 220.0, 0.1f);
        brelo.run (tone);
        EXPECT_TRUE (signals::allFinite (tone));
        // Skips the first 12 blocks of the tone, so only the settled level is measured.
        levels[output] = tailRms (tone, 12 * block);
    }
    // 14 - (-11) = 25 dB, which is a level ratio of about 17.8.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (levels[1] / levels[0]), 25.0f, 0.05f);
}

TEST (BreloProcessor, MonoInAndOutIsProcessedAndALongBlockGoesInPieces)
{
    Instance brelo;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    // The layout is set before preparing, so the instance is prepared for one channel.
    ASSERT_TRUE (brelo.processor.setBusesLayout (layout));
    brelo.prepare (256);
    auto buffer = signals::make (1, 8 * block);
    signals::sine (buffer, 200.0, rate, 0.5f);
    brelo.run (buffer, 4 * block); // blocks eight times the prepared maximum
    EXPECT_TRUE (signals::allFinite (buffer));
    // The buffer goes through in two calls of 4 blocks each, and this measures the whole second
    // call. If only the first 256 samples of a call were processed, most of this stretch would not
    // be.
    EXPECT_GT (tailRms (buffer, 4 * block), 1.0e-3f) << "the end of each long block is processed too";
}

TEST (BreloProcessor, StateRoundTripsEveryValueAndRejectsDamagedBlobs)
{
    Instance brelo;
    // Fourteen of the sixteen parameters are set here. Condenser and Dynamic are left out because
    // they follow from Microphone.
    const std::pair<const char*, float> values[] = {
        {"Bypass", 1.0f}, {"Oversampling", 1.0f}, {"Bright", 1.0f},    {"Blend", 0.42f},     {"Gain", 0.7f},
        {"Reverb", 0.3f}, {"Input", 0.3f},        {"Output", 0.7f},    {"Treble", 0.61f},    {"Mid", 0.18f},
        {"Bass", 0.25f},  {"Speed", 0.5f},        {"Intensity", 0.4f}, {"Microphone", 1.0f},
    };
    for (const auto& [id, v] : values)
        brelo.set (id, v);
    brelo.prepare();
    brelo.runSilence (0.2); // the condenser's fade ends and it is turned off
    EXPECT_FALSE (brelo.isOn ("Condenser"));
    // The dirty flag and the editor size are not parameters, so they are given values of their own
    // to be carried by the state.
    brelo.plugin().presetManager->dirty = true;
    brelo.processor.setEditorSize (1665, 853);

    const auto restored = expectStateRoundTrip (brelo, allParameterIds (brelo.processor));
    // The restored instance is used for the rest of the test, so a missing one ends it here.
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (restored->plugin().getEffectSwitch (0)->isBranchOn (1)) << "the restored microphone";
    EXPECT_FALSE (restored->plugin().getEffectSwitch (0)->isBranchOn (0));
    expectParametersRootedStateRestores (brelo, allParameterIds (brelo.processor));

    expectDamagedStatesChangeNothing (*restored, "Treble");

    // A state saved before the editor was opened has no size: the stored size stays.
    Instance fresh;
    juce::MemoryBlock blob;
    fresh.processor.getStateInformation (blob);
    // Makes sure of the premise: a state that did hold a width would say nothing about keeping the
    // stored size.
    ASSERT_FALSE (StateBlob::read (blob)->hasAttribute ("Width"));
    // Loaded into the instance that already took over 1665 x 853 from the first state, so the size
    // checked next can only be the one kept.
    restored->processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_EQ (restored->processor.getEditorSize(), (orvane::EditorSize{1665, 853}));
    EXPECT_FALSE (restored->plugin().presetManager->dirty.load()) << "a state without Dirty is clean";
}

TEST (BreloProcessor, ProcessingAllocatesNothingWhateverTheSwitches)
{
    Instance brelo;
    brelo.set ("Oversampling", 1.0f);
    brelo.set ("Reverb", 0.5f);
    brelo.prepare (256);
    // Waits for the responses first, so the changes below are processed with the convolutions
    // loaded.
    ASSERT_TRUE (brelo::test::waitForImpulseResponses (brelo));
    auto buffer = noiseBlocks (1, 8, 0.7f);

    // The changes build on one another: the microphone goes over and back, the reverb drops to 0
    // and returns, oversampling starts on and is turned off, and bypass comes last because it
    // takes the effect out of the sound.
    const std::pair<const char*, float> changes[] = {{"Microphone", 1.0f}, {"Reverb", 0.0f},       {"Reverb", 0.4f},
                                                     {"Bright", 1.0f},     {"Gain", 0.9f},         {"Microphone", 0.0f},
                                                     {"Intensity", 0.7f},  {"Oversampling", 0.0f}, {"Bypass", 1.0f}};
    // Past the 0.1 s fade, when a faded cabinet is turned off
    expectChangesProcessWithoutAllocating (brelo, buffer, changes, 24);
}

TEST (BreloProcessor, EveryAudioShapeIsHandledWithAndWithoutOversampling)
{
    for (const auto oversampling : { 0.0f, 1.0f })
    {
        Instance instance;
        instance.set ("Oversampling", oversampling);
        // Names the pass in a failure message, since both passes go through the same shared check.
        SCOPED_TRACE (oversampling > 0.5f ? "oversampling" : "no oversampling");
        expectEveryAudioShapeIsHandled (instance.processor,
            { .monoToMono = true, .stereoToStereo = true, .monoToStereo = true, .stereoToMono = false });
    }
}

TEST (BreloResponses, AreBuiltByPrepareSoTheFirstBlockIsConvolvedInRealTimeAndOffline)
{
    // A new instance's responses (its two cabinets and its reverb) are decoded and built before its first block,
    // and an offline render is the same on every run.
    const orvane::test::ConvolvingProduct product{
        [] { return std::make_unique<brelo::AudioPluginAudioProcessor>(); },
        [] (juce::AudioProcessor& processor)
        {
            // The cast holds because the factory above creates exactly this type.
            auto& plugin = static_cast<brelo::AudioPluginAudioProcessor&> (processor).getPlugin();
            // Picks the engines by the plug-in's own index constants; the 3 below matches the
            // three listed here.
            return orvane::test::chainResponseEngines (plugin.chain.get(), {brelo::OrvanePlugin::condenserCabinet, brelo::OrvanePlugin::dynamicCabinet, brelo::OrvanePlugin::reverb});
        },
        3};
    // The check returns its complaint as text, so an empty string means it found nothing to
    // report.
    EXPECT_EQ (orvane::test::checkResponsesReadyBeforeAudio (product), juce::String());
    // A response file that never opens costs an offline render one wait, not one a block.
    EXPECT_EQ (orvane::test::checkANeverOpeningResponseCostsOneWaitPerRender (product), juce::String());
}

TEST (BreloPlugin, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    // The shared check takes the instance type, not an object, so there is nothing to set up here.
    expectParameterChangesNeverStallTheAudio<Instance>();
}
