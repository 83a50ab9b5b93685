/*
 * Drives the whole plug-in through its processor and holds what a host can see or hear against
 * fixed expectations: parameters, chain values, latency, audio, saved state and behaviour on the
 * audio thread. The usual path is to build an instance, set parameters, prepare it, render audio
 * or silence, and then read a flag, a number or the buffer. Rendering belongs to that path because
 * latency reports and the end of fades come with later blocks, not with the set call. Checks
 * shared with other products are called as templates or helpers and get this product's instance,
 * type or expected values.
 */
#include "MirretTestSupport.h"

#include "MirretParameters.h"
#include "framework/core/Parameters.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using mirret::test::block;
using mirret::test::Instance;
using mirret::test::rate;

namespace
{
/** A play head whose transport state the test sets. */
struct TestPlayHead final : juce::AudioPlayHead
{
    // Builds the answer from the field at each call, so a test can flip the transport between two
    // blocks. Nothing but the playing flag is filled in.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        return info;
    }
    bool playing = false;
};
} // namespace

TEST (MirretParameters, HostSeesFifteenParametersInLayoutOrderWithTheirNamesAndFlags)
{
    // The second flag is true for exactly the eight parameters that the casts further down expect
    // to be Meta types. The last column is the layout's default, not the value of a new instance:
    // the "Default" preset moves Drive from 0.175 to 0.182 and Compress from 0.45 to 0.47.
    Instance mirret;
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Bypass", true, false, 0.0f },          { "AutoGain", "AutoGain", true, false, 0.0f },
        { "Home", "Home", false, true, 1.0f },              { "Studio", "Studio", false, true, 0.0f },
        { "DriveOn", "Drive On", true, false, 1.0f },       { "CompressorOn", "Compress On", true, false, 1.0f },
        { "WobbleOn", "Wobble On", true, false, 1.0f },     { "Oversampling", "Oversampling", true, false, 0.0f },
        { "MirretType", "Style", true, false, 0.0f },       { "Blend", "Blend", true, true, 1.0f },
        { "Input", "Input", true, true, 0.5f },             { "Output", "Output", true, true, 0.5f },
        { "Wobble", "Wobble", true, true, 0.0f },           { "Compress", "Compress", true, true, 0.45f },
        { "Drive", "Drive", true, true, 0.175f },
    };
    // clang-format on

    ASSERT_EQ (mirret.processor.getParameters().size(), 15);
    // A fatal assertion inside a helper only leaves that helper. The wrapper ends this test as
    // well, before the lookups below build on a wrong list.
    ASSERT_NO_FATAL_FAILURE (expectParameterList (mirret, rows, 0));

    // A cast of a pointer gives null for another type, so a parameter of the wrong class fails the
    // check instead of throwing.
    for (const auto* id : {"Home", "Studio"})
        EXPECT_NE (dynamic_cast<orvane::Parameters::MetaAudioParameterBool*> (&mirret.parameter (id)), nullptr) << id;
    for (const auto* id : {"Blend", "Input", "Output", "Wobble", "Compress", "Drive"})
        EXPECT_NE (dynamic_cast<orvane::Parameters::MetaAudioParameterFloat*> (&mirret.parameter (id)), nullptr) << id;

    for (const auto& [id, step] : {std::pair{"Drive", 0.001f},
                                   {"Input", 0.001f},
                                   {"Output", 0.001f},
                                   {"Blend", 0.01f},
                                   {"Wobble", 0.01f},
                                   {"Compress", 0.01f}})
    {
        // The interval decides what a set value becomes: with 0.01 a 0.333 snaps to 0.33, while
        // 0.001 can hold the 0.182 of a preset. A skew of 1 keeps the range linear.
        const auto& range = mirret.parameter (id).getNormalisableRange();
        EXPECT_FLOAT_EQ (range.interval, step) << id;
        EXPECT_FLOAT_EQ (range.skew, 1.0f) << id;
        EXPECT_EQ (range.start, 0.0f);
        EXPECT_EQ (range.end, 1.0f);
    }

    auto* style = dynamic_cast<juce::AudioParameterChoice*> (&mirret.parameter ("MirretType"));
    ASSERT_NE (style, nullptr);
    EXPECT_EQ (style->choices, (juce::StringArray{"Home", "Studio"}));
    // Called through the base class, where the method is public; the choice class overrides it
    // privately.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (style)->getNumSteps(), 2);
    EXPECT_EQ (mirret.processor.getBypassParameter(), &mirret.parameter ("Bypass"));
}

TEST (MirretParameters, ValueTextsAndTextToValue)
{
    // These are the texts a host gets, and they differ from the editor's value boxes: no space
    // before the percent sign and no plus, so Output at 1 is "12.0 dB" here and "+12.0 dB" there.
    // Output at 0.25 is -12 + 24 * 0.25 = -6 dB.
    Instance mirret;
    // clang-format off
    expectParameterTexts (mirret, {
        { "Drive", 0.175f, "17%" },    { "Blend", 1.0f, "100%" },     { "Compress", 0.45f, "45%" },
        { "Wobble", 0.0f, "0%" },      { "Input", 0.5f, "0.0 dB" },   { "Input", 0.0f, "-12.0 dB" },
        { "Output", 1.0f, "12.0 dB" }, { "Output", 0.25f, "-6.0 dB" },
        { "MirretType", 0.0f, "Home" }, { "MirretType", 1.0f, "Studio" },
    });
    // clang-format on

    EXPECT_NEAR (mirret.parameter ("Drive").getValueForText ("25"), 0.25f, 1.0e-6f)
        << "the number is the percentage shown";
    // Read as a percentage, 700 would be 7.0, so the top of the range is what remains.
    EXPECT_FLOAT_EQ (mirret.parameter ("Blend").getValueForText ("700%"), 1.0f) << "limited to the range";
    EXPECT_FLOAT_EQ (mirret.parameter ("MirretType").getValueForText ("Studio"), 1.0f);
    EXPECT_FLOAT_EQ (mirret.parameter ("DriveOn").getValueForText ("Off"), 0.0f);
}

TEST (MirretPlugin, NewInstanceIsTheDefaultPresetOnTheWholeChain)
{
    // Nothing is set, prepared or rendered in this test, so it sees the state that construction
    // alone leaves behind.
    Instance mirret;
    auto& p = mirret.plugin();
    ASSERT_NE (p.chain, nullptr);
    EXPECT_TRUE (p.setupFaults.isEmpty()) << p.setupFaults.joinIntoString ("\n");
    EXPECT_TRUE (p.chain->getBuildFaults().isEmpty()) << p.chain->getBuildFaults().joinIntoString ("\n");

    const juce::StringArray types{"Gain", "TPT LP", "Distortion", "Distortion", "Compressor", "WowFlutter",
                                  "Chew", "Eq",     "Bitcrusher", "Eq",         "Gain"};
    // Runs parallel to the types above. Counted from one in the switch list below, 4 is DriveOn
    // for the second distortion, 5 CompressorOn for the compressor and 6 WobbleOn for WowFlutter
    // and Chew, while 2 and 3 split the later effects between Home and Studio. Reordering the
    // switches would therefore hand effects to the wrong switch.
    const int onMacros[] = {1, 1, 1, 4, 5, 6, 6, 2, 2, 3, 1};
    ASSERT_EQ (p.chain->getNumEffects(), mirret::OrvanePlugin::numEffects);
    for (int i = 0; i < types.size(); ++i)
    {
        EXPECT_EQ (p.chain->getEffect (i)->effectTree.getProperty ("Type").toString(), types[i]) << i;
        EXPECT_EQ (p.chain->getEffect (i)->getOnMacroIndex(), onMacros[i]) << i;
    }
    EXPECT_NE (dynamic_cast<orvane::MorphDistortionWithOS*> (p.chain->getEffect (2)), nullptr);
    EXPECT_NE (dynamic_cast<orvane::MorphDistortionWithOS*> (p.chain->getEffect (3)), nullptr);
    EXPECT_EQ (p.chain->effectSwitches.size(), 4);
    EXPECT_EQ (p.chain->analogers.size(), 1);
    EXPECT_EQ (p.processSteps.size(), 4u);

    const juce::StringArray switches{"Bypass", "Home", "Studio", "DriveOn", "CompressorOn", "WobbleOn"};
    const juce::StringArray macros{"Blend", "Input", "Output", "Drive", "Wobble", "Compress"};
    ASSERT_EQ (p.switchParameters.size(), 6);
    ASSERT_EQ (p.macroParameters.size(), 6);
    // Positions matter as much as names here, because effects refer to their switch by number.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (p.switchParameters[i]->paramID, switches[i]);
        EXPECT_EQ (p.macroParameters[i]->paramID, macros[i]);
    }

    // "Default" differs from the layout defaults in Drive and Compress.
    EXPECT_NEAR (mirret.value ("Drive"), 0.182f, 1.0e-6f);
    EXPECT_NEAR (mirret.value ("Compress"), 0.47f, 1.0e-6f);
    for (const auto* id : {"Home", "DriveOn", "CompressorOn", "WobbleOn"})
        EXPECT_TRUE (mirret.isOn (id)) << id;
    for (const auto* id : {"Studio", "Bypass", "Oversampling", "AutoGain"})
        EXPECT_FALSE (mirret.isOn (id)) << id;
    EXPECT_EQ (mirret.value ("MirretType"), 0.0f);
    EXPECT_EQ (p.presetManager->currentPresetName.toString(), "Default");
    EXPECT_EQ (p.state->state.getProperty ("Preset").toString(), "Default");
    EXPECT_TRUE (p.presetManager->defaultPreset.isValid());
    // Loading "Default" during construction must not count as an edit by the user.
    EXPECT_FALSE (p.presetManager->dirty.load());
    EXPECT_EQ (p.settings->getPresetFolder().getFileName(), "Mirret");
    EXPECT_EQ (p.settings->getPresetFolder().getParentDirectory().getFileName(), "Orvane Tulpex");

    EXPECT_EQ (mirret.processor.getLatencySamples(), 0);
    EXPECT_EQ (mirret.processor.getName(), "Mirret");
    EXPECT_EQ (mirret.processor.getNumPrograms(), 1);
    EXPECT_EQ (mirret.processor.getProgramName (0), "Default") << "a host never sees an empty program name";
    EXPECT_EQ (mirret.processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (mirret.processor.acceptsMidi());
    EXPECT_EQ (mirret.processor.getEditorSize(), (orvane::EditorSize{500, 650}));
}

TEST (MirretPlugin, MacrosMoveTheirChainValuesAndTheDocumentsFixedValuesHold)
{
    Instance mirret;
    EXPECT_NEAR (mirret.effectValue (0, "gain"), 0.0f, 1.0e-4f) << "Input 0.5 is 0 dB";
    EXPECT_NEAR (mirret.effectValue (10, "gain"), 0.0f, 1.0e-4f) << "Output 0.5 is 0 dB";

    // The two gains go to opposite ends, so a mix-up of the first and the last effect could not
    // pass. The span is -12 + 24 * value in dB.
    mirret.set ("Input", 1.0f);
    mirret.set ("Output", 0.0f);
    EXPECT_NEAR (mirret.effectValue (0, "gain"), 12.0f, 1.0e-4f);
    EXPECT_NEAR (mirret.effectValue (10, "gain"), -12.0f, 1.0e-4f);

    mirret.set ("Drive", 0.0f);
    EXPECT_EQ (mirret.effectValue (3, "mix"), 0.0f) << "no drive: the drive stage adds nothing";
    mirret.set ("Drive", 1.0f);
    // Full Drive stops at a mix of 0.61, not 1: the macro covers only part of the effect's own
    // range.
    EXPECT_NEAR (mirret.effectValue (3, "mix"), 0.61f, 1.0e-6f);
    EXPECT_NEAR (mirret.effectValue (3, "lowpass"), 14534.0f, 1.0e-2f);

    mirret.set ("Compress", 1.0f);
    EXPECT_NEAR (mirret.effectValue (4, "thresh"), -33.0f, 1.0e-4f);
    EXPECT_NEAR (mirret.effectValue (4, "gain"), 7.44f, 1.0e-4f);

    // Read before Blend moves and compared exactly afterwards, which works because no audio runs
    // in between to let the values drift. As a drifting value has no single figure to expect, the
    // frequency is then held to a range.
    const auto frequency = mirret.effectValue (1, "frequency");
    const auto resonance = mirret.effectValue (1, "resonance");
    mirret.set ("Blend", 0.3f);
    EXPECT_EQ (mirret.effectValue (1, "frequency"), frequency) << "drifting values do not follow their macro";
    EXPECT_EQ (mirret.effectValue (1, "resonance"), resonance);
    EXPECT_GE (frequency, 10967.0f);
    EXPECT_LE (frequency, 11488.0f);

    EXPECT_EQ (mirret.effectValue (9, "type1"), 2.0f) << "the Studio equaliser's band 1 stays a peak";
    EXPECT_EQ (mirret.effectValue (9, "type6"), 4.0f) << "and its band 6 a high shelf";
    EXPECT_EQ (mirret.effectValue (7, "type1"), 0.0f);
    EXPECT_EQ (mirret.effectValue (8, "bit"), 11.0f);
}

TEST (MirretPlugin, LatencyFollowsOversamplingAndTheDriveStage)
{
    struct Case
    {
        bool oversampling, driveOn;
        int latency;
    };
    // Each active distortion adds 3 samples when oversampled. The first one always runs, so
    // oversampling with the drive stage off gives 3 and with it on 2 * 3 = 6. Without oversampling
    // both cases give 0.
    for (const auto c : {Case{false, true, 0}, Case{false, false, 0}, Case{true, false, 3}, Case{true, true, 6}})
    {
        Instance mirret;
        mirret.set ("Oversampling", c.oversampling ? 1.0f : 0.0f);
        mirret.set ("DriveOn", c.driveOn ? 1.0f : 0.0f);
        mirret.prepare();
        mirret.runSilence (0.05);
        EXPECT_EQ (mirret.plugin().oversamplingLatency, 3);
        EXPECT_EQ (mirret.processor.getLatencySamples(), c.latency)
            << "oversampling " << c.oversampling << " drive " << c.driveOn;
        EXPECT_EQ (mirret.plugin().distortionIndices, (std::vector<int>{2, 3}));
    }

    // Changes while running reach the host at the next block.
    Instance mirret;
    mirret.prepare();
    mirret.runSilence (0.02);
    mirret.set ("Oversampling", 1.0f);
    mirret.runSilence (0.011);
    EXPECT_EQ (mirret.processor.getLatencySamples(), 6);
    // The report has to fall to 3 within these 0.011 s, although a section that is switched off
    // sounds on that long while it fades. Latency thus follows the switch and does not wait for
    // the fade.
    mirret.set ("DriveOn", 0.0f);
    mirret.runSilence (0.011);
    EXPECT_EQ (mirret.processor.getLatencySamples(), 3);
    mirret.set ("Oversampling", 0.0f);
    mirret.runSilence (0.011);
    EXPECT_EQ (mirret.processor.getLatencySamples(), 0);
}

TEST (MirretPlugin, BypassAndZeroBlendGiveTheInputDelayedByTheReportedLatency)
{
    struct Case
    {
        float oversampling, driveOn, bypass, blend;
        bool hostBypass;
    };
    // Each row has Bypass on or Blend at 0. The third combines Bypass with a Blend of 0.4, so a
    // partial mix must not leak through, and the last sets Bypass through the parameter the host
    // is given.
    for (const auto c : {Case{0, 1, 1, 1, false}, Case{1, 1, 1, 1, false}, Case{1, 0, 1, 0.4f, false},
                         Case{1, 1, 0, 0, false}, Case{0, 0, 0, 0, false}, Case{1, 1, 1, 1, true}})
    {
        Instance mirret;
        // Has to be a named object: a temporary would be gone before the audio runs.
        const orvane::MeterReading meters (mirret.plugin()); // as while the editor is open
        // Drive, Wobble and Input are set far from neutral, so even a little processed signal in
        // the output would break the tight tolerance below.
        for (const auto& [id, v] : {std::pair{"Oversampling", c.oversampling},
                                    {"DriveOn", c.driveOn},
                                    {"Blend", c.blend},
                                    {"Drive", 0.9f},
                                    {"Wobble", 0.7f},
                                    {"Input", 0.8f}})
            mirret.set (id, v);
        if (c.hostBypass)
            mirret.processor.getBypassParameter()->setValueNotifyingHost (c.bypass);
        else
            mirret.set ("Bypass", c.bypass);
        mirret.prepare();

        auto input = signals::make (2, 24 * block);
        signals::noise (input, 21, 0.5f);
        auto output = input;
        mirret.run (output);

        const auto latency = mirret.processor.getLatencySamples();
        EXPECT_EQ (latency, static_cast<int> (c.oversampling) * (c.driveOn > 0 ? 6 : 3));
        const auto result = compareDelayed (input, output, latency);
        EXPECT_TRUE (result.within (1.0e-6f))
            << "oversampling " << c.oversampling << " drive " << c.driveOn << " bypass " << c.bypass << " blend "
            << c.blend << ": error " << result.maxError;
        // A delay one sample shorter must not match, otherwise the test signal could not tell
        // delays apart and the match above would prove little. At latency 0 there is no shorter
        // delay to try.
        if (latency > 0)
        {
            EXPECT_FALSE (compareDelayed (input, output, latency - 1).within (1.0e-3f));
        }

        // The chain still runs: the input meter shows the level after the +7.2 dB input gain.
        EXPECT_GT (mirret.plugin().inputMeter.left.load(), 0.5f * 1.8f);
    }
}

TEST (MirretPlugin, BlendMixesTheDelayedDryAndTheProcessedSignal)
{
    // WobbleOn off keeps both instances free of random modulation, so they process alike.
    const auto render = [] (float blend, const juce::AudioBuffer<float>& input)
    {
        // A separate instance for each rendering, so the second starts without filter or
        // compressor state from the first.
        Instance mirret;
        for (const auto& [id, v] : {std::pair{"Blend", blend}, {"Drive", 1.0f}, {"Input", 0.9f}, {"WobbleOn", 0.0f}})
            mirret.set (id, v);
        mirret.prepare();
        auto output = input;
        mirret.run (output);
        return output;
    };

    auto input = signals::make (2, 16 * block);
    signals::sine (input, 220.0, rate, 0.5f);
    const auto processed = render (1.0f, input);
    const auto mixed = render (0.5f, input);

    float worst = 0.0f, difference = 0.0f;
    // Skips four blocks so the start does not count. With Blend at 0.5 a dry 0.4 and a processed
    // 0.2 must give 0.3. Oversampling is off by default, so the latency is 0 and sample i of the
    // input lines up with sample i of the output.
    for (int i = 4 * block; i < input.getNumSamples(); ++i)
    {
        worst = std::max (
            worst, std::abs (mixed.getSample (0, i) - 0.5f * (input.getSample (0, i) + processed.getSample (0, i))));
        difference = std::max (difference, std::abs (processed.getSample (0, i) - input.getSample (0, i)));
    }
    EXPECT_LT (worst, 1.0e-5f);
    // Needed for the mix check to mean something: if processing changed nothing, the formula above
    // would hold at whatever Blend.
    EXPECT_GT (difference, 0.1f) << "Blend 1 is the processed signal alone";
}

TEST (MirretPlugin, StyleSwitchesMirrorTheChoice)
{
    Instance mirret;
    mirret.prepare();
    // Lets the instance get past its start, so the fade measured below comes from the change of
    // style alone.
    mirret.runSilence (0.05);
    ASSERT_TRUE (mirret.isOn ("Home"));
    ASSERT_FALSE (mirret.isOn ("Studio"));

    mirret.set ("MirretType", 1.0f);
    EXPECT_TRUE (mirret.isOn ("Studio")) << "choosing a branch turns its switch on at once";
    EXPECT_TRUE (mirret.isOn ("Home")) << "the branch that was left sounds on during the fade";
    // Brackets the length of the fade: Home must still be on after 0.05 s and off after 0.15 s in
    // total. A fade outside these bounds fails one of the two checks.
    mirret.runSilence (0.05);
    EXPECT_TRUE (mirret.isOn ("Home"));
    mirret.runSilence (0.1);
    EXPECT_FALSE (mirret.isOn ("Home")) << "faded out, so switched off";
    EXPECT_TRUE (mirret.isOn ("Studio"));

    mirret.set ("MirretType", 0.0f);
    mirret.runSilence (0.15);
    EXPECT_TRUE (mirret.isOn ("Home"));
    EXPECT_FALSE (mirret.isOn ("Studio"));

    // A preset storing both on ends with only the stored choice's switch on.
    ASSERT_TRUE (mirret.plugin().presetManager->loadPreset ("Studio Bus"));
    EXPECT_TRUE (mirret.isOn ("Home"));
    EXPECT_TRUE (mirret.isOn ("Studio"));
    // Right after the load both switches are on as stored. The clean-up comes with the audio, so
    // the one that does not fit the choice needs this time to go off.
    mirret.runSilence (0.15);
    EXPECT_FALSE (mirret.isOn ("Home"));
    EXPECT_TRUE (mirret.isOn ("Studio"));
    EXPECT_FALSE (mirret.plugin().presetManager->dirty.load()) << "the switch's own change does not mark the preset";
}

TEST (MirretPlugin, SectionSwitchesTurnTheirEffectsOff)
{
    Instance mirret;
    mirret.set ("Wobble", 0.8f);
    mirret.prepare();
    mirret.runSilence (0.02);
    auto& chain = *mirret.plugin().chain;
    // Indices into the chain: 3 is the drive stage, 4 the compressor, 5 and 6 the two Wobble
    // effects.
    for (const int i : {3, 4, 5, 6})
        EXPECT_TRUE (chain.getEffect (i)->isOn) << i;

    mirret.set ("WobbleOn", 0.0f);
    mirret.set ("CompressorOn", 0.0f);
    mirret.set ("DriveOn", 0.0f);
    mirret.runSilence (0.011);
    for (const int i : {3, 4, 5, 6})
        EXPECT_TRUE (chain.getEffect (i)->isOn) << "effect " << i << " sounds on while its section fades out";
    mirret.runSilence (0.1);
    for (const int i : {3, 4, 5, 6})
        EXPECT_FALSE (chain.getEffect (i)->isOn) << "effect " << i << " follows its section switch once faded out";
    // Effects 2 and 3 are both distortions, but DriveOn governs just the second.
    EXPECT_TRUE (chain.getEffect (2)->isOn) << "the base saturation always runs";

    // Switching on must show within 0.011 s; only switching off waits for a fade.
    mirret.set ("WobbleOn", 1.0f);
    mirret.runSilence (0.011);
    EXPECT_TRUE (chain.getEffect (5)->isOn);
    EXPECT_TRUE (chain.getEffect (6)->isOn);
}

TEST (MirretPlugin, TransportFlagFollowsTheHost)
{
    Instance mirret;
    TestPlayHead playHead;
    mirret.processor.setPlayHead (&playHead);
    mirret.prepare();

    mirret.runSilence (0.011);
    EXPECT_FALSE (mirret.plugin().transportPlaying.load());
    // The flag is expected to change with the next rendered audio, so each change is followed by a
    // short run before it is read.
    playHead.playing = true;
    mirret.runSilence (0.011);
    EXPECT_TRUE (mirret.plugin().transportPlaying.load());
    playHead.playing = false;
    mirret.runSilence (0.011);
    EXPECT_FALSE (mirret.plugin().transportPlaying.load());

    // Besides testing the null case, this takes the pointer back in time: playHead is declared
    // after mirret and so destroyed first, and the processor would otherwise keep the address of a
    // dead object while it is torn down.
    mirret.processor.setPlayHead (nullptr);
    mirret.runSilence (0.011);
    EXPECT_FALSE (mirret.plugin().transportPlaying.load()) << "no play head: not playing";
}

TEST (MirretProcessor, AcceptsMonoToMonoAndStereoToStereoOnly)
{
    Instance mirret;
    // A layout with one input bus and one output bus, which is what lets the four combinations
    // below differ in channel sets alone.
    const auto layout = [] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (mirret.processor.checkBusesLayoutSupported (layout (mono, mono)));
    EXPECT_TRUE (mirret.processor.checkBusesLayoutSupported (layout (stereo, stereo)));
    EXPECT_FALSE (mirret.processor.checkBusesLayoutSupported (layout (mono, stereo)));
    EXPECT_FALSE (mirret.processor.checkBusesLayoutSupported (layout (stereo, mono)));
    EXPECT_EQ (mirret.processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (mirret.processor.getBus (false, 0)->getName(), "Output");

    // A mono instance processes without touching a second channel.
    ASSERT_TRUE (mirret.processor.setBusesLayout (layout (mono, mono)));
    // Comes after the layout change, so that the instance is prepared for one channel.
    mirret.prepare();
    auto buffer = signals::make (1, 8 * block);
    signals::noise (buffer, 3, 0.5f);
    mirret.run (buffer);
    EXPECT_TRUE (signals::allFinite (buffer));
    // Rules out silence, which would pass the finite check as well.
    EXPECT_GT (signals::peak (buffer), 0.0f);
}

TEST (MirretState, RoundTripsEveryParameterTheDirtyMarkAndTheEditorSize)
{
    // Each value below differs from that of a new instance, so a parameter missing from the state
    // cannot pass by chance. Each also lies on its parameter's step, such as 0.052 for Drive at
    // 0.001, so snapping does not blur the comparison.
    Instance source;
    // clang-format off
    const std::pair<const char*, float> values[] = {
        { "Bypass", 1.0f }, { "AutoGain", 1.0f }, { "Home", 0.0f }, { "Studio", 1.0f }, { "DriveOn", 0.0f },
        { "CompressorOn", 0.0f }, { "WobbleOn", 0.0f }, { "Oversampling", 1.0f }, { "MirretType", 1.0f },
        { "Blend", 0.33f }, { "Input", 0.62f }, { "Output", 0.17f }, { "Wobble", 0.44f }, { "Compress", 0.91f },
        { "Drive", 0.052f },
    };
    // clang-format on
    for (const auto& [id, v] : values)
        source.set (id, v);
    // Written directly, so the saved mark is known to be on whatever the set calls above did to
    // it.
    source.plugin().presetManager->dirty = true;
    // One and a half times the 500 by 650 of a new instance, so the proportions stay the same and
    // a restore that fell back to the default size would show.
    source.processor.setEditorSize (750, 975);

    juce::MemoryBlock blob;
    source.processor.getStateInformation (blob);
    const auto xml = StateBlob::read (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->getBoolAttribute ("Dirty"));
    EXPECT_EQ (xml->getIntAttribute ("Width"), 750);

    juce::StringArray ids;
    for (const auto& [id, v] : values)
        ids.add (id);
    const auto restored = expectStateRoundTrip (source, ids);
    ASSERT_NE (restored, nullptr);
    EXPECT_NEAR (restored->value ("Output"), 0.17f, 1.0e-6f) << "the automatic gain stays out of a restore";
    EXPECT_TRUE (restored->plugin().presetManager->dirty.load());
    EXPECT_EQ (restored->processor.getEditorSize(), (orvane::EditorSize{750, 975}));
    expectParametersRootedStateRestores (source, ids);
}

TEST (MirretState, BadBlobsChangeNothing)
{
    // This instance only supplies the good state, with Drive at 0.66 and 600 by 780. The target
    // starts at 0.25 and 500 by 650, so anything taken over from a damaged copy is visible.
    Instance mirret;
    mirret.set ("Drive", 0.66f);
    mirret.processor.setEditorSize (600, 780);
    juce::MemoryBlock good;
    mirret.processor.getStateInformation (good);
    const auto goodText = StateBlob::read (good)->toString();

    Instance target;
    target.set ("Drive", 0.25f);
    expectDamagedStatesChangeNothing (target, "Drive", good);
    EXPECT_NEAR (target.value ("Drive"), 0.25f, 1.0e-6f);
    EXPECT_EQ (target.processor.getEditorSize(), (orvane::EditorSize{500, 650}));

    // A state without "Width" keeps the editor size; a damaged size is kept usable.
    auto noSize = StateBlob::read (good);
    noSize->removeAttribute ("Width");
    noSize->removeAttribute ("Height");
    const auto noSizeBlob = StateBlob::write (*noSize);
    // Neither the default size nor the one first saved, so keeping the present size can be told
    // from falling back to either.
    target.processor.setEditorSize (640, 832);
    target.processor.setStateInformation (noSizeBlob.getData(), static_cast<int> (noSizeBlob.getSize()));
    // Drive does change this time: a state that lacks the size is still a valid one and its
    // parameters are applied.
    EXPECT_NEAR (target.value ("Drive"), 0.66f, 1.0e-6f);
    EXPECT_EQ (target.processor.getEditorSize(), (orvane::EditorSize{640, 832}));

    // Combines a width of 0 with a missing height. The expected result is the size in use, 640 by
    // 832, not some smallest or default size.
    auto tiny = StateBlob::read (good);
    tiny->setAttribute ("Width", 0);
    tiny->removeAttribute ("Height");
    const auto tinyBlob = StateBlob::write (*tiny);
    target.processor.setStateInformation (tinyBlob.getData(), static_cast<int> (tinyBlob.getSize()));
    EXPECT_EQ (target.processor.getEditorSize(), (orvane::EditorSize{640, 832})) << "a bad size is not taken";
}

TEST (MirretPlugin, NoAllocationOnTheAudioThreadWhileEveryParameterMoves)
{
    Instance mirret;
    mirret.prepare();
    auto buffer = signals::make (2, block);
    juce::MidiBuffer midi;
    signals::noise (buffer, 4, 0.5f);
    // Runs before the first guard exists, so work done once at the start is not counted.
    mirret.processor.processBlock (buffer, midi); // settles the first latency report

    const auto& parameters = mirret.processor.getParameters();
    size_t allocations = 0;
    for (int round = 0; round < 4; ++round)
    {
        for (int i = 0; i < parameters.size(); ++i)
        {
            signals::noise (buffer, 100 + round * 20 + i, 0.5f);
            auto* parameter = parameters[i];
            // Targets alternate by round and position: parameter 0 gets 0.83, 0.12, 0.83, 0.12,
            // and its neighbour the reverse. Each parameter thus moves both ways, and on/off
            // parameters really switch, as the two values lie on either side of 0.5.
            const auto target = (round + i) % 2 == 0 ? 0.83f : 0.12f;

            // Created after the buffer is refilled, so only the change and the processing are
            // counted. The gesture calls are inside too, which means whatever listens to a
            // parameter may not allocate either.
            AllocationGuard guard;
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (target);
            parameter->endChangeGesture();
            // More than one block, so that work the change leaves for later blocks is counted too.
            for (int b = 0; b < 3; ++b)
                mirret.processor.processBlock (buffer, midi);
            // Taken before the check below, since putting a failure message together may allocate.
            allocations += guard.allocations();
            EXPECT_EQ (guard.allocations(), 0u) << "moving " << parameter->getName (64) << " in round " << round;
        }
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (signals::allFinite (buffer));
}

TEST (MirretProcessor, SwitchingASectionOnOrOffFadesWithoutAClick)
{
    // The test of the section switches above reads on flags; this one covers the sound of such a
    // change.
    expectSectionSwitchesFadeWithoutClicks<Instance>();
}

TEST (MirretProcessor, AFreshInstanceSoundsFromItsFirstSampleAsItDoesLaterOn)
{
    expectAFreshInstanceStartsAsItGoesOn<Instance>();
}

TEST (MirretProcessor, EveryAudioShapeIsHandledWithAndWithoutOversampling)
{
    for (const auto oversampling : { 0.0f, 1.0f })
    {
        // A new instance for each setting, with oversampling chosen before the first shape is
        // tried, so nothing carries over from the earlier pass.
        Instance instance;
        instance.set ("Oversampling", oversampling);
        // Adds the setting to the failures reported from inside the helper, which could not
        // otherwise be told apart; it lasts until the end of this pass.
        SCOPED_TRACE (oversampling > 0.5f ? "oversampling" : "no oversampling");
        // The four flags must agree with the bus layouts accepted above: equal channel counts on
        // both sides, mono or stereo, and no change of width.
        expectEveryAudioShapeIsHandled (instance.processor,
            { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
    }
}

TEST (MirretPlugin, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    expectParameterChangesNeverStallTheAudio<Instance>();
}
