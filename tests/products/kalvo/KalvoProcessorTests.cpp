/*
 * Checks the Kalvo processor from its parameter layout to its sound. The tests set parameters on a
 * fresh instance, mostly prepare it, run noise, sine or silence, and then read the audio, the
 * effect values or the reported latency. Many reach into the chain by effect index and by switch
 * number (0 mojo, 1 voicing, 2 sub), so a change in chain order touches most of them. Time matters
 * as well: voicings and stages cross-fade over 0.1 s, so tests run silence past that before
 * expecting a settled state.
 */
#include "KalvoParameters.h"
#include "KalvoProcessor.h"

#include "framework/core/MorphPassThrough.h"
#include "framework/core/Parameters.h"
#include "framework/effects/dynamics/MorphHardClipper.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/MessagePump.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<kalvo::AudioPluginAudioProcessor>;
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;

/** The normalised value of a choice index of "ClipType" (three choices). */
float styleValue (int index)
{
    // Index 0 gives 0, index 1 gives 0.5 and index 2 gives 1.
    return static_cast<float> (index) / 2.0f;
}

// Slots 1 and 10 carry the types MSEncoder and MSDecoder, but may hold a plain pass-through
// instead. Both must be real, since encoding without decoding would leave mid and side on the left
// and right outputs.
bool midSideIsBuilt (Instance& kalvo)
{
    return dynamic_cast<orvane::MorphPassThrough*> (kalvo.plugin().chain->getEffect (1)) == nullptr &&
           dynamic_cast<orvane::MorphPassThrough*> (kalvo.plugin().chain->getEffect (10)) == nullptr;
}
} // namespace

TEST (KalvoParameters, HostSeesSixteenParametersInLayoutOrderWithTheirNamesAndFlags)
{
    Instance kalvo;
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Bypass", true, false, 0.0f },            { "AutoGain", "AutoGain", true, false, 0.0f },
        { "Analog", "Analog", false, true, 1.0f },            { "Modern", "Modern", false, true, 0.0f },
        { "Round", "Round", false, true, 0.0f },              { "Oversampling", "Oversampling", true, false, 0.0f },
        { "SubOn", "SubBoost On", true, false, 0.0f },        { "MojoOn", "Mojo On", true, false, 0.0f },
        { "ClipType", "Style", true, false, 0.0f },           { "VUType", "VU Type", true, false, 0.0f },
        { "Blend", "Blend", true, true, 1.0f },               { "Input", "Input", true, true, 0.0f },
        { "Output", "Output", true, true, 1.0f },             { "Mojo", "Mojo Amount", true, true, 0.5f },
        { "Sub", "SubBoost Amount", true, true, 0.5f },       { "MidSide", "MidSide", false, false, 0.5f },
    };
    // clang-format on

    ASSERT_EQ (kalvo.processor.getParameters().size(), 16);
    // A fatal failure inside a helper leaves only that helper. The macro ends this test as well,
    // so the casts below, which throw when the parameter isn't a choice, don't run against a wrong
    // list.
    ASSERT_NO_FATAL_FAILURE (expectParameterList (kalvo, rows, 1));

    auto& style = dynamic_cast<juce::AudioParameterChoice&> (kalvo.parameter ("ClipType"));
    EXPECT_EQ (style.choices, (juce::StringArray{"Analog", "Modern", "Round"}));
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (kalvo.parameter ("VUType")).choices,
               (juce::StringArray{"In", "Out"}));
    for (const auto* id : {"Blend", "Mojo", "Sub"})
        EXPECT_FLOAT_EQ (kalvo.parameter (id).getNormalisableRange().interval, 0.01f) << id;
    for (const auto* id : {"Input", "Output", "MidSide"})
        EXPECT_FLOAT_EQ (kalvo.parameter (id).getNormalisableRange().interval, 0.001f) << id;
    EXPECT_EQ (kalvo.processor.getBypassParameter(), &kalvo.parameter ("Bypass"));
}

TEST (KalvoParameters, TextsShowDecibelsAndPercentsThatNeverRoundUp)
{
    // Percentages are cut, not rounded: MidSide at 0.999 shows 99%, so 100% appears only at the
    // very end. Decibels follow the range, so Output at 0.75 gives -24 + 0.75 * 24 = -6 dB.
    Instance kalvo;
    // clang-format off
    expectParameterTexts (kalvo, {
        { "Input", 0.0f, "-12.0 dB" },   { "Input", 0.5f, "0.0 dB" },   { "Input", 1.0f, "12.0 dB" },
        { "Output", 0.0f, "-24.0 dB" },  { "Output", 1.0f, "0.0 dB" },  { "Output", 0.75f, "-6.0 dB" },
        { "Blend", 0.5f, "50%" },        { "Mojo", 0.33f, "33%" },      { "MidSide", 0.999f, "99%" },
        { "Sub", 1.0f, "100%" },         { "ClipType", 1.0f, "Round" }, { "VUType", 1.0f, "Out" },
    });
    // clang-format on
}

TEST (KalvoPlugin, ConstructionBuildsTheFourteenEffectChainAndEndsInTheDefaultPreset)
{
    Instance kalvo;
    auto& p = kalvo.plugin();
    ASSERT_NE (p.chain, nullptr);
    EXPECT_TRUE (p.setupFaults.isEmpty()) << p.setupFaults.joinIntoString ("\n");
    EXPECT_TRUE (p.chain->getBuildFaults().isEmpty()) << p.chain->getBuildFaults().joinIntoString ("\n");

    // The positions in this list are the effect indices used by the tests below. Distortions sit
    // at 2, 4, 6 and 8, each followed by an equaliser, and the mid/side pair at 1 and 10 encloses
    // them. The output gain at 11 drives the hard clipper at 12, and the gain at 13 trims what the
    // clipper lets through.
    const juce::StringArray types{"Gain",      "MSEncoder",  "Distortion",  "Eq",         "Distortion",
                                  "Eq",        "Distortion", "Eq",          "Distortion", "Eq",
                                  "MSDecoder", "Gain",       "HardClipper", "Gain"};
    ASSERT_EQ (p.chain->getNumEffects(), types.size());
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ (p.chain->getEffect (i)->effectTree.getProperty ("Type").toString(), types[i]) << i;
    for (const auto index : {2, 4, 6, 8})
        EXPECT_NE (dynamic_cast<orvane::MorphDistortionWithOS*> (p.chain->getEffect (index)), nullptr) << index;
    EXPECT_NE (dynamic_cast<orvane::MorphHardClipper*> (p.chain->getEffect (12)), nullptr);

    EXPECT_EQ (p.chain->effectSwitches.size(), 3);
    // One branch for each voicing, in the order of the ClipType choices.
    EXPECT_EQ (p.chain->effectSwitches[1]->getNumBranches(), 3);
    EXPECT_EQ (p.chain->analogers.size(), 1);
    // The drift test below counts its blocks in multiples of this period.
    EXPECT_EQ (p.chain->analogers[0]->getPeriodBlocks(), 57) << "speed 43";
    EXPECT_TRUE (p.groupSwitchParameters.isEmpty()) << "no effect has a group switch";
    EXPECT_TRUE (p.chainOrder.empty());

    // Switches and macros are compared by position. AutoGain, ClipType and VUType belong to
    // neither list, and ClipType isn't a generic choice parameter either, as the empty list below
    // shows.
    const juce::StringArray switches{"Bypass", "Analog", "Modern", "Round", "SubOn", "MojoOn", "Oversampling"};
    const juce::StringArray macros{"Blend", "Input", "Output", "Mojo", "Sub", "MidSide"};
    ASSERT_EQ (p.switchParameters.size(), switches.size());
    ASSERT_EQ (p.macroParameters.size(), macros.size());
    for (int i = 0; i < switches.size(); ++i)
        EXPECT_EQ (p.switchParameters[i]->paramID, switches[i]);
    for (int i = 0; i < macros.size(); ++i)
        EXPECT_EQ (p.macroParameters[i]->paramID, macros[i]);
    EXPECT_TRUE (p.choiceParameters.isEmpty());

    EXPECT_EQ (kalvo.processor.getLatencySamples(), 0);
    EXPECT_EQ (p.processSteps.size(), 4u);
    EXPECT_EQ (p.presetManager->currentPresetName.toString(), "Default");
    // Loading the default preset during construction must not count as an edit by the user.
    EXPECT_FALSE (p.presetManager->dirty.load());
    EXPECT_TRUE (kalvo.isOn ("Analog"));
    EXPECT_EQ (kalvo.value ("Input"), 0.0f);
    EXPECT_EQ (kalvo.value ("Output"), 1.0f);
    EXPECT_EQ (p.settings->getPresetFolder().getFileName(), "Kalvo");
    EXPECT_EQ (kalvo.processor.getNumPrograms(), 1);
    EXPECT_EQ (kalvo.processor.getProgramName (0), "Default");

    EXPECT_TRUE (p.getEffectSwitch (1)->isBranchOn (0)) << "the Analog voicing";
    EXPECT_FALSE (p.getEffectSwitch (1)->isBranchOn (1));
    EXPECT_FALSE (p.getEffectSwitch (0)->isBranchOn (0)) << "mojo off";
    EXPECT_FALSE (p.getEffectSwitch (2)->isBranchOn (0)) << "sub off";
}

TEST (KalvoPlugin, MacrosMoveTheChainValuesAndLeaveBandsAndDriftAlone)
{
    Instance kalvo;
    // Output moves two gains at once. The gain before the clipper runs linearly from -26.08 to
    // +14.34 dB, so 0.5 gives -26.08 + 20.21 = -5.87 and 0.75 gives 4.235. The trim after it runs
    // from -2 to -0.01 dB, giving -1.005 at 0.5.
    kalvo.set ("Output", 0.5f);
    EXPECT_NEAR (kalvo.effectValue (11, "gain"), -5.87f, 1.0e-3f);
    EXPECT_NEAR (kalvo.effectValue (13, "gain"), -2.0f + 0.5f * 1.99f, 1.0e-3f);
    kalvo.set ("Output", 0.75f);
    EXPECT_NEAR (kalvo.effectValue (11, "gain"), 4.235f, 1.0e-3f);

    // The settings add up on one instance: Output stays at 0.75 from here on, and Input stays at 1
    // while Blend, Mojo and Sub are moved.
    kalvo.set ("Input", 1.0f);
    EXPECT_NEAR (kalvo.effectValue (0, "gain"), 12.0f, 1.0e-4f);
    EXPECT_NEAR (kalvo.effectValue (4, "outGain"), -3.2f, 1.0e-4f);
    EXPECT_NEAR (kalvo.effectValue (4, "mix"), 0.2f, 1.0e-4f);
    EXPECT_NEAR (kalvo.effectValue (8, "mix"), 0.29f, 1.0e-4f);

    kalvo.set ("Blend", 0.0f);
    EXPECT_NEAR (kalvo.effectValue (8, "inGain"), 12.19f, 1.0e-3f);
    kalvo.set ("Mojo", 1.0f);
    EXPECT_NEAR (kalvo.effectValue (2, "inGain"), 9.03f, 1.0e-3f);
    EXPECT_NEAR (kalvo.effectValue (3, "frequency3"), 759.0f, 1.0e-3f);
    kalvo.set ("Sub", 1.0f);
    EXPECT_NEAR (kalvo.effectValue (9, "frequency2"), 69.0f, 1.0e-3f);
    EXPECT_NEAR (kalvo.effectValue (9, "gain3"), -3.8f, 1.0e-4f);

    // The drifting values start where the document stores them and no macro moves them.
    EXPECT_NEAR (kalvo.effectValue (4, "lowpass"), 19294.0f, 1.0e-2f);
    EXPECT_NEAR (kalvo.effectValue (3, "frequency2"), 113.9f, 1.0e-3f);
    EXPECT_NEAR (kalvo.effectValue (5, "frequency3"), 275.2f, 1.0e-3f);

    for (const auto index : {3, 5, 7, 9})
    {
        // Bands 1 and 6 are bypassed and bands 2 to 5 work. The type runs from 0 to 5 with the
        // band number, and no macro moved above may disturb either setting.
        for (int band = 1; band <= 6; ++band)
        {
            const auto bypass = "bypass" + juce::String (band), type = "type" + juce::String (band);
            const auto bypassed = static_cast<float> (
                kalvo.plugin().chain->getEffect (index)->effectTree.getProperty (bypass.toRawUTF8()));
            EXPECT_EQ (bypassed, (band == 1 || band == 6) ? 1.0f : 0.0f) << index << " band " << band;
            EXPECT_EQ (static_cast<int> (kalvo.effectValue (index, type.toRawUTF8())), band - 1)
                << index << " band " << band;
        }
    }
}

TEST (KalvoPlugin, TheDriftSourceMovesTheDriftingValuesWithinTheirRanges)
{
    Instance kalvo;
    // A value away from both ends lets the last check tell whether drift has overwritten a macro:
    // the mix must still be 0.03 + 0.7 * 0.17 = 0.149.
    kalvo.set ("Input", 0.7f);
    kalvo.prepare();
    auto buffer = noiseBlocks (1, 2);
    const auto start = kalvo.effectValue (4, "lowpass");

    bool moved = false;
    // Enough blocks for eight drift steps. The same buffer is processed again and again, which
    // does no harm because only the effect values are read.
    for (int i = 0; i < 57 * 8; ++i)
    {
        kalvo.run (buffer);
        // Gives work left for the message thread a chance to finish before the values are read.
        pumpMessages (1);
        const auto lowpass = kalvo.effectValue (4, "lowpass");
        // Near 20000 neighbouring floats lie about 0.002 apart, so the bounds get a margin of
        // 0.01.
        ASSERT_GE (lowpass, 19019.0f - 0.01f);
        ASSERT_LE (lowpass, 20000.0f + 0.01f);
        // A drift step may land near the old value, and most blocks bring no step, so one change
        // anywhere in the run is enough.
        moved = moved || lowpass != start;
        const auto frequency = kalvo.effectValue (3, "frequency2");
        ASSERT_GE (frequency, 104.0f - 0.01f);
        ASSERT_LE (frequency, 156.0f + 0.01f);
    }
    EXPECT_TRUE (moved) << "one step every 57 blocks";
    EXPECT_NEAR (kalvo.effectValue (5, "gain3"), -2.8f, 1.0e-5f) << "a drift range of one value never moves";
    EXPECT_NEAR (kalvo.effectValue (4, "mix"), 0.03f + 0.7f * 0.17f, 1.0e-4f) << "the macros keep their values";
}

TEST (KalvoPlugin, LatencyIsOneOversamplerDoubledByMojo)
{
    struct Row
    {
        bool oversampling, mojo;
        int expected;
    };
    // The voicings are alternatives to each other, so together they cost one oversampler of 5
    // samples. Mojo's distortion runs in series with them and adds another 5. Without oversampling
    // neither costs anything, whatever mojo does.
    for (const auto& row : {Row{false, false, 0}, Row{false, true, 0}, Row{true, false, 5}, Row{true, true, 10}})
    {
        Instance kalvo;
        kalvo.set ("Oversampling", row.oversampling ? 1.0f : 0.0f);
        kalvo.set ("MojoOn", row.mojo ? 1.0f : 0.0f);
        kalvo.prepare();
        auto buffer = noiseBlocks (1, 3);
        kalvo.run (buffer);
        // This is the latency of one oversampler, known even while oversampling is off; the
        // reported latency is built from it.
        EXPECT_EQ (kalvo.plugin().oversamplingLatency, 5);
        EXPECT_EQ (kalvo.plugin().distortionIndices, (std::vector<int>{2, 4, 6, 8}));
        EXPECT_EQ (kalvo.processor.getLatencySamples(), row.expected) << row.oversampling << " " << row.mojo;
        for (const auto index : {2, 4, 6, 8})
            EXPECT_EQ (dynamic_cast<orvane::MorphDistortionWithOS*> (kalvo.plugin().chain->getEffect (index))
                           ->oversamplingRequested.load(),
                       row.oversampling);
    }

    // Now the switch moves during playback, without a new prepare. The reported latency must
    // follow in both directions, but only once a block has been processed.
    Instance kalvo;
    kalvo.set ("Oversampling", 1.0f);
    kalvo.prepare();
    auto buffer = noiseBlocks (1, 4);
    kalvo.run (buffer);
    EXPECT_EQ (kalvo.processor.getLatencySamples(), 5);
    kalvo.set ("MojoOn", 1.0f);
    EXPECT_EQ (kalvo.processor.getLatencySamples(), 5) << "reported with the next block";
    kalvo.run (buffer);
    EXPECT_EQ (kalvo.processor.getLatencySamples(), 10);
    kalvo.set ("MojoOn", 0.0f);
    kalvo.run (buffer);
    EXPECT_EQ (kalvo.processor.getLatencySamples(), 5);
}

TEST (KalvoPlugin, BypassAndZeroBlendGiveTheInputDelayedByTheReportedLatency)
{
    struct Case
    {
        // The first three rows are bypassed, with Blend at 1 or 0.3, and the last two reach the
        // dry signal through a Blend of 0 instead. Between them they cover latencies of 0, 5 and
        // 10 samples and several mid/side positions.
        float oversampling, mojo, bypass, blend, midSide;
    };
    // clang-format off
    const Case cases[] = {
        { 0, 0, 1, 1, 0.5f }, { 1, 1, 1, 1, 0.2f }, { 1, 0, 1, 0.3f, 0.8f }, { 1, 1, 0, 0, 0.0f }, { 0, 1, 0, 0, 1.0f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        Instance kalvo;
        // Sub, full input gain and the Modern style are on in each case, so that even a small leak
        // of the processed signal would exceed the tolerance. The first entry spells out std::pair
        // so that the others can be plain braces.
        for (const auto& [id, v] : {std::pair{"Oversampling", c.oversampling},
                                    {"MojoOn", c.mojo},
                                    {"SubOn", 1.0f},
                                    {"Bypass", c.bypass},
                                    {"Blend", c.blend},
                                    {"MidSide", c.midSide},
                                    {"Input", 1.0f},
                                    {"ClipType", styleValue (1)}})
            kalvo.set (id, v);
        // The comparison starts with the first block after this, so no fade towards the dry signal
        // may still be running by then.
        kalvo.prepare();

        const auto input = noiseBlocks (24, 31, 0.8f);
        auto output = input;
        kalvo.run (output);

        const auto latency = kalvo.processor.getLatencySamples();
        // Mojo alone adds nothing: with oversampling at 0 the product is 0 * 10 = 0, and with it
        // at 1 the result is 5 or 10.
        EXPECT_EQ (latency, static_cast<int> (c.oversampling) * (c.mojo > 0 ? 10 : 5));
        const auto result = compareDelayed (input, output, latency);
        EXPECT_TRUE (result.within (1.0e-6f)) << "oversampling " << c.oversampling << " mojo " << c.mojo << " bypass "
                                              << c.bypass << ": error " << result.maxError;
        // Noise shifted by one more sample must not match. This shows that the comparison above
        // can tell a wrong latency from the right one.
        if (latency > 0)
        {
            EXPECT_FALSE (compareDelayed (input, output, latency + 1).within (1.0e-3f));
        }
    }
}

TEST (KalvoPlugin, TheHardClipperAndTrimSetTheOutputCeiling)
{
    for (const auto output : {1.0f, 0.6f, 0.0f})
    {
        for (const auto oversampling : {0.0f, 1.0f})
        {
            Instance kalvo;
            for (const auto& [id, v] : {std::pair{"Input", 1.0f},
                                        {"Output", output},
                                        {"Oversampling", oversampling},
                                        {"MojoOn", 1.0f},
                                        {"SubOn", 1.0f},
                                        {"Sub", 1.0f},
                                        {"ClipType", styleValue (2)}})
                kalvo.set (id, v);
            kalvo.prepare();
            kalvo.runSilence (0.2); // the voicing fade and the gain ramps settle

            auto buffer = noiseBlocks (32, 5, 1.5f);
            kalvo.run (buffer);
            // The clipper holds the signal at 1 and the trim follows it, so the trim's gain is the
            // ceiling. Output 1 gives -0.01 dB or about 0.999, 0.6 gives -0.806 dB or about 0.911,
            // and 0 gives -2 dB or about 0.794.
            const auto ceiling = juce::Decibels::decibelsToGain (-2.0f + 1.99f * output);
            EXPECT_TRUE (signals::allFinite (buffer));
            EXPECT_LE (signals::peak (buffer), ceiling * (1.0f + 1.0e-5f))
                << "Output " << output << " oversampling " << oversampling;
            EXPECT_GT (signals::peak (buffer), ceiling * 0.9f) << "driven into the clipper";
        }
    }
}

TEST (KalvoPlugin, ChoosingAStyleTurnsItsVoicingOnAndThePreviousOneOffAfterItsFade)
{
    Instance kalvo;
    kalvo.prepare();
    kalvo.runSilence (0.05);
    auto& p = kalvo.plugin();
    p.presetManager->dirty = false;

    // Both voicings are on while they cross-fade. At 0.05 s the 0.1 s fade is half done and Analog
    // must still run, or it would be cut off audibly; at 0.15 s it has ended and Analog's switch
    // goes off.
    kalvo.set ("ClipType", styleValue (1));
    EXPECT_TRUE (kalvo.isOn ("Modern")) << "at once";
    EXPECT_TRUE (kalvo.isOn ("Analog")) << "still fading out";
    kalvo.runSilence (0.05);
    EXPECT_TRUE (kalvo.isOn ("Analog"));
    kalvo.runSilence (0.1);
    EXPECT_FALSE (kalvo.isOn ("Analog")) << "turned off once its fade ended";
    EXPECT_TRUE (kalvo.isOn ("Modern"));
    EXPECT_FALSE (kalvo.isOn ("Round"));

    kalvo.set ("ClipType", styleValue (2));
    kalvo.runSilence (0.2);
    EXPECT_FALSE (kalvo.isOn ("Modern"));
    EXPECT_TRUE (kalvo.isOn ("Round"));
    EXPECT_FALSE (kalvo.plugin().chain->getEffect (7)->isOn) << "Round runs its distortion and no equaliser";
    EXPECT_FALSE (kalvo.plugin().chain->getEffect (5)->isOn);
    EXPECT_TRUE (kalvo.plugin().chain->getEffect (8)->isOn);

    // A style index outside the three choices selects nothing.
    p.parameterChanged ("ClipType", 3.0f);
    // The listener is called directly with plain indices, because a normalised host value can't
    // reach 3 or -1. The silence afterwards is longer than a fade, so a voicing changed by mistake
    // would have finished switching.
    p.parameterChanged ("ClipType", -1.0f);
    kalvo.runSilence (0.2);
    EXPECT_TRUE (kalvo.isOn ("Round"));
    EXPECT_FALSE (kalvo.isOn ("Analog"));
    EXPECT_TRUE (p.getEffectSwitch (1)->isBranchOn (2));
}

TEST (KalvoPlugin, StageSwitchesPassTheBlockWhileOffAndFadeInAndOut)
{
    Instance kalvo;
    kalvo.set ("Mojo", 1.0f);
    kalvo.prepare();
    auto& p = kalvo.plugin();
    auto* mojo = p.getEffectSwitch (0);
    auto* sub = p.getEffectSwitch (2);

    const auto test = noiseBlocks (1, 9);
    // Each stage is run by itself, outside the chain. A tolerance of zero demands an exact copy,
    // so a stage that is off may not even scale by a gain close to 1.
    for (auto* stage : {mojo, sub})
    {
        auto copy = test;
        juce::dsp::AudioBlock<float> copyBlock (copy);
        stage->processBranches (juce::dsp::ProcessContextReplacing<float> (copyBlock));
        EXPECT_TRUE (compareDelayed (test, copy, 0).within (0.0f)) << "a stage that is off passes its input";
    }

    kalvo.set ("MojoOn", 1.0f);
    EXPECT_TRUE (mojo->isBranchOn (0));
    auto buffer = noiseBlocks (1, 10);
    kalvo.run (buffer);
    EXPECT_TRUE (mojo->dryGain.isSmoothing()) << "cross-fading in over 0.1 s";
    // Longer than the 0.1 s fade, so the branch must have reached full gain.
    kalvo.runSilence (0.15);
    EXPECT_FLOAT_EQ (mojo->branchGains[0].getGainLinear(), 1.0f);

    kalvo.set ("MojoOn", 0.0f);
    // The branch reports off as soon as the parameter changes, although its sound is still fading.
    // Code that needs to know whether the stage is silent can't rely on this flag alone.
    EXPECT_FALSE (mojo->isBranchOn (0));
    auto copy = test;
    juce::dsp::AudioBlock<float> copyBlock (copy);
    mojo->processBranches (juce::dsp::ProcessContextReplacing<float> (copyBlock));
    EXPECT_FALSE (compareDelayed (test, copy, 0).within (1.0e-3f)) << "the stage fades out, never goes at once";
    kalvo.runSilence (0.15);
    // The block still points at this buffer's samples, because assigning a buffer of the same size
    // keeps its memory. With a different size the block would have to be made again.
    copy = test;
    mojo->processBranches (juce::dsp::ProcessContextReplacing<float> (copyBlock));
    EXPECT_TRUE (compareDelayed (test, copy, 0).within (0.0f)) << "and passes its input once faded out";

    kalvo.set ("SubOn", 1.0f);
    EXPECT_TRUE (sub->isBranchOn (0));
    EXPECT_TRUE (kalvo.isOn ("SubOn"));
}

TEST (KalvoPlugin, MidSideSendsOnlyOnePartThroughTheStages)
{
    Instance probe;
    // With pass-throughs in the two slots, MidSide can't keep any part away from the stages, and
    // the comparison below would mean nothing.
    if (!midSideIsBuilt (probe))
        GTEST_SKIP() << "the mid/side effects are not part of this build";

    // A pure side signal with "MidSide" at 0 (or a pure mid one at 1) skips every stage: it comes
    // back only through the input gain (0 dB at Input 0.5), the output gain (+14.34 dB at Output 1)
    // and the trim (-0.01 dB), delayed by the reported latency, also with oversampling.
    for (const auto oversampling : {0.0f, 1.0f})
    {
        for (const auto midSide : {0.0f, 1.0f})
        {
            Instance kalvo;
            for (const auto& [id, v] : {std::pair{"MidSide", midSide},
                                        {"Oversampling", oversampling},
                                        {"MojoOn", 1.0f},
                                        {"SubOn", 1.0f},
                                        {"Input", 0.5f}})
                kalvo.set (id, v);
            kalvo.prepare();

            // Quiet on purpose: 14.33 dB of gain raises 0.01 to about 0.052, far below the hard
            // clipper, so a plain gain describes the whole path.
            auto input = signals::make (2, 16 * block);
            signals::sine (input, 440.0, rate, 0.01f);
            // Equal channels are a pure mid signal. Turning the right one upside down makes it a
            // pure side signal, the part that skips the stages when MidSide is 0.
            if (midSide == 0.0f)
                input.applyGain (1, 0, input.getNumSamples(), -1.0f);

            auto output = input;
            kalvo.run (output);
            auto expected = input;
            expected.applyGain (juce::Decibels::decibelsToGain (14.34f - 0.01f));
            const auto result = compareDelayed (expected, output, kalvo.processor.getLatencySamples());
            EXPECT_LT (result.maxError, 1.0e-4f) << "MidSide " << midSide << " oversampling " << oversampling;
        }
    }
}

TEST (KalvoPlugin, TheNeedleLevelsFollowTheInputGainAndTheOutputBeforeTheMix)
{
    Instance kalvo;
    const orvane::MeterReading meters (kalvo.plugin()); // as while the editor is open
    // The input reading must follow the Input gain even in bypass, while the output meter at the
    // end shows the untouched 0.1 of the sine.
    kalvo.set ("Bypass", 1.0f);
    kalvo.prepare();
    auto quiet = signals::make (2, 40 * block);
    signals::sine (quiet, 1000.0, rate, 0.1f);
    kalvo.run (quiet);
    const auto quietIn = kalvo.plugin().inputLoudness().levelDb;

    kalvo.set ("Input", 1.0f);
    // A fresh sine of the same level, since the first buffer was overwritten by its output. Only
    // the Input gain differs between the two runs, from the default 0 to 1.
    auto loud = signals::make (2, 40 * block);
    signals::sine (loud, 1000.0, rate, 0.1f);
    kalvo.run (loud);
    EXPECT_NEAR (kalvo.plugin().inputLoudness().levelDb - quietIn, 24.0f, 1.0f) << "-12 dB to +12 dB of input gain";
    EXPECT_GT (kalvo.plugin().outputLoudness().levelDb, -70.0f);
    EXPECT_NEAR (kalvo.plugin().outputMeter.left.load(), 0.1f, 1.0e-3f) << "bypassed: the dry signal";
}

TEST (KalvoProcessor, MonoInAndOutIsProcessedAndMonoInStereoOutIsRefused)
{
    Instance kalvo;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (kalvo.processor.checkBusesLayoutSupported (layout));
    // Edits the refused layout in place, leaving mono on both sides, which must be accepted. It is
    // applied before prepare, so the processor is prepared for one channel.
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (kalvo.processor.setBusesLayout (layout));

    // Away from the centre on purpose: one channel has no side part, and the setting must neither
    // break the sound nor silence it.
    kalvo.set ("MidSide", 0.2f);
    kalvo.prepare();
    auto buffer = signals::make (1, 8 * block);
    signals::sine (buffer, 200.0, rate, 0.5f);
    kalvo.run (buffer);
    EXPECT_TRUE (signals::allFinite (buffer));
    EXPECT_GT (signals::peak (buffer), 0.05f);
    // With one channel, both sides of the meter get the same value, so they must be exactly equal.
    EXPECT_EQ (kalvo.plugin().outputMeter.left.load(), kalvo.plugin().outputMeter.right.load());
}

TEST (KalvoProcessor, StateRoundTripsAllSixteenValuesAndRejectsDamagedBlobs)
{
    Instance kalvo;
    // Thirteen of the sixteen values. Analog, Modern and Round aren't set here because they follow
    // from ClipType.
    const std::pair<const char*, float> values[] = {
        {"Bypass", 1.0f},   {"AutoGain", 1.0f}, {"Oversampling", 1.0f},
        {"SubOn", 1.0f},    {"MojoOn", 1.0f},   {"ClipType", styleValue (2)},
        {"VUType", 1.0f},   {"Blend", 0.42f},   {"Input", 0.3f},
        {"Output", 0.7f},   {"Mojo", 0.61f},    {"Sub", 0.18f},
        {"MidSide", 0.25f},
    };
    for (const auto& [id, v] : values)
        kalvo.set (id, v);
    kalvo.prepare();
    // Saving during the fade would store two voicings as on.
    kalvo.runSilence (0.2); // Round's fade-in ends, Analog is turned off
    EXPECT_FALSE (kalvo.isOn ("Analog"));
    // The edited mark and an editor size of its own are set as well, so that the restored instance
    // can be seen to carry more than parameter values.
    kalvo.plugin().presetManager->dirty = true;
    kalvo.processor.setEditorSize (1000, 1250);

    const auto restored = expectStateRoundTrip (kalvo, allParameterIds (kalvo.processor));
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (restored->plugin().presetManager->dirty.load());
    EXPECT_EQ (restored->processor.getEditorSize(), (orvane::EditorSize{1000, 1250}));
    EXPECT_TRUE (restored->plugin().getEffectSwitch (1)->isBranchOn (2)) << "the restored style";
    expectParametersRootedStateRestores (kalvo, allParameterIds (kalvo.processor));

    // Uses the restored instance, whose values differ from the defaults, so a damaged blob that
    // reset anything would be noticed.
    expectDamagedStatesChangeNothing (*restored, "Mojo");
}

TEST (KalvoProcessor, ProcessingAllocatesNothingWhateverTheSwitchesAndStyles)
{
    Instance kalvo;
    kalvo.set ("Oversampling", 1.0f);
    kalvo.prepare (256);
    auto buffer = noiseBlocks (2, 8, 0.7f);
    juce::MidiBuffer midi;
    // One call before the checked changes, so that they start from a processor that is already
    // running.
    kalvo.processor.processBlock (buffer, midi);

    // The order makes changes meet: each style is chosen once while sections go on and off around
    // it, and bypass comes last so that the earlier changes are heard processed.
    const std::pair<const char*, float> changes[] = {{"MojoOn", 1.0f},
                                                     {"ClipType", styleValue (1)},
                                                     {"SubOn", 1.0f},
                                                     {"ClipType", styleValue (2)},
                                                     {"MidSide", 0.1f},
                                                     {"MojoOn", 0.0f},
                                                     {"ClipType", styleValue (0)},
                                                     {"Bypass", 1.0f}};
    // Past the 0.1 s fade, when a faded voicing is turned off
    expectChangesProcessWithoutAllocating (kalvo, buffer, changes, 16);
}

TEST (KalvoProcessor, SwitchingASectionOnOrOffFadesWithoutAClick)
{
    expectSectionSwitchesFadeWithoutClicks<Instance>();
}

TEST (KalvoProcessor, AFreshInstanceSoundsFromItsFirstSampleAsItDoesLaterOn)
{
    expectAFreshInstanceStartsAsItGoesOn<Instance>();
}

TEST (KalvoProcessor, EveryAudioShapeIsHandledWithAndWithoutOversampling)
{
    // Runs both ways because oversampling changes the path through the distortions and the
    // latency. The trace names the setting in a failure from inside the helper.
    for (const auto oversampling : { 0.0f, 1.0f })
    {
        Instance instance;
        instance.set ("Oversampling", oversampling);
        SCOPED_TRACE (oversampling > 0.5f ? "oversampling" : "no oversampling");
        // Matches the mono test above: the output must have as many channels as the input, for
        // mono and stereo alike.
        expectEveryAudioShapeIsHandled (instance.processor,
            { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
    }
}

TEST (KalvoPlugin, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    // The helper takes the instance type, not an object, because it sets up the instances it needs
    // itself.
    expectParameterChangesNeverStallTheAudio<Instance>();
}
