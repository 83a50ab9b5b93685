/*
 * Builds whole Ekkart instances and checks their parameters and texts, the four-effect chain and
 * its bindings, the sound, the meter, the saved state and the real-time behaviour. The audio tests
 * follow one path: create an Instance, set parameters by id, call prepare, run a buffer that is
 * processed in place, then compare it with a copy of the input or with a worked figure. Tests that
 * measure the reverb first wait until its engine reports a response. No instance is shared between
 * tests, so tails, fades and presets can't carry over from one to the next.
 */
#include "EkkartParameters.h"
#include "EkkartProcessor.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "framework/effects/stereo/MorphWidth.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/MessagePump.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<ekkart::EkkartReverbAudioProcessor>;
using Plugin = ekkart::OrvanePlugin;
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;

/** The impulse response's length: 104,448 frames at 44.1 kHz. */
constexpr double responseSeconds = 104448.0 / 44100.0;

/** Runs silent blocks until the convolution holds its impulse response (false after 3 s). */
bool waitForResponse (Instance& ekkart)
{
    // Made once outside the polling loop and reused. Because run works in place, the buffer comes
    // back holding output and has to be silenced again on each pass, or the reverb would be fed
    // its own sound.
    auto silence = signals::make (2, block);
    return pumpUntil (
        [&]
        {
            signals::silence (silence);
            ekkart.run (silence);
            auto* reverb = ekkart.plugin().getConvolution();
            // The null check comes first because the engine is reached through the pointer. Having
            // a response is not enough: it must also be longer than 1000 samples, so a very short
            // one does not end the wait.
            return reverb != nullptr && reverb->processor.getEngine().hasResponse() &&
                   reverb->processor.getEngine().getCurrentResponseSize() > 1000;
        },
        3000);
}

// Gives the RMS of one channel without its first quarter. For the 16-block buffers of the width
// test that skips 4 blocks and measures 12. Input and output must both be measured this way for
// their ratio to mean anything.
float steadyRms (const juce::AudioBuffer<float>& buffer, int channel)
{
    // Past the first quarter: the filters and ramps have settled.
    const auto start = buffer.getNumSamples() / 4;
    // A one-channel copy, so the channel asked for is always read back as channel 0.
    juce::AudioBuffer<float> tail (1, buffer.getNumSamples() - start);
    tail.copyFrom (0, 0, buffer, channel, start, tail.getNumSamples());
    return signals::rms (tail, 0);
}
} // namespace

TEST (EkkartParameters, HostSeesEightPlainParametersInLayoutOrderWithTheirTexts)
{
    Instance ekkart;
    // clang-format off
    const ParameterRow rows[] = {
        { "On", "On", true, false, 1.0f },                   { "FilterOn", "Filter On", true, false, 1.0f },
        { "WidthOn", "Width On", true, false, 1.0f },        { "Reverb", "Reverb", true, false, 0.68f, 0.01f },
        { "Blend", "Blend", true, false, 0.78f, 0.01f },     { "Filter", "Filter", true, false, 0.0f, 0.01f },
        { "Width", "Width", true, false, 0.55f, 0.01f },     { "Out", "Out", true, false, 0.5f, 0.01f },
    };
    // clang-format on
    ASSERT_NO_FATAL_FAILURE (expectParameterList (ekkart, rows, 0));

    // Each row is an id, a normalised value and the text expected for it. Out spans 24 dB around
    // its centre: 0.66 gives -12 + 0.66 * 24 = 3.84, shown as "3.8 dB", and 0.5 gives exactly 0.
    expectParameterTexts (ekkart, {{"Reverb", 0.68f, "68%"},
                                   {"Reverb", 0.57f, "57%"},
                                   {"Blend", 0.0f, "0%"},
                                   {"Width", 1.0f, "100%"},
                                   {"Out", 0.5f, "0.0 dB"},
                                   {"Out", 0.0f, "-12.0 dB"},
                                   {"Out", 1.0f, "12.0 dB"},
                                   {"Out", 0.66f, "3.8 dB"},
                                   {"On", 1.0f, "On"}});

    // The 0.01 step applies to the text and not to the stored value: 0.555 must come back
    // unrounded while reading the same as 0.56. Exact equality is intended here, since any
    // snapping would change the float.
    ekkart.set ("Filter", 0.555f);
    EXPECT_EQ (ekkart.value ("Filter"), 0.555f) << "a value between the hundredths is kept as the host set it";
    EXPECT_EQ (ekkart.parameter ("Filter").getText (0.555f, 1024), ekkart.parameter ("Filter").getText (0.56f, 1024))
        << "its text shows the nearest hundredth";
}

TEST (EkkartPlugin, ConstructionBuildsTheFourEffectChainBindsItsListsAndEndsInTheDefaultPreset)
{
    Instance ekkart;
    auto& plugin = ekkart.plugin();
    EXPECT_EQ (ekkart.processor.getName(), "Ekkart");
    // The faults are joined into the failure message, so a broken binding names itself in the test
    // output.
    EXPECT_TRUE (plugin.setupFaults.isEmpty()) << plugin.setupFaults.joinIntoString ("; ");
    ASSERT_NE (plugin.chain, nullptr);
    // Asserted before the loop, because the loop indexes the chain and should not run on one of
    // another length.
    ASSERT_EQ (plugin.chain->getNumEffects(), Plugin::numEffects);
    // The order matters as much as the names: other tests reach the effects by position, through
    // Plugin::convolution, Plugin::equaliser, Plugin::stereoWidth and Plugin::outputGain.
    const char* types[] = {"Convolution", "Eq", "Width", "Gain"};
    for (int i = 0; i < Plugin::numEffects; ++i)
        EXPECT_EQ (plugin.chain->getEffect (i)->effectTree.getProperty ("Type").toString(), types[i]) << i;

    const char* switches[] = {"FilterOn", "WidthOn", "On"};
    ASSERT_EQ (plugin.switchParameters.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (plugin.switchParameters[i]->paramID, switches[i]);
    // Blend is left out of the macro list on purpose of this check: it is held in its own pointer,
    // tested below, and On is both in the switch list and in a pointer of its own.
    const char* macros[] = {"Reverb", "Filter", "Width", "Out"};
    ASSERT_EQ (plugin.macroParameters.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (plugin.macroParameters[i]->paramID, macros[i]);
    // Compares addresses, so the plugin must hold the very parameter object the host sees and not
    // another one with the same id.
    EXPECT_EQ (plugin.blendParameter, &ekkart.parameter ("Blend"));
    EXPECT_EQ (plugin.onParameter, &ekkart.parameter ("On"));
    EXPECT_EQ (ekkart.processor.getBypassParameter(), nullptr) << "\"On\" is the master switch, not a bypass";

    auto* reverb = plugin.getConvolution();
    ASSERT_NE (reverb, nullptr);
    EXPECT_TRUE (reverb->loadFromBinaryData.load());
    EXPECT_TRUE (reverb->matchFileNameIgnoringCase.load());
    EXPECT_TRUE (reverb->effectTree.getProperty ("ConvoFile").toString().endsWith ("/Ekkart50 reverb - IR v2.aif"));
    // The cast gives null when the effect at this position is of another type, which the assertion
    // catches before blendScale is read.
    auto* width = dynamic_cast<orvane::MorphWidth*> (plugin.chain->getEffect (Plugin::stereoWidth));
    ASSERT_NE (width, nullptr);
    // This is the factor in the width law measured further down: a side gain of 1 + 2.25 * width.
    EXPECT_FLOAT_EQ (width->blendScale, 2.25f);

    EXPECT_EQ (plugin.state->state.getProperty ("Name").toString(), "Default");
    EXPECT_EQ (plugin.presetManager->getFactoryPresetNames(), ekkart::factoryPresetNames());
    // Zero latency is what lets the later dry comparisons line input and output up with a delay of
    // 0.
    EXPECT_EQ (ekkart.processor.getLatencySamples(), 0);
    EXPECT_EQ (ekkart.processor.getEditorSize(), (orvane::EditorSize{735, 435}));
}

TEST (EkkartPlugin, TheMacrosMoveTheChainValuesTheDocumentBindsThemTo)
{
    Instance ekkart;
    // Each row sets one macro and names the effect, the value in it and the number expected there.
    // The filter frequencies don't follow a straight line: frequency1 runs from 20 to 741, whose
    // midpoint would be 380.5, yet 0.5 must give 264. The middle rows therefore pin the curve,
    // which the end points alone would not.
    const MacroRow cases[] = {
        {"Reverb", 0.0f, Plugin::convolution, "mix", 0.0f},
        {"Reverb", 1.0f, Plugin::convolution, "mix", 1.0f},
        {"Filter", 0.0f, Plugin::equaliser, "frequency1", 20.0f},
        {"Filter", 0.5f, Plugin::equaliser, "frequency1", 264.0f},
        {"Filter", 1.0f, Plugin::equaliser, "frequency1", 741.0f},
        {"Filter", 0.5f, Plugin::equaliser, "gain4", 13.9f},
        {"Filter", 0.5f, Plugin::equaliser, "frequency6", 1551.0f},
        {"Filter", 1.0f, Plugin::equaliser, "frequency6", 3444.0f},
        {"Filter", 0.25f, Plugin::equaliser, "frequency3", 841.5f},
        {"Filter", 0.5f, Plugin::equaliser, "mix", 1.0f},
        {"Width", 0.55f, Plugin::stereoWidth, "width", 0.55f},
        {"Out", 0.0f, Plugin::outputGain, "gain", -12.0f},
        {"Out", 0.5f, Plugin::outputGain, "gain", 0.0f},
        {"Out", 1.0f, Plugin::outputGain, "gain", 12.0f},
    };
    // The tolerance is absolute, so it is far tighter in proportion for a frequency of 3444 than
    // for a mix of 1.
    expectMacroRows (ekkart, cases, 1.0e-3f);
}

TEST (EkkartPlugin, TheWidthLawScalesTheSideByOnePlusTwoAndAQuarterWidthAndLeavesTheMid)
{
    // Reverb 0, the filter off and Out at 0 dB: only the width effect acts on the wet signal.
    for (const auto width : {0.0f, 0.55f, 1.0f})
    {
        // Mid and side are measured in separate runs. Equal channels carry only mid, and a channel
        // paired with its own inverse carries only side, so each run shows one gain by itself.
        for (const bool sideOnly : {false, true})
        {
            // A new instance for each combination keeps the filter and ramp state of one run out
            // of the next.
            Instance ekkart;
            for (const auto& [id, v] : {std::pair{"Reverb", 0.0f}, {"FilterOn", 0.0f}, {"Out", 0.5f}, {"Blend", 1.0f}})
                ekkart.set (id, v);
            ekkart.set ("Width", width);
            // Comes after the parameters are set, so the run starts from the values under test.
            ekkart.prepare();

            // Sixteen blocks leave twelve to measure once steadyRms has dropped the first quarter.
            auto buffer = signals::make (2, 16 * block);
            signals::sine (buffer, 200.0, rate, 0.1f);
            // Turns the pair into pure side: the right channel becomes the left one negated, and
            // the mid, their sum, cancels to zero.
            if (sideOnly)
                buffer.applyGain (1, 0, buffer.getNumSamples(), -1.0f);
            // Copied before the run, which overwrites the buffer with the output.
            const auto input = buffer;
            ekkart.run (buffer);

            // With width 0.55 the side gain is 1 + 2.25 * 0.55 = 2.2375, and with width 1 it is
            // 3.25. The mid must stay at 1 for every width.
            const auto expected = sideOnly ? 1.0f + 2.25f * width : 1.0f;
            // The margin is 1% of the expected gain, so 0.0325 at a gain of 3.25. Both channels
            // are checked because a wrong balance between them could hide behind one.
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR (steadyRms (buffer, ch) / steadyRms (input, ch), expected, 0.01f * expected)
                    << "width " << width << (sideOnly ? " side" : " mid") << " channel " << ch;
        }
    }
}

TEST (EkkartPlugin, TheImpulseResponseIsFoundByItsFileNameIgnoringCaseAndNotForAnUnknownName)
{
    struct Case
    {
        const char* convoFile;
        bool found;
    };
    // The first two paths differ from the built-in name in folder, letter case and separator
    // style, and must still match. The third has the right case but says v3 instead of v2, so
    // ignoring case must not turn into loose matching.
    const Case cases[] = {
        {"/Volumes/Other Disk/IR/EKKART50 REVERB - ir V2.AIF", true},
        {"C:\\Impulses\\ekkart50 reverb - ir v2.aif", true},
        {"/Users/studio/Impulses/Ekkart/Ekkart50 reverb - IR v3.aif", false},
    };
    for (const auto& c : cases)
    {
        // Each case needs its own instance: a response left from an earlier path would make the
        // unknown name look found.
        Instance ekkart;
        auto* reverb = ekkart.plugin().getConvolution();
        ASSERT_NE (reverb, nullptr);
        // The path is written to the effect's tree first, then refreshAllParameterValues makes the
        // effect take it up, and prepare follows. In another order the effect could be prepared
        // with the path it was built with.
        reverb->effectTree.setProperty ("ConvoFile", c.convoFile, nullptr);
        reverb->refreshAllParameterValues();
        ekkart.prepare();

        if (c.found)
        {
            EXPECT_TRUE (waitForResponse (ekkart)) << c.convoFile;
            EXPECT_NEAR (ekkart.processor.getTailLengthSeconds(), responseSeconds, 1.0e-3) << c.convoFile;
        }
        else
        {
            // Waits for the load fault to be reported before looking at the engine. Without that
            // wait, the missing response below could just mean that loading had not finished.
            EXPECT_TRUE (pumpUntil ([&] { return reverb->getLoadFault().isNotEmpty(); }, 3000)) << c.convoFile;
            EXPECT_FALSE (reverb->processor.getEngine().hasResponse()) << c.convoFile;
            // With no response there is nothing to ring on, so the reported tail is exactly 0.
            EXPECT_EQ (ekkart.processor.getTailLengthSeconds(), 0.0) << c.convoFile;
        }
    }
}

TEST (EkkartPlugin, TheReverbRingsOnAfterTheInputStopsForTheReportedTail)
{
    // Reverb and Blend at 1 leave the wet sound alone in the output, so what is measured after the
    // burst is the room and not the dry input.
    Instance ekkart;
    ekkart.set ("Reverb", 1.0f);
    ekkart.set ("Blend", 1.0f);
    ekkart.prepare();
    ASSERT_TRUE (waitForResponse (ekkart));
    EXPECT_NEAR (ekkart.processor.getTailLengthSeconds(), responseSeconds, 1.0e-3);

    // A second prepare keeps the response: the reverb goes on at once, with no reload.
    ekkart.runSilence (0.2); // the response's cross-fade is over
    // There is no wait after this prepare, so a response dropped here would show up at once in the
    // reported tail and in the render below.
    ekkart.prepare();
    EXPECT_NEAR (ekkart.processor.getTailLengthSeconds(), responseSeconds, 1.0e-3);
    // One and a half seconds, which leaves room for a full block starting at the one-second mark.
    // Beyond the first block the input is silent.
    auto buffer = signals::make (2, static_cast<int> (1.5 * rate));
    juce::AudioBuffer<float> burst (2, block);
    signals::noise (burst, 3, 0.5f);
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, burst, ch, 0, block);
    ekkart.run (buffer);

    EXPECT_TRUE (signals::allFinite (buffer));
    // A second after the input stopped the room still sounds, and it has decayed.
    juce::AudioBuffer<float> early (2, block), late (2, block);
    for (int ch = 0; ch < 2; ++ch)
    {
        // The early window starts at the third block, one whole block after the burst has ended,
        // so neither window contains input.
        early.copyFrom (ch, 0, buffer, ch, 2 * block, block);
        late.copyFrom (ch, 0, buffer, ch, static_cast<int> (1.0 * rate), block);
    }
    // The floor proves that there is still sound in each channel; the comparison with the early
    // window proves that it is falling.
    EXPECT_GT (signals::rms (late, 0), 1.0e-4f);
    EXPECT_GT (signals::rms (late, 1), 1.0e-4f);
    EXPECT_LT (signals::rms (late, 0), signals::rms (early, 0));
}

TEST (EkkartPlugin, OnOffAndBlendZeroGiveTheInputAndBlendOneOnlyTheChain)
{
    const auto input = noiseBlocks (24, 11);
    // Renders the same noise through a new instance for each set of values, working on a copy so
    // that input stays untouched. The values are set before prepare, which lets the comparisons
    // start at the first sample with no fade to skip.
    const auto render = [&input] (std::initializer_list<std::pair<const char*, float>> settings)
    {
        Instance ekkart;
        for (const auto& [id, v] : settings)
            ekkart.set (id, v);
        ekkart.prepare();
        auto buffer = input;
        ekkart.run (buffer);
        return buffer;
    };

    EXPECT_LT (compareDelayed (input, render ({{"On", 0.0f}}), 0).maxError, 1.0e-6f) << "On off: the dry input";
    EXPECT_LT (compareDelayed (input, render ({{"Blend", 0.0f}}), 0).maxError, 1.0e-6f) << "Blend 0: the dry input";
    // Filter is raised from its default of 0 so that the chain clearly alters the noise. The
    // difference has to be above 0.01, which shows that the two dry matches are not simply what
    // every setting gives.
    EXPECT_GT (compareDelayed (input, render ({{"Blend", 1.0f}, {"Filter", 0.5f}}), 0).maxError, 0.01f)
        << "Blend 1: the chain's output";

    // Switching On off during playback fades to the dry input within 0.05 s.
    Instance ekkart;
    ekkart.set ("Filter", 0.5f);
    ekkart.prepare();
    auto buffer = input;
    // A view on the first 8 blocks of buffer, not a copy: running it overwrites those samples in
    // buffer itself.
    juce::AudioBuffer<float> first (buffer.getArrayOfWritePointers(), 2, 0, 8 * block);
    ekkart.run (first);
    ekkart.set ("On", 0.0f);
    ekkart.run (buffer); // the whole input again, from its start
    // The comparison covers blocks 8 to 23 of the 24. The 8 blocks before them hold samples
    // already processed through the view, and also give the fade to dry time to finish.
    juce::AudioBuffer<float> settled (2, 16 * block), expected (2, 16 * block);
    for (int ch = 0; ch < 2; ++ch)
    {
        settled.copyFrom (ch, 0, buffer, ch, 8 * block, 16 * block);
        expected.copyFrom (ch, 0, input, ch, 8 * block, 16 * block);
    }
    EXPECT_LT (compareDelayed (expected, settled, 0).maxError, 1.0e-6f);
}

TEST (EkkartProcessor, TheMeterShowsEachChannelsRmsTheLeftForAMonoBlockAndZeroForAnEmptyOne)
{
    Instance ekkart;
    const orvane::MeterReading meters (ekkart.plugin()); // as while the editor is open
    ekkart.set ("On", 0.0f); // the dry input reaches the meter unchanged
    ekkart.prepare();

    auto buffer = signals::make (2, block);
    buffer.clear();
    for (int i = 0; i < block; ++i)
    {
        buffer.setSample (0, i, 0.5f);
        // The sign alternates, so the plain average is 0 while the RMS is 0.25. The reading can
        // only be right if the samples are squared.
        buffer.setSample (1, i, i % 2 == 0 ? 0.25f : -0.25f);
    }
    juce::MidiBuffer midi;
    ekkart.processor.processBlock (buffer, midi);
    EXPECT_NEAR (ekkart.plugin().outputMeter.left.load(), 0.5f, 1.0e-5f);
    EXPECT_NEAR (ekkart.plugin().outputMeter.right.load(), 0.25f, 1.0e-5f);

    juce::AudioBuffer<float> mono (1, block);
    mono.clear();
    for (int i = 0; i < block; ++i)
        mono.setSample (0, i, 0.3f);
    // Goes straight to the plugin, with a one-channel buffer. The right reading must follow the
    // left instead of keeping the 0.25 of the stereo block.
    ekkart.plugin().processBlock (mono);
    EXPECT_NEAR (ekkart.plugin().outputMeter.left.load(), 0.3f, 1.0e-5f);
    EXPECT_NEAR (ekkart.plugin().outputMeter.right.load(), 0.3f, 1.0e-5f);

    // Two channels but no samples: the mean has nothing to divide by, and the readings must drop
    // to 0 rather than stay at 0.3.
    juce::AudioBuffer<float> empty (2, 0);
    ekkart.processor.processBlock (empty, midi);
    EXPECT_EQ (ekkart.plugin().outputMeter.left.load(), 0.0f);
    EXPECT_EQ (ekkart.plugin().outputMeter.right.load(), 0.0f);
}

TEST (EkkartProcessor, MonoInAndOutAndStereoInAndOutAreTheOnlyLayouts)
{
    Instance ekkart;
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (mono);
    layout.outputBuses.add (mono);
    EXPECT_TRUE (ekkart.processor.checkBusesLayoutSupported (layout));
    // Reuses the same layout object by changing its buses in place, so the last case is mono in
    // with the stereo output still set.
    layout.inputBuses.getReference (0) = stereo;
    layout.outputBuses.getReference (0) = stereo;
    EXPECT_TRUE (ekkart.processor.checkBusesLayoutSupported (layout));
    layout.inputBuses.getReference (0) = mono;
    EXPECT_FALSE (ekkart.processor.checkBusesLayoutSupported (layout));
}

TEST (EkkartProcessor, StateRoundTripsEveryValueNameDirtyFlagAndSizeAndRejectsDamagedBlobs)
{
    Instance ekkart;
    // The preset is loaded before the values are set, so that the preset name is kept while the
    // values written afterwards are the ones saved.
    ASSERT_TRUE (ekkart.plugin().presetManager->loadPreset ("Drum Room - Insert"));
    // Every value differs from its default, so a parameter that was not restored can't pass by
    // chance.
    const std::pair<const char*, float> values[] = {{"On", 0.0f},     {"FilterOn", 0.0f}, {"WidthOn", 0.0f},
                                                    {"Reverb", 0.3f}, {"Blend", 0.42f},   {"Filter", 0.25f},
                                                    {"Width", 0.9f},  {"Out", 0.7f}};
    for (const auto& [id, v] : values)
        ekkart.set (id, v);
    ekkart.plugin().presetManager->dirty = true;
    // Twice the design size of 735 by 435, and so different from what a new instance reports.
    ekkart.processor.setEditorSize (1470, 870);

    const auto restored = expectStateRoundTrip (ekkart, allParameterIds (ekkart.processor));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->processor.getEditorSize(), (orvane::EditorSize{1470, 870}));
    EXPECT_EQ (restored->plugin().state->state.getProperty ("Name").toString(), "Drum Room - Insert");
    EXPECT_FALSE (restored->isOn ("On"));

    // Runs last, on the restored instance, whose state is known to be good by then.
    expectDamagedStatesChangeNothing (*restored, "Reverb");
}

TEST (EkkartProcessor, ProcessingAllocatesNothingWhileTheSwitchesAndMacrosMove)
{
    Instance ekkart;
    ekkart.prepare (256);
    // The response must be in place first, as the check below is about processing and not about
    // loading.
    ASSERT_TRUE (waitForResponse (ekkart));
    auto buffer = noiseBlocks (1, 8, 0.7f);

    // On goes off and later on again, so both directions of the switch are covered, with Blend
    // moved while it is off.
    const std::pair<const char*, float> changes[] = {{"FilterOn", 0.0f}, {"Reverb", 1.0f}, {"WidthOn", 0.0f},
                                                     {"Filter", 0.9f},   {"On", 0.0f},     {"Blend", 0.3f},
                                                     {"On", 1.0f},       {"Out", 0.1f}};
    expectChangesProcessWithoutAllocating (ekkart, buffer, changes, 6);
}

TEST (EkkartProcessor, EveryAudioShapeIsHandled)
{
    Instance instance;
    expectEveryAudioShapeIsHandled (instance.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
}

TEST (EkkartProcessor, AStateSavedUnderTheOlderParametersRootRestores)
{
    Instance source;
    source.set ("Reverb", 0.3f);
    source.set ("Width", 0.25f);
    source.plugin().storeEditorSize (1470, 870);
    expectParametersRootedStateRestores (source, allParameterIds (source.processor));
}

TEST (EkkartResponses, AreBuiltByPrepareSoTheFirstBlockIsConvolvedInRealTimeAndOffline)
{
    // A new instance's responses (its reverb) are decoded and built before its first block,
    // and an offline render is the same on every run.
    const orvane::test::ConvolvingProduct product{
        [] { return std::make_unique<ekkart::EkkartReverbAudioProcessor>(); },
        [] (juce::AudioProcessor& processor)
        {
            // The cast relies on the factory above, which makes this processor type and no other.
            auto& plugin = static_cast<ekkart::EkkartReverbAudioProcessor&> (processor).getPlugin();
            return orvane::test::chainResponseEngines (plugin.chain.get(), {ekkart::OrvanePlugin::convolution});
        },
        1};
    // The result is a text describing the problem, so an empty string means that the check passed.
    EXPECT_EQ (orvane::test::checkResponsesReadyBeforeAudio (product), juce::String());
}

TEST (EkkartPlugin, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    expectParameterChangesNeverStallTheAudio<Instance>();
}
