/*
 * Checks the Tobrin plug-in from its parameter list through to the audio it returns. The usual
 * path is set() for the parameters, prepare(), then run() on a buffer, after which a test reads
 * the output, the values inside the chain or the latency the processor reports. Two switched
 * sections recur throughout, Punch and DriveOn: each holds one distortion, and each adds that
 * distortion's oversampling delay when both it and Oversampling are on. Several of the later tests
 * pass a whole scenario to shared checks that take Instance as a template argument.
 */
#include "TobrinParameters.h"
#include "TobrinProcessor.h"

#include "framework/core/Parameters.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<tobrin::AudioPluginAudioProcessor>;
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;

/** Counts the latency changes the processor tells its host about. */
struct LatencyWatcher final : juce::AudioProcessorListener
{
    // Pure virtual in the JUCE listener, so it has to be overridden even though parameter moves
    // are of no interest here.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // The same callback also carries parameter-info, program and state changes, which must not
        // be mistaken for a new latency.
        if (details.latencyChanged)
            ++changes;
    }
    int changes = 0;
};
} // namespace

// The rows follow the layout order, and the pairing check further down picks Input and Output as
// rows 6 and 7 by position. A row added above them shifts that check onto the wrong parameters.
TEST (TobrinParameters, HostSeesElevenParametersInLayoutOrderWithTheirNamesAndFlags)
{
    Instance tobrin;
    // Every parameter is automatable.
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Bypass", true, false, 0.0f, 1.0f },          { "AutoGain", "AutoGain", true, false, 0.0f, 1.0f },
        { "DriveOn", "Drive On", true, false, 1.0f, 1.0f },       { "Oversampling", "Oversampling", true, false, 0.0f, 1.0f },
        { "Punch", "Punch", true, false, 1.0f, 1.0f },            { "Blend", "Blend", true, true, 0.5f, 0.01f },
        { "Input", "Input", true, true, 0.313f, 0.001f },         { "Output", "Output", true, true, 0.687f, 0.001f },
        { "Frequency", "Frequency", true, true, 0.31f, 0.01f },   { "Resonance", "Resonance", true, true, 0.08f, 0.01f },
        { "Drive", "Drive", true, true, 0.02f, 0.001f },
    };
    // clang-format on

    ASSERT_EQ (tobrin.processor.getParameters().size(), 11);
    // A fatal failure inside a helper ends only that helper. This wrapper ends the test as well,
    // so the casts below do not run on a list already known to be wrong.
    ASSERT_NO_FATAL_FAILURE (expectParameterList (tobrin, rows, 0));
    for (const auto& row : rows)
    {
        auto* parameter = &tobrin.parameter (row.id);
        // The meta flag also separates the kinds: the six rows that carry it are the continuous
        // knobs, the five others are on/off switches. A parameter built from the wrong class gives
        // a null cast.
        if (row.meta)
        {
            EXPECT_NE (dynamic_cast<orvane::Parameters::MetaAudioParameterFloat*> (parameter), nullptr) << row.id;
        }
        else
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr) << row.id;
        }
    }

    EXPECT_EQ (tobrin.processor.getBypassParameter(), &tobrin.parameter ("Bypass"));
    // 0.313 + 0.687 = 1.0. On the -12 to 12 dB range these are -4.488 dB and +4.488 dB, so the two
    // default gains cancel.
    EXPECT_FLOAT_EQ (rows[6].defaultValue + rows[7].defaultValue, 1.0f) << "the pairing automatic gain keeps";

    const auto& ids = tobrin::parameterIds();
    // The identifiers have an order of their own, different from the layout order above. Both
    // arrays are matched by index, so a new identifier has to take the same place in each.
    const juce::StringArray recordOrder{"Bypass", "Blend",     "Frequency", "Drive",   "AutoGain",    "Input",
                                        "Output", "Resonance", "Punch",     "DriveOn", "Oversampling"};
    const juce::Identifier* record[] = {&ids.bypass,   &ids.blend,   &ids.frequency,   &ids.drive,
                                        &ids.autoGain, &ids.input,   &ids.output,      &ids.resonance,
                                        &ids.punch,    &ids.driveOn, &ids.oversampling};
    for (int i = 0; i < recordOrder.size(); ++i)
        EXPECT_EQ (record[i]->toString(), recordOrder[i]);
}

// Each row holds a parameter, its normalised value and the text expected for it. Input 0.313 is
// -12 + 24 x 0.313 = -4.488 and rounds to -4.5 dB. The whole-number texts drop the fraction
// instead: Frequency 0.31 is 33 + 86 x 0.31 = 59.66 and reads 59 Hz, and Drive 0.999 reads 99%.
TEST (TobrinParameters, KnobTextsShowTheValuesTheChainApplies)
{
    Instance tobrin;
    // clang-format off
    expectParameterTexts (tobrin, {
        { "Frequency", 0.0f, "33 Hz" },    { "Frequency", 1.0f, "119 Hz" },  { "Frequency", 0.31f, "59 Hz" },
        { "Input", 0.0f, "-12.0 dB" },     { "Input", 1.0f, "12.0 dB" },     { "Input", 0.313f, "-4.5 dB" },
        { "Output", 0.687f, "4.5 dB" },    { "Output", 0.5f, "0.0 dB" },
        { "Blend", 1.0f, "100%" },         { "Blend", 0.5f, "50%" },         { "Resonance", 0.08f, "8%" },
        { "Drive", 0.999f, "99%" },        { "Drive", 0.0f, "0%" },          { "Punch", 1.0f, "On" },
    });
    // clang-format on
}

// Everything here is read straight after construction, with no prepare() and no audio, so it pins
// down what the constructor alone sets up.
TEST (TobrinPlugin, ConstructionBuildsTheEightEffectChainAndEndsInTheDefaultPreset)
{
    Instance tobrin;
    auto& p = tobrin.plugin();
    ASSERT_NE (p.chain, nullptr);
    // Build problems are collected as texts, so a failure prints them one to a line instead of
    // only saying that there were some.
    EXPECT_TRUE (p.setupFaults.isEmpty()) << p.setupFaults.joinIntoString ("\n");
    EXPECT_TRUE (p.chain->getBuildFaults().isEmpty()) << p.chain->getBuildFaults().joinIntoString ("\n");

    const juce::StringArray types{"Gain", "Eq", "Distortion", "Gain", "LadderFilter", "Gain", "Distortion", "Gain"};
    // Fatal, because the loop below reads the effects by index and must not run past the end of a
    // shorter chain.
    ASSERT_EQ (p.chain->getNumEffects(), types.size());
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ (p.chain->getEffect (i)->effectTree.getProperty ("Type").toString(), types[i]) << i;
    // Places 2 and 6 are the two Distortion entries of the list above. The Type text alone would
    // not show which class was built for them.
    EXPECT_NE (dynamic_cast<orvane::MorphDistortionWithOS*> (p.chain->getEffect (2)), nullptr);
    EXPECT_NE (dynamic_cast<orvane::MorphDistortionWithOS*> (p.chain->getEffect (6)), nullptr);

    EXPECT_EQ (p.chain->effectSwitches.size(), 2);
    EXPECT_EQ (p.chain->analogers.size(), 0);
    EXPECT_FALSE (p.chain->isDeferred());
    EXPECT_TRUE (p.chainOrder.empty());

    // AutoGain is a switch to the host but is not in this list, as it has an object of its own,
    // checked below. Four switches, six macros and AutoGain make up the eleven parameters.
    const juce::StringArray switches{"Bypass", "DriveOn", "Oversampling", "Punch"};
    const juce::StringArray macros{"Blend", "Frequency", "Drive", "Input", "Output", "Resonance"};
    ASSERT_EQ (p.switchParameters.size(), switches.size());
    ASSERT_EQ (p.macroParameters.size(), macros.size());
    for (int i = 0; i < switches.size(); ++i)
        EXPECT_EQ (p.switchParameters[i]->paramID, switches[i]);
    for (int i = 0; i < macros.size(); ++i)
        EXPECT_EQ (p.macroParameters[i]->paramID, macros[i]);

    EXPECT_NE (p.autoGain, nullptr);
    EXPECT_EQ (p.processSteps.size(), 4u);
    EXPECT_EQ (tobrin.processor.getLatencySamples(), 0);
    EXPECT_EQ (p.presetManager->currentPresetName.toString(), "Default");
    EXPECT_TRUE (p.presetManager->defaultPreset.isValid());
    // Ending in the default preset during construction must not count as an edit by the user.
    EXPECT_FALSE (p.presetManager->dirty.load());
    EXPECT_EQ (p.settings->getPresetFolder().getFileName(), "Tobrin");
    EXPECT_EQ (p.settings->getPresetFolder().getParentDirectory().getFileName(), "Orvane Tulpex");

    // The default preset and the layout defaults are two separate sources. If they drifted apart,
    // resetting a knob to its default would give a different value from loading the preset named
    // Default.
    for (auto* parameter : tobrin.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue())
            << ranged->paramID << ": Default is the layout defaults";
    }
    EXPECT_EQ (tobrin.processor.getNumPrograms(), 1);
    EXPECT_EQ (tobrin.processor.getProgramName (0), "Default");
}

TEST (TobrinPlugin, MacrosMoveTheChainValuesAndLeaveTheBandSettingsAsStored)
{
    Instance tobrin;
    // At the layout defaults.
    EXPECT_NEAR (tobrin.effectValue (0, "gain"), -4.488f, 1.0e-3f);
    // 33 + 86 x 0.31 = 59.66 Hz, the unrounded value behind the knob's 59 Hz text.
    EXPECT_NEAR (tobrin.effectValue (4, "frequency"), 59.66f, 1.0e-2f);
    // The full range ends at 0.69, as the check with Resonance at 1.0 shows, so the default gives
    // 0.08 x 0.69 = 0.0552.
    EXPECT_NEAR (tobrin.effectValue (4, "resonance"), 0.0552f, 1.0e-4f);
    EXPECT_NEAR (tobrin.effectValue (4, "mix"), 0.66f, 1.0e-4f);
    EXPECT_NEAR (tobrin.effectValue (4, "drive"), 6.14f, 1.0e-4f);
    EXPECT_NEAR (tobrin.effectValue (6, "inGain"), 8.711f, 1.0e-3f);
    EXPECT_NEAR (tobrin.effectValue (6, "mix"), 0.0454f, 1.0e-4f);
    EXPECT_NEAR (tobrin.effectValue (6, "outGain"), -11.84f, 1.0e-2f);
    EXPECT_NEAR (tobrin.effectValue (6, "lowpass"), 1729.0f, 1.0e-3f);
    EXPECT_NEAR (tobrin.effectValue (7, "gain"), 4.488f, 1.0e-3f);
    EXPECT_NEAR (tobrin.effectValue (2, "outGain"), -18.87f, 1.0e-3f);
    EXPECT_NEAR (tobrin.effectValue (5, "gain"), 4.74f, 1.0e-3f);

    // The three macros act on different chain values, so they can be moved together and read
    // afterwards. Frequency 0.5 lands midway between 33 and 119 Hz, at 76.
    tobrin.set ("Frequency", 0.5f);
    tobrin.set ("Drive", 1.0f);
    tobrin.set ("Resonance", 1.0f);
    EXPECT_NEAR (tobrin.effectValue (4, "frequency"), 76.0f, 1.0e-3f);
    EXPECT_NEAR (tobrin.effectValue (4, "resonance"), 0.69f, 1.0e-4f);
    // Drive moves three values of this effect at once. Its mix, for example, fits 0.04 + 0.27 x
    // Drive: 0.0454 at the default of 0.02 and 0.31 at 1.0.
    EXPECT_NEAR (tobrin.effectValue (6, "inGain"), 17.57f, 1.0e-3f);
    EXPECT_NEAR (tobrin.effectValue (6, "mix"), 0.31f, 1.0e-4f);
    EXPECT_NEAR (tobrin.effectValue (6, "outGain"), -4.03f, 1.0e-3f);

    // Bands 1, 3 and 6 stay bypassed and every band keeps its type whatever the macros do.
    const char* bypassStored[] = {"1", "0", "1", "0.0", "0.0", "1"};
    for (int band = 1; band <= 6; ++band)
    {
        const auto bypass = "bypass" + juce::String (band), type = "type" + juce::String (band);
        // Compared as stored text, so "0" and "0.0" count as different. A macro that wrote the
        // same number back in another spelling would show up here.
        EXPECT_EQ (tobrin.plugin().chain->getEffect (1)->effectTree.getProperty (bypass.toRawUTF8()).toString(),
                   bypassStored[band - 1])
            << band;
        // Bands count from 1 and types from 0, so band 1 must hold type 0 and band 6 type 5.
        EXPECT_EQ (static_cast<int> (tobrin.effectValue (1, type.toRawUTF8())), band - 1) << band;
    }
}

// The expected latency is 5 samples for each of Punch and DriveOn that is on, and 0 whenever
// Oversampling is off. All three on gives 2 x 5 = 10, while Oversampling with Punch alone gives 5.
TEST (TobrinPlugin, LatencyCountsOneOversamplerPerSwitchedInDistortion)
{
    struct Row
    {
        bool oversampling, punch, driveOn;
        int expected;
    };
    // clang-format off
    const Row rows[] = {
        { false, true, true, 0 }, { false, false, false, 0 }, { false, true, false, 0 },
        { true, true, true, 10 }, { true, true, false, 5 },    { true, false, true, 5 }, { true, false, false, 0 },
    };
    // clang-format on
    for (const auto& row : rows)
    {
        // A new instance for each row keeps the latency left by an earlier row out of this one.
        Instance tobrin;
        tobrin.set ("Oversampling", row.oversampling ? 1.0f : 0.0f);
        tobrin.set ("Punch", row.punch ? 1.0f : 0.0f);
        tobrin.set ("DriveOn", row.driveOn ? 1.0f : 0.0f);
        tobrin.prepare();
        // A block is run before reading, so the result is settled whether the latency is taken up
        // at prepare() or during processing.
        auto buffer = noiseBlocks (1, 3);
        tobrin.run (buffer);

        // The figure for a single oversampler is 5 in each row, even with Oversampling off. Only
        // the reported total follows the switches.
        const auto latency = tobrin.plugin().oversamplingLatency;
        EXPECT_EQ (latency, 5) << "the distortions' four-times oversampler";
        EXPECT_EQ (tobrin.processor.getLatencySamples(), row.expected)
            << "oversampling " << row.oversampling << " punch " << row.punch << " drive " << row.driveOn;
        EXPECT_EQ (tobrin.plugin().distortionIndices, (std::vector<int>{2, 6}));
    }
}

// A host may realign its tracks when told of a new latency, so the notice must come once for each
// real change. Preparing and running at an unchanged latency must stay silent.
TEST (TobrinPlugin, ALatencyChangeReachesTheHostAtTheNextBlock)
{
    Instance tobrin;
    LatencyWatcher watcher;
    tobrin.processor.addListener (&watcher);
    EXPECT_EQ (tobrin.processor.getLatencySamples(), 0) << "a fresh processor";
    tobrin.prepare();
    auto buffer = noiseBlocks (1, 4);
    tobrin.run (buffer);
    EXPECT_EQ (watcher.changes, 0);

    tobrin.set ("Oversampling", 1.0f);
    tobrin.run (buffer);
    EXPECT_EQ (tobrin.processor.getLatencySamples(), 10);
    tobrin.set ("Punch", 0.0f);
    tobrin.run (buffer);
    // The second run at the same settings must add no notice, so the total stays at two: one for 0
    // to 10 and one for 10 to 5.
    tobrin.run (buffer);
    EXPECT_EQ (tobrin.processor.getLatencySamples(), 5);
    EXPECT_EQ (watcher.changes, 2);
    // The watcher is declared after the instance and so destroyed before it. Without this call the
    // processor would be left holding a pointer to a dead listener.
    tobrin.processor.removeListener (&watcher);
}

// Bypass and a Blend of 0 are two ways to the same result: the input, changed only by the delay
// the host has been told about and can compensate. In the third case Punch is off and DriveOn on,
// which gives 1 x 5 = 5 samples, and the Blend of 0.4 must not matter because Bypass is on.
TEST (TobrinPlugin, BypassAndZeroBlendGiveTheInputDelayedByTheReportedLatency)
{
    struct Case
    {
        float oversampling, punch, driveOn, bypass, blend;
    };
    // clang-format off
    const Case cases[] = {
        { 0, 1, 1, 1, 1 }, { 1, 1, 1, 1, 1 }, { 1, 0, 1, 1, 0.4f }, { 1, 1, 0, 0, 0 }, { 0, 1, 1, 0, 0 }, { 1, 1, 1, 0, 0 },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        Instance tobrin;
        // The first element spells out std::pair to give the list its type, which the bare braces
        // after it convert to. High Drive, +12 dB in and -12 dB out move the processed sound far
        // from the input, so a trace of it in the output would break the 1.0e-6 bound.
        for (const auto& [id, v] : {std::pair{"Oversampling", c.oversampling},
                                    {"Punch", c.punch},
                                    {"DriveOn", c.driveOn},
                                    {"Bypass", c.bypass},
                                    {"Blend", c.blend},
                                    {"Drive", 0.9f},
                                    {"Input", 1.0f},
                                    {"Output", 0.0f}})
            tobrin.set (id, v);
        tobrin.prepare();

        const auto input = noiseBlocks (24, 21);
        auto output = input;
        tobrin.run (output);

        const auto latency = tobrin.processor.getLatencySamples();
        const auto expected = c.oversampling > 0 ? 5 * ((c.punch > 0 ? 1 : 0) + (c.driveOn > 0 ? 1 : 0)) : 0;
        EXPECT_EQ (latency, expected);
        const auto result = compareDelayed (input, output, latency);
        EXPECT_TRUE (result.within (1.0e-6f)) << "oversampling " << c.oversampling << " punch " << c.punch << " drive "
                                              << c.driveOn << " bypass " << c.bypass << ": error " << result.maxError;
        if (latency > 0)
        {
            // Counter-check that the comparison can tell a single sample apart. Noise shifted by
            // one sample too many must not match, or the check above would prove little.
            EXPECT_FALSE (compareDelayed (input, output, latency + 1).within (1.0e-3f));
        }
    }
}

TEST (TobrinPlugin, HalfBlendIsTheMeanOfTheDryAndTheProcessedSignal)
{
    // Oversampling stays at its default of off, so the latency is 0 and the dry and wet signals
    // can be compared at the same sample index.
    auto input = signals::make (2, 16 * block);
    signals::sine (input, 60.0, rate, 0.5f);

    // "Blend" also moves the ladder's own mix, so the processed signal is taken at the same
    // setting, with the plug-in's wet/dry rule told of no blend (fully wet).
    const auto render = [&input] (bool mixed)
    {
        Instance tobrin;
        tobrin.set ("Blend", 0.5f);
        tobrin.set ("Drive", 0.8f);
        // The pointer is cleared only after Blend has been set, so the ladder's mix already stands
        // at its 0.5 setting in both renders and only the final wet/dry step differs.
        if (!mixed)
            tobrin.plugin().blendParameter = nullptr;
        tobrin.prepare();
        auto output = input;
        tobrin.run (output);
        return output;
    };

    const auto wet = render (false);
    const auto half = render (true);
    float worst = 0.0f, difference = 0.0f;
    // The first 8 of the 16 blocks are left out, so that start-up transients do not count against
    // the bound.
    for (int i = 8 * block; i < input.getNumSamples(); ++i)
    {
        worst =
            std::max (worst, std::abs (half.getSample (0, i) - 0.5f * (input.getSample (0, i) + wet.getSample (0, i))));
        // Guards against an empty success: if the chain passed its input through, wet and dry
        // would be equal and their mean would match whatever the blend did.
        difference = std::max (difference, std::abs (wet.getSample (0, i) - input.getSample (0, i)));
    }
    EXPECT_LT (worst, 1.0e-4f);
    EXPECT_GT (difference, 0.01f) << "the chain changes the signal";
}

// The order of steps matters throughout. A switch flips as soon as its parameter is set, but the
// fade moves on only as audio is processed, so each set() is checked first, then audio is run for
// longer than the fade, then the result is checked.
TEST (TobrinPlugin, PunchAndDriveOffFadeTheirSectionsOutBeforeTheyStop)
{
    Instance tobrin;
    tobrin.set ("Drive", 1.0f);
    tobrin.prepare();
    auto* punch = tobrin.plugin().getEffectSwitch (0);
    auto* drive = tobrin.plugin().getEffectSwitch (1);
    ASSERT_NE (punch, nullptr);
    ASSERT_NE (drive, nullptr);
    EXPECT_TRUE (punch->isBranchOn (0));
    EXPECT_FLOAT_EQ (punch->branchGains[0].getGainLinear(), 1.0f) << "on from construction, no fade at the start";
    EXPECT_FLOAT_EQ (drive->branchGains[0].getGainLinear(), 1.0f);
    EXPECT_FLOAT_EQ (drive->dryGain.getGainLinear(), 0.0f);

    tobrin.set ("Punch", 0.0f);
    EXPECT_FALSE (punch->isBranchOn (0));
    auto test = noiseBlocks (1, 6);
    auto copy = test;
    juce::dsp::AudioBlock<float> copyBlock (copy);
    // The switch is processed directly and not through the whole plug-in, so only this section can
    // change the copy.
    punch->processBranches (juce::dsp::ProcessContextReplacing<float> (copyBlock));
    EXPECT_FALSE (compareDelayed (test, copy, 0).within (1.0e-3f)) << "the punch section fades out, never goes at once";
    EXPECT_TRUE (tobrin.plugin().chain->getEffect (1)->isOn) << "held on while it can be heard";
    tobrin.runSilence (0.2);
    // Both buffers have the same size, so the assignment copies samples without moving the
    // storage, and copyBlock still points at valid channels.
    copy = test;
    punch->processBranches (juce::dsp::ProcessContextReplacing<float> (copyBlock));
    EXPECT_TRUE (compareDelayed (test, copy, 0).within (0.0f)) << "nothing runs once Punch has faded out";
    EXPECT_FALSE (tobrin.plugin().chain->getEffect (1)->isOn);

    tobrin.set ("DriveOn", 0.0f);
    // The effect's onSwitch follows the parameter at once, before more audio runs. The isOn flag
    // checked above for the punch section is different: it drops only after the fade.
    EXPECT_FALSE (tobrin.plugin().chain->getEffect (6)->onSwitch.load()->get());
    tobrin.runSilence (0.2);
    copy = test;
    drive->processSingle (juce::dsp::ProcessContextReplacing<float> (copyBlock));
    EXPECT_TRUE (compareDelayed (test, copy, 0).within (1.0e-6f)) << "the faded switch returns its input";

    tobrin.set ("DriveOn", 1.0f);
    tobrin.set ("Punch", 1.0f);
    EXPECT_TRUE (punch->isBranchOn (0));
    EXPECT_TRUE (tobrin.plugin().chain->getEffect (6)->onSwitch.load()->get());
    auto buffer = noiseBlocks (1, 7);
    tobrin.run (buffer);
    // One block is shorter than the fade, so the dry gain must still be moving here. The 0.15 s of
    // silence below covers the rest.
    EXPECT_TRUE (drive->dryGain.isSmoothing()) << "switching the drive on cross-fades over 0.1 s";
    tobrin.runSilence (0.15);
    EXPECT_FLOAT_EQ (drive->branchGains[0].getGainLinear(), 1.0f);
}

// The input meter reads after the input gain even in bypass: 0.1 x 10^(12/20) = 0.398. The output
// meter must stay at the plain 0.1, because bypass returns the dry signal without that gain.
TEST (TobrinPlugin, MetersReadTheLevelAfterTheInputGainAndTheDelayedDryOutputWhenBypassed)
{
    Instance tobrin;
    // Held in a named object so that it lasts until the end of the test. A temporary would be gone
    // before the audio runs.
    const orvane::MeterReading meters (tobrin.plugin()); // as while the editor is open
    tobrin.set ("Bypass", 1.0f);
    tobrin.set ("Input", 1.0f); // +12 dB
    tobrin.prepare();
    auto buffer = signals::make (2, 8 * block);
    signals::sine (buffer, 1000.0, rate, 0.1f);
    tobrin.run (buffer);

    auto& p = tobrin.plugin();
    EXPECT_NEAR (p.inputMeter.left.load(), 0.1f * juce::Decibels::decibelsToGain (12.0f), 2.0e-3f);
    EXPECT_NEAR (p.outputMeter.left.load(), 0.1f, 1.0e-3f);
    EXPECT_NEAR (p.outputMeter.right.load(), 0.1f, 1.0e-3f);
}

// One layout object is altered step by step: mono to stereo is refused, mono to mono is accepted
// and applied, and stereo to mono is refused. checkBusesLayoutSupported() only asks, while
// setBusesLayout() makes the change.
TEST (TobrinProcessor, MonoInAndOutIsProcessedAndMonoInStereoOutIsRefused)
{
    Instance tobrin;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (tobrin.processor.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    // Applied before prepare(), because the channel layout has to be settled before processing is
    // set up.
    ASSERT_TRUE (tobrin.processor.setBusesLayout (layout));
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    EXPECT_FALSE (tobrin.processor.checkBusesLayoutSupported (layout));

    tobrin.prepare();
    EXPECT_TRUE (tobrin.plugin().monoInput.load());
    auto buffer = signals::make (1, 8 * block);
    signals::sine (buffer, 80.0, rate, 0.5f);
    tobrin.run (buffer);
    EXPECT_TRUE (signals::allFinite (buffer));
    EXPECT_GT (signals::peak (buffer), 0.05f);
    // With a single channel, both sides of a meter must show the very same number, hence no
    // tolerance.
    EXPECT_EQ (tobrin.plugin().inputMeter.left.load(), tobrin.plugin().inputMeter.right.load());
    EXPECT_EQ (tobrin.plugin().outputMeter.left.load(), tobrin.plugin().outputMeter.right.load());
}

// Each value differs from its layout default, so a parameter missing from the state cannot pass by
// falling back to it. Input 0.25 and Output 0.75 add up to 1.0, the pairing AutoGain keeps, so
// they stay consistent while it is on.
TEST (TobrinProcessor, StateRoundTripsAllElevenValuesWithDirtyAndEditorSize)
{
    Instance tobrin;
    const std::pair<const char*, float> values[] = {{"Bypass", 1.0f},       {"AutoGain", 1.0f}, {"DriveOn", 0.0f},
                                                    {"Oversampling", 1.0f}, {"Punch", 0.0f},    {"Blend", 0.73f},
                                                    {"Input", 0.25f},       {"Output", 0.75f},  {"Frequency", 0.64f},
                                                    {"Resonance", 0.37f},   {"Drive", 0.555f}};
    for (const auto& [id, v] : values)
        tobrin.set (id, v);
    // Set after the parameters, so the flag is true here whatever the moves above did to it.
    tobrin.plugin().presetManager->dirty = true;
    tobrin.processor.setEditorSize (750, 937);

    juce::StringArray ids;
    for (const auto& [id, v] : values)
        ids.add (id);
    const auto restored = expectStateRoundTrip (tobrin, ids);
    // The restored instance is inspected and reused below, so the test cannot go on without it.
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (restored->plugin().presetManager->dirty.load());
    EXPECT_EQ (restored->processor.getEditorSize(), (orvane::EditorSize{750, 937}));
    expectParametersRootedStateRestores (tobrin, ids);

    // Damaged blobs change nothing; a state without "Width" keeps the editor size.
    expectDamagedStatesChangeNothing (*restored, "Drive");

    // An empty Properties element carries neither the size nor the dirty flag, and the two react
    // differently: the size stays as it was, while the flag, just restored as true, goes back to
    // false.
    auto plain = StateBlob::write (juce::XmlElement ("Properties"));
    restored->processor.setStateInformation (plain.getData(), static_cast<int> (plain.getSize()));
    EXPECT_EQ (restored->processor.getEditorSize(), (orvane::EditorSize{750, 937}));
    EXPECT_FALSE (restored->plugin().presetManager->dirty.load());
}

TEST (TobrinProcessor, ProcessingAllocatesNothingWhateverTheSwitches)
{
    Instance tobrin;
    tobrin.set ("Oversampling", 1.0f);
    tobrin.prepare (256);
    auto buffer = noiseBlocks (2, 8, 0.7f); // longer than the prepared block: run in pieces
    juce::MidiBuffer midi;
    tobrin.processor.processBlock (buffer, midi); // settles the latency

    // Taken in order, both sections go off, Punch returns while Oversampling is still on, and
    // DriveOn returns only after it has gone off, so a section restarts once with and once without
    // oversampling. Bypass comes last.
    const std::pair<const char*, float> changes[] = {{"Punch", 0.0f},        {"DriveOn", 0.0f}, {"Punch", 1.0f},
                                                     {"Oversampling", 0.0f}, {"DriveOn", 1.0f}, {"Bypass", 1.0f}};
    expectChangesProcessWithoutAllocating (tobrin, buffer, changes, 12);
}

TEST (TobrinProcessor, SwitchingASectionOnOrOffFadesWithoutAClick)
{
    expectSectionSwitchesFadeWithoutClicks<Instance>();
}

TEST (TobrinProcessor, AFreshInstanceSoundsFromItsFirstSampleAsItDoesLaterOn)
{
    expectAFreshInstanceStartsAsItGoesOn<Instance>();
}

TEST (TobrinProcessor, EveryAudioShapeIsHandledWithAndWithoutOversampling)
{
    for (const auto oversampling : { 0.0f, 1.0f })
    {
        Instance instance;
        instance.set ("Oversampling", oversampling);
        // Both passes make the same checks, so this text is what tells a failure in one from a
        // failure in the other.
        SCOPED_TRACE (oversampling > 0.5f ? "oversampling" : "no oversampling");
        // These flags have to agree with the layouts the processor accepts: mono or stereo, with
        // as many channels out as in.
        expectEveryAudioShapeIsHandled (instance.processor,
            { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
    }
}

TEST (TobrinPlugin, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    expectParameterChangesNeverStallTheAudio<Instance>();
}
