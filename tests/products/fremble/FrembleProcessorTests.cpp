/*
 * Drives the Fremble processor as a host would and checks its parameter list, the effect chain it
 * builds, the rules that couple its parameters, and the sound while switches and macros move. The
 * audio tests create an instance, set parameters, prepare it, run blocks in place and measure the
 * buffer. Where the reverb itself matters they wait for the impulse responses after preparing,
 * because a response still loading lets the input through unconvolved. Several tests also read the
 * atomic flags and levels inside the core, which show whether an effect has really stopped or is
 * only quiet.
 */
#include "FrembleParameters.h"
#include "FrembleTestSupport.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "framework/effects/stereo/MorphGain.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvane::test;
using fremble::test::Instance;
using fremble::test::waitForResponses;

namespace
{
using Core = fremble::ReverbCore;
// Taken from the test instance, so that sample counts worked out here match the blocks it runs.
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;

/** Only the reverb section and the gains: the lo-fi section and the compressor off. */
void reverbOnly (Instance& fremble)
{
    // With Blend at 1 no dry signal reaches the output, so what a test measures comes from the
    // reverb section and the gains alone. ReverbAmount at 1 also puts about 12 dB on the section's
    // gain.
    fremble.set ("LoFiOn", 0.0f);
    fremble.set ("CompressorOn", 0.0f);
    fremble.set ("Blend", 1.0f);
    fremble.set ("ReverbAmount", 1.0f);
}

float rmsOf (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    return buffer.getRMSLevel (0, start, length);
}
} // namespace

TEST (FrembleParameters, HostSeesFifteenParametersInLayoutOrderWithTheirTexts)
{
    Instance fremble;
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Bypass", true, false, 0.0f },            { "AutoGain", "AutoGain", true, false, 0.0f },
        { "ReverbOn", "Reverb On", true, false, 1.0f },       { "Spring", "Spring", false, true, 1.0f },
        { "Plate", "Plate", false, true, 0.0f },              { "LoFiOn", "LoFi On", true, false, 1.0f },
        { "CompressorOn", "Compressor On", true, false, 1.0f },
        { "InGain", "In Gain", true, true, 0.5f, 1.0e-7f },   { "OutGain", "Out Gain", true, true, 0.5f, 1.0e-7f },
        { "ReverbAmount", "Reverb Amount", true, true, 0.5f, 1.0e-7f },
        { "LoFiAmount", "LoFi Amount", true, true, 0.5f, 1.0e-7f },
        { "CompressorAmount", "Compressor Amount", true, true, 0.5f, 1.0e-7f },
        { "Blend", "Blend", true, true, 0.5f, 1.0e-7f },      { "Width", "Width", true, true, 0.55f, 1.0e-7f },
        { "RevType", "Reverb Type", true, false, 0.0f },
    };
    // clang-format on
    ASSERT_NO_FATAL_FAILURE (expectParameterList (fremble, rows, 0));

    // Percentages are cut, not rounded: 0.456 reads "45%". In Gain runs from -12 to 12 dB, so
    // 0.4999 is -0.0024 dB and keeps its minus sign at one decimal. A very small percentage turns
    // to exponent form, as 5.0e-7 does.
    expectParameterTexts (fremble, {{"InGain", 0.0f, "-12.0 dB"},
                                    {"InGain", 0.5f, "0.0 dB"},
                                    {"OutGain", 1.0f, "12.0 dB"},
                                    {"InGain", 0.4999f, "-0.0 dB"},
                                    {"Width", 0.55f, "55%"},
                                    {"ReverbAmount", 0.456f, "45%"},
                                    {"Blend", 1.0f, "100%"},
                                    {"LoFiAmount", 5.0e-7f, "5e-05%"},
                                    {"ReverbOn", 1.0f, "On"},
                                    {"RevType", 1.0f, "Plate"}});
}

TEST (FrembleCore, ConstructionBuildsTheFourteenEffectChainBindsItsListsAndEndsInTheDefaultPreset)
{
    Instance fremble;
    auto& core = fremble.plugin();
    EXPECT_EQ (fremble.processor.getName(), "Fremble");
    EXPECT_TRUE (core.setupFaults.isEmpty()) << core.setupFaults.joinIntoString ("; ");
    ASSERT_NE (core.chain, nullptr);
    // Fatal on a mismatch, because the loop below fetches every effect by its index.
    ASSERT_EQ (core.chain->getNumEffects(), Core::numEffects);
    // The order is part of what is checked: code that addresses an effect by its position, as the
    // macro rows of the preset tests do, relies on "Bitcrusher" being at 6 and "Width" at 12.
    const char* types[] = {"Eq", "Gain", "Distortion", "Convolution", "Convolution", "Gain", "Bitcrusher",
                           "WowFlutter", "Distortion", "Gain", "Eq", "Compressor", "Width", "Gain"};
    for (int i = 0; i < Core::numEffects; ++i)
        EXPECT_EQ (core.chain->getEffect (i)->effectTree.getProperty ("Type").toString(), types[i]) << i;

    // This list has an order of its own, not the host's: "Plate" comes last here, though the
    // layout puts it before "LoFiOn". "AutoGain", "ReverbOn" and "RevType" are not in it.
    const char* switches[] = {"Bypass", "Spring", "LoFiOn", "CompressorOn", "Plate"};
    ASSERT_EQ (core.switchParameters.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (core.switchParameters[i]->paramID, switches[i]);
    const char* macros[] = {"Blend", "InGain", "OutGain", "ReverbAmount", "LoFiAmount", "CompressorAmount", "Width"};
    ASSERT_EQ (core.macroParameters.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (core.macroParameters[i]->paramID, macros[i]);
    // Compares addresses, so a second parameter object with the same id would not pass.
    EXPECT_EQ (core.reverbOn, &fremble.parameter ("ReverbOn"));
    EXPECT_EQ (fremble.processor.getBypassParameter(), &fremble.parameter ("Bypass"));

    // The reverb section starts stopped; the first block with "ReverbOn" on starts it.
    for (const auto index : {Core::springReverb, Core::plateReverb})
    {
        auto* reverb = core.getConvolution (index);
        ASSERT_NE (reverb, nullptr);
        EXPECT_TRUE (reverb->loadFromBinaryData.load());
        EXPECT_FALSE (reverb->processingEnabled.load());
    }
    EXPECT_EQ (core.getConvolution (Core::springReverb)->effectTree.getProperty ("ConvoFile").toString(),
               "Fremble Spring B.wav");
    EXPECT_EQ (core.getConvolution (Core::plateReverb)->effectTree.getProperty ("ConvoFile").toString(),
               "Fremble Plate.wav");
    ASSERT_NE (core.getReverbGain(), nullptr);
    // Unlike the two convolutions, the section's gain is enabled from the start.
    EXPECT_TRUE (core.getReverbGain()->processingEnabled.load());

    // "Default" and the layout defaults for what it doesn't name.
    EXPECT_EQ (core.state->state.getProperty ("Name").toString(), "Default");
    EXPECT_FALSE (core.presetManager->dirty.load());
    // "Default" stores its lo-fi and compressor places under other ids, so both amounts stay at
    // the layout's 0.5, while a gain it does name moves, In Gain from 0.5 to 0.4165.
    const std::pair<const char*, float> fresh[] = {
        {"Bypass", 0.0f},       {"AutoGain", 0.0f},   {"InGain", 0.4165f},    {"OutGain", 0.5835f},
        {"ReverbOn", 1.0f},     {"Spring", 1.0f},     {"Plate", 0.0f},        {"RevType", 0.0f},
        {"ReverbAmount", 1.0f}, {"Blend", 1.0f},      {"Width", 0.6679f},     {"LoFiOn", 1.0f},
        {"LoFiAmount", 0.5f},   {"CompressorOn", 1.0f}, {"CompressorAmount", 0.5f}};
    for (const auto& [id, v] : fresh)
        EXPECT_NEAR (fremble.value (id), v, 1.0e-6f) << id;
    // 0.6679 is 66.79 percent, cut to 66.
    EXPECT_EQ (fremble.parameter ("Width").getCurrentValueAsText(), "66%");

    EXPECT_EQ (core.presetManager->getFactoryPresetNames(), fremble::factoryPresetNames());
    EXPECT_EQ (fremble.processor.getLatencySamples(), 0);
    // Half the width and height of the 1000 by 1250 background picture, so the proportions agree.
    EXPECT_EQ (fremble.processor.getEditorSize(), (orvane::EditorSize{500, 625}));
    EXPECT_EQ (fremble.processor.getProgramName (0), "Default");
}

TEST (FrembleCore, AutomaticGainMirrorsInGainIntoOutGainWithItsFloorOnlyWhileOn)
{
    Instance fremble;
    fremble.set ("InGain", 0.4f);
    fremble.set ("OutGain", 0.2f);
    EXPECT_NEAR (fremble.value ("OutGain"), 0.2f, 1.0e-6f) << "off: the gains move apart";
    fremble.set ("AutoGain", 1.0f);
    // The mirror is 1 - In Gain, here 1 - 0.4 = 0.6; the 0.2 set by hand is lost.
    EXPECT_NEAR (fremble.value ("OutGain"), 0.6f, 1.0e-6f) << "switching it on mirrors In Gain at once";

    struct Case { const char* moved; float to; float inGain, outGain; };
    // Each case starts from the gains the one before left. Moving In Gain gives Out Gain = max (1
    // - In Gain, 0.1), so 0.95 yields 0.1 and not 0.05. Moving Out Gain gives In Gain = 1 - Out
    // Gain. In the last case the mirrored In Gain of 0.95 must not be mirrored back, or Out Gain
    // would jump from 0.05 to the floor.
    const Case cases[] = {{"InGain", 0.3f, 0.3f, 0.7f},
                          {"InGain", 0.95f, 0.95f, 0.1f},   // the floor
                          {"OutGain", 0.8f, 0.2f, 0.8f},
                          {"OutGain", 0.05f, 0.95f, 0.05f}}; // In Gain has no floor
    for (const auto& c : cases)
    {
        fremble.set (c.moved, c.to);
        EXPECT_NEAR (fremble.value ("InGain"), c.inGain, 1.0e-6f) << c.moved << " " << c.to;
        EXPECT_NEAR (fremble.value ("OutGain"), c.outGain, 1.0e-6f) << c.moved << " " << c.to;
    }

    // A preset load is restored as saved, coupling or not.
    ASSERT_TRUE (fremble.plugin().presetManager->loadPreset ("Insert Drum Lofi Smash"));
    EXPECT_NEAR (fremble.value ("InGain"), 0.6143f, 1.0e-6f);
    EXPECT_NEAR (fremble.value ("OutGain"), 0.3857f, 1.0e-6f);
}

TEST (FrembleCore, TheReverbTypeAndTheSpringAndPlateSwitchesFollowEachOther)
{
    Instance fremble;
    // A change of the type moves both switches, so exactly one of them is on afterwards.
    fremble.set ("RevType", 1.0f);
    EXPECT_TRUE (fremble.isOn ("Plate"));
    EXPECT_FALSE (fremble.isOn ("Spring"));
    fremble.set ("RevType", 0.0f);
    EXPECT_FALSE (fremble.isOn ("Plate"));
    EXPECT_TRUE (fremble.isOn ("Spring"));

    // Plate writes the type, 1 for on and 0 for off. That write must not run on into Spring, as a
    // type change made directly does; otherwise the two could never be on together.
    fremble.set ("Plate", 1.0f);
    EXPECT_EQ (fremble.value ("RevType"), 1.0f);
    EXPECT_TRUE (fremble.isOn ("Spring")) << "a change of Plate does not move Spring";
    fremble.set ("Plate", 0.0f);
    EXPECT_EQ (fremble.value ("RevType"), 0.0f);

    // Spring alone is not observed: both may be off while the type reads Spring.
    fremble.set ("Spring", 0.0f);
    EXPECT_EQ (fremble.value ("RevType"), 0.0f);
    EXPECT_FALSE (fremble.isOn ("Plate"));
    fremble.set ("Spring", 1.0f);
    EXPECT_EQ (fremble.value ("RevType"), 0.0f);
}

TEST (FrembleCore, ReverbOnStartsAndResetsTheSectionAndStopsItAfterItsFade)
{
    Instance fremble;
    reverbOnly (fremble);
    fremble.prepare();
    ASSERT_TRUE (waitForResponses (fremble));
    auto& core = fremble.plugin();
    auto* spring = core.getConvolution (Core::springReverb);
    auto* plate = core.getConvolution (Core::plateReverb);
    auto* gain = core.getReverbGain();
    EXPECT_TRUE (spring->processingEnabled.load() && plate->processingEnabled.load() && gain->processingEnabled.load());

    // Fill the spring with a tail, then stop the section while it rings.
    auto noise = noiseBlocks (20, 3);
    fremble.run (noise);
    fremble.set ("ReverbOn", 0.0f);
    // 0.3 seconds outlasts the fade. The level is read over the second half only, so the sound
    // still fading out doesn't count.
    auto silence = signals::make (2, static_cast<int> (0.3 * rate));
    signals::silence (silence);
    // The section starts and stops while blocks are processed, so its flags mean something only
    // after a run.
    fremble.run (silence);
    // Exactly 0, not merely small: the fade has to arrive at its end.
    EXPECT_EQ (core.getSectionLevel(), 0.0f);
    EXPECT_FALSE (spring->processingEnabled.load() || plate->processingEnabled.load() || gain->processingEnabled.load())
        << "off: the convolutions and their gain stop once the fade is over";
    EXPECT_LT (rmsOf (silence, silence.getNumSamples() / 2, silence.getNumSamples() / 2), 1.0e-4f)
        << "no reverb while off";

    // On again: the frozen tail is cleared, so silence stays silent.
    fremble.set ("ReverbOn", 1.0f);
    signals::silence (silence);
    // The run before has overwritten the buffer, hence the refill with silence. Whatever comes out
    // now can only be left over from before the stop.
    fremble.run (silence);
    EXPECT_TRUE (spring->processingEnabled.load() && gain->processingEnabled.load());
    // The peak rather than the RMS, since a short burst at the start would vanish in an average
    // over 0.3 seconds.
    EXPECT_LT (signals::peak (silence), 1.0e-4f) << "no old tail after switching on";

    // While it stays on nothing is reset: a new tail rings on into the silence after it.
    noise = noiseBlocks (10, 4);
    fremble.run (noise);
    signals::silence (silence);
    fremble.run (silence);
    // Looks at the first four blocks only, where the tail is still strong.
    EXPECT_GT (rmsOf (silence, 0, block * 4), 1.0e-3f);
}

TEST (FrembleCore, SwitchingReverbOnFadesTheSectionInsteadOfStepping)
{
    // Runs both ways: from 1 the section fades out, from 0 it fades in.
    for (const auto from : {1.0f, 0.0f})
    {
        Instance fremble;
        reverbOnly (fremble);
        fremble.set ("ReverbOn", from);
        fremble.set ("ReverbAmount", 0.0f); // a dry section: only its make-up gain changes the level
        fremble.set ("Spring", 0.0f);
        fremble.prepare();
        const auto total = 40 * block, change = 20 * block;
        auto buffer = signals::make (2, total);
        signals::sine (buffer, 110.0, rate);
        // Both buffers are views of the same samples, not copies. The two runs therefore leave one
        // continuous signal, in which the switch falls at sample "change".
        juce::AudioBuffer<float> before (buffer.getArrayOfWritePointers(), 2, 0, change);
        juce::AudioBuffer<float> after (buffer.getArrayOfWritePointers(), 2, change, total - change);
        // Brings in the 12 dB of gain. The earliest measurement starts 16 blocks later, which
        // leaves this change time to settle.
        fremble.set ("ReverbAmount", 1.0f);
        fremble.run (before);
        fremble.set ("ReverbOn", 1.0f - from);
        fremble.run (after);

        // The steady tone's largest jump between neighbouring samples is the yardstick. When
        // fading in, the tone ends about four times as loud, yet over the first two blocks its
        // jumps may only double, so the gain has to rise gradually.
        const auto steady = largestStep (buffer, change - 4 * block, change);
        EXPECT_LT (largestStep (buffer, change, change + 2 * block), 2.0f * steady + 1.0e-3f) << "from " << from;
        EXPECT_TRUE (signals::allFinite (buffer));
        // 12 dB of make-up gain comes or goes over the fade.
        const auto level = [&buffer] (int start) { return levelDb (buffer, 0, start, 2 * block); };
        // The second window opens 12 blocks after the switch, when the fade is over; the absolute
        // value serves both directions.
        EXPECT_NEAR (std::abs (level (change + 12 * block) - level (change - 4 * block)), 12.0f, 1.5f);
    }
}

TEST (FrembleCore, BypassAndBlendZeroGiveTheInputWhileBlendOneGivesTheChainAlone)
{
    const auto input = noiseBlocks (24, 11);
    const auto render = [&input] (std::initializer_list<std::pair<const char*, float>> settings)
    {
        // A new instance for each render, so no tail or unfinished fade passes from one to the
        // next.
        Instance fremble;
        for (const auto& [id, v] : settings)
            fremble.set (id, v);
        fremble.prepare();
        auto buffer = input;
        fremble.run (buffer);
        return buffer;
    };

    // Compared at a delay of 0, in line with the latency of 0 that the processor reports: the dry
    // path has to match sample for sample.
    EXPECT_LT (compareDelayed (input, render ({{"Bypass", 1.0f}}), 0).maxError, 1.0e-6f) << "Bypass: the dry input";
    EXPECT_LT (compareDelayed (input, render ({{"Blend", 0.0f}}), 0).maxError, 1.0e-6f) << "Blend 0: the dry input";
    EXPECT_GT (compareDelayed (input, render ({{"Blend", 1.0f}}), 0).maxError, 0.01f) << "Blend 1: the chain";
}

TEST (FrembleCore, TheTailIsTheLengthOfTheResponsesSwitchedOn)
{
    Instance fremble;
    fremble.prepare();
    ASSERT_TRUE (waitForResponses (fremble));
    // The frame counts of the two files at 44.1 kHz: about 2.59 s for the spring and 3.62 s for
    // the plate, 6.21 s in series.
    const auto spring = 114238.0 / 44100.0, plate = 159583.0 / 44100.0;
    EXPECT_NEAR (fremble.processor.getTailLengthSeconds(), spring, 0.05);
    // Switching Plate on leaves Spring as it is, so both responses count from here on.
    fremble.set ("Plate", 1.0f);
    ASSERT_TRUE (waitForResponses (fremble));
    EXPECT_NEAR (fremble.processor.getTailLengthSeconds(), spring + plate, 0.05) << "both run in series";
    fremble.set ("Spring", 0.0f);
    EXPECT_NEAR (fremble.processor.getTailLengthSeconds(), plate, 0.05);
    fremble.set ("ReverbOn", 0.0f);
    EXPECT_EQ (fremble.processor.getTailLengthSeconds(), 0.0);
}

TEST (FrembleCore, TheDriftStepsOncePerPeriodOfItsAnalogerNotEveryBlock)
{
    Instance fremble;
    fremble.prepare();
    auto& core = fremble.plugin();
    ASSERT_EQ (core.chain->analogers.size(), 1);
    const auto period = core.chain->analogers[0]->getPeriodBlocks();
    EXPECT_EQ (period, 19) << "speed 81";

    // Every drifting parameter (wow and flutter, the equaliser's dip, the compressor's release)
    // asks for its steps at the Analoger's pace: over three periods, three requests each.
    int helpers = 0;
    // Counts the helpers that can step. The total is compared with those seen stepping, so one
    // that never asks is noticed.
    for (auto* effect : core.chain->effects)
        for (auto* helper : effect->analogerHelpers)
            if (helper->canStep())
                ++helpers;
    // Without this an empty chain of helpers would pass, as 0 equals 0 below.
    ASSERT_GT (helpers, 0);

    std::map<const orvane::AnalogerHelper*, int> requests;
    // Exactly one block long, so each run below is one block and the loop covers 3 * 19 = 57.
    auto buffer = signals::make (2, block);
    for (int b = 0; b < 3 * period; ++b)
    {
        fremble.run (buffer);
        // Each request is read and cleared in one atomic step after every block. Left set, it
        // would be counted again in the following blocks and hide the real pace.
        for (auto* effect : core.chain->effects)
            for (auto* helper : effect->analogerHelpers)
                if (helper->stepRequested.exchange (false))
                    ++requests[helper];
    }
    // A helper gets an entry only when it asks, so equal counts mean that none was left out.
    EXPECT_EQ (static_cast<int> (requests.size()), helpers) << "every drifting parameter steps";
    for (const auto& [helper, count] : requests)
        EXPECT_EQ (count, 3) << helper->attribute.toString();
}

TEST (FrembleProcessor, TheMetersShowEachChannelsRmsBeforeAndAfterTheChain)
{
    Instance fremble;
    // A named object, so it lasts until the end of the test and not just for this statement.
    const orvane::MeterReading meters (fremble.plugin()); // as while the editor is open
    fremble.set ("Bypass", 1.0f); // the output is the input, so both meters read alike
    fremble.prepare();

    auto buffer = signals::make (2, block);
    // The left side is constant at 0.5. The right alternates between 0.25 and -0.25, which has an
    // RMS of 0.25 but a mean of 0, so a meter that averaged plain samples would fail. The unequal
    // levels also show up swapped channels.
    for (int i = 0; i < block; ++i)
    {
        buffer.setSample (0, i, 0.5f);
        buffer.setSample (1, i, i % 2 == 0 ? 0.25f : -0.25f);
    }
    juce::MidiBuffer midi;
    fremble.processor.processBlock (buffer, midi);
    auto& core = fremble.plugin();
    EXPECT_NEAR (core.inputMeter.left.load(), 0.5f, 1.0e-5f);
    EXPECT_NEAR (core.inputMeter.right.load(), 0.25f, 1.0e-5f);
    EXPECT_NEAR (core.outputMeter.left.load(), 0.5f, 1.0e-3f);
    EXPECT_NEAR (core.outputMeter.right.load(), 0.25f, 1.0e-3f);

    juce::AudioBuffer<float> mono (1, block);
    for (int i = 0; i < block; ++i)
        mono.setSample (0, i, 0.3f);
    core.processBlock (mono);
    EXPECT_NEAR (core.inputMeter.right.load(), core.inputMeter.left.load(), 1.0e-7f) << "one channel: right = left";

    // A block without samples has no level to average: the meters must fall to 0, not keep the
    // last reading or end up as NaN.
    juce::AudioBuffer<float> empty (2, 0);
    fremble.processor.processBlock (empty, midi);
    for (const auto* level : {&core.inputMeter.left, &core.inputMeter.right, &core.outputMeter.left, &core.outputMeter.right})
        EXPECT_EQ (level->load(), 0.0f);
}

TEST (FrembleProcessor, MonoToMonoMonoToStereoAndStereoToStereoAreTheOnlyLayouts)
{
    Instance fremble;
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    // Only asks whether a layout would be accepted; the instance's own layout stays unchanged
    // between the questions.
    const auto supports = [&fremble] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return fremble.processor.checkBusesLayoutSupported (layout);
    };
    EXPECT_TRUE (supports (mono, mono));
    EXPECT_TRUE (supports (mono, stereo));
    EXPECT_TRUE (supports (stereo, stereo));
    EXPECT_FALSE (supports (stereo, mono));
    EXPECT_FALSE (supports (juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1()));
}

TEST (FrembleProcessor, AMonoInputReachesBothSidesAndBothInputMeters)
{
    Instance fremble;
    const orvane::MeterReading meters (fremble.plugin()); // as while the editor is open
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // The layout has to be in place before prepare, which sets the processor up for it.
    ASSERT_TRUE (fremble.processor.setBusesLayout (layout));
    fremble.set ("Bypass", 1.0f);
    fremble.prepare();

    auto buffer = signals::make (2, block);
    signals::sine (buffer, 440.0, rate);
    // With a mono input only channel 0 carries signal. Clearing channel 1 means that the level
    // found there at the end was put there by the processor.
    buffer.clear (1, 0, block);
    juce::MidiBuffer midi;
    fremble.processor.processBlock (buffer, midi);
    auto& core = fremble.plugin();
    EXPECT_GT (core.inputMeter.left.load(), 0.1f);
    EXPECT_FLOAT_EQ (core.inputMeter.right.load(), core.inputMeter.left.load());
    EXPECT_GT (buffer.getRMSLevel (1, 0, block), 0.1f);
}

TEST (FrembleProcessor, StateRoundTripsEveryValueNameDirtyFlagAndSizeAndRejectsDamagedBlobs)
{
    Instance fremble;
    ASSERT_TRUE (fremble.plugin().presetManager->loadPreset ("Texture"));
    // Each value differs from what a new instance starts with, so a restore that did nothing could
    // not pass. Setting "RevType" last also switches Plate on, which is checked after the round
    // trip though it isn't listed.
    const std::pair<const char*, float> values[] = {
        {"Bypass", 1.0f},   {"ReverbOn", 0.0f},       {"LoFiOn", 0.0f},     {"CompressorOn", 0.0f},
        {"InGain", 0.3f},   {"OutGain", 0.65f},       {"ReverbAmount", 0.2f}, {"LoFiAmount", 0.9f},
        {"CompressorAmount", 0.1f}, {"Blend", 0.42f}, {"Width", 0.9f},      {"RevType", 1.0f}};
    for (const auto& [id, v] : values)
        fremble.set (id, v);
    fremble.plugin().presetManager->dirty = true;
    fremble.processor.setEditorSize (750, 937);

    const auto restored = expectStateRoundTrip (fremble, allParameterIds (fremble.processor));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->plugin().state->state.getProperty ("Name").toString(), "Texture");
    EXPECT_TRUE (restored->isOn ("Plate"));
    expectDamagedStatesChangeNothing (*restored, "ReverbAmount");
    expectParametersRootedStateRestores (fremble, allParameterIds (fremble.processor));
}

TEST (FrembleProcessor, ProcessingAllocatesNothingWhileTheSwitchesAndMacrosMove)
{
    Instance fremble;
    fremble.prepare (256);
    // Building the responses takes memory, so it has to be finished before allocations are
    // watched.
    ASSERT_TRUE (waitForResponses (fremble));
    auto buffer = noiseBlocks (1, 8, 0.7f);

    // The order matters. ReverbAmount moves while the section is off, then ReverbOn starts it
    // again, which covers the reset. "RevType" at 1 turns Spring off and Plate on, and Spring is
    // then switched back on so that both convolutions run.
    const std::pair<const char*, float> changes[] = {
        {"ReverbOn", 0.0f}, {"ReverbAmount", 0.2f}, {"ReverbOn", 1.0f}, {"RevType", 1.0f},  {"Spring", 1.0f},
        {"LoFiOn", 0.0f},   {"LoFiAmount", 0.9f},   {"CompressorOn", 0.0f}, {"InGain", 0.8f}, {"Bypass", 1.0f},
        {"Blend", 0.3f}};
    expectChangesProcessWithoutAllocating (fremble, buffer, changes, 8);
}

TEST (FrembleProcessor, EveryAudioShapeIsHandledAndTheSectionSwitchesFade)
{
    {
        Instance instance;
        // The same shapes that the layout test accepts: stereo to mono is the one refused.
        expectEveryAudioShapeIsHandled (instance.processor,
            { .monoToMono = true, .stereoToStereo = true, .monoToStereo = true, .stereoToMono = false });
    }
    // No fresh-start check: until a response has loaded (a few blocks, longer on a loaded machine)
    // the convolution passes its input, as Brelo's does.
    expectSectionSwitchesFadeWithoutClicks<Instance>();
}

TEST (FrembleResponses, AreBuiltByPrepareSoTheFirstBlockIsConvolvedInRealTimeAndOffline)
{
    // A new instance's responses (its spring and its plate) are decoded and built before its first
    // block, and an offline render is the same on every run. The lo-fi section's noise is seeded
    // afresh in every instance: it is off here, so that two renders can be compared.
    const orvane::test::ConvolvingProduct product{
        [] { return std::make_unique<fremble::FrembleReverbAudioProcessor>(); },
        [] (juce::AudioProcessor& processor)
        {
            // The cast holds because the factory above makes exactly this type.
            auto& plugin = static_cast<fremble::FrembleReverbAudioProcessor&> (processor).getPlugin();
            return orvane::test::chainResponseEngines (plugin.chain.get(),
                                                       {fremble::ReverbCore::springReverb, fremble::ReverbCore::plateReverb});
        },
        2,
        [] (juce::AudioProcessor& processor)
        {
            auto& plugin = static_cast<fremble::FrembleReverbAudioProcessor&> (processor).getPlugin();
            // Set through the host's route, so that listeners hear of the change as they would in
            // use.
            plugin.state->getParameter (fremble::parameterIds().loFiOn.toString())->setValueNotifyingHost (0.0f);
        }};
    // The check answers with a text, so a failure prints what it found.
    EXPECT_EQ (orvane::test::checkResponsesReadyBeforeAudio (product), juce::String());
}

TEST (FrembleCore, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    expectParameterChangesNeverStallTheAudio<Instance>();
}
