/*
 * Checks the smaller effects-only chain of eight effects, with one distortion, a spring and an
 * echo, from its parameters up to the built bundle in a host. Most tests create an instance, set
 * values from 0 to 1, prepare it and render buffers in place before they read levels, latency or
 * chain values. Latency follows the processing, so it is read after a block has run. In this
 * product the echo's repeats depend on Oversampling, which the start preset turns on, so tests
 * that measure echoes set it themselves.
 */
#include "NorvelFxParameters.h"
#include "NorvelFxProcessor.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "framework/effects/time/MorphDelay.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/AmpFamilyChecks.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using norvelfx::OrvanePlugin;
using Instance = orvane::test::ProductInstance<norvelfx::AudioPluginAudioProcessor>;

namespace
{
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;

float rmsOf (const juce::AudioBuffer<float>& buffer, int from, int to)
{
    return static_cast<float> (rmsOver (buffer, from, to));
}

orvane::MorphDelay& slapEcho (Instance& norvel)
{
    // The index comes from the plug-in's own constant, and the effect there has to be a
    // MorphDelay, because the result of the cast is dereferenced without a check.
    return *dynamic_cast<orvane::MorphDelay*> (norvel.plugin().chain->getEffect (OrvanePlugin::slapEcho));
}
} // namespace

TEST (NorvelFxParameters, HostSeesEightParametersInLayoutOrderWithTheirTexts)
{
    // The defaults are those of the layout; the preset loaded on construction may differ, as it
    // does for Oversampling. Input and Output span 24 dB about 0.5, so 0 reads (0 - 0.5) * 24 =
    // -12.0 dB.
    Instance norvel;
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Bypass", false, false, 0.0f },        { "Oversampling", "Oversampling", true, false, 0.0f },
        { "AutoGain", "AutoGain", true, false, 0.0f },     { "Blend", "Blend", true, true, 1.0f, 0.01f },
        { "Spring", "Spring", true, true, 0.0f, 0.01f },   { "Slap", "Slap", true, true, 0.0f, 0.01f },
        { "Input", "Input", true, true, 0.5f, 0.001f },    { "Output", "Output", true, true, 0.5f, 0.001f },
    };
    // clang-format on
    ASSERT_NO_FATAL_FAILURE (expectParameterList (norvel, rows, 1));
    expectParameterTexts (norvel, {{"Blend", 1.0f, "100%"},
                                   {"Spring", 0.0f, "0%"},
                                   {"Slap", 0.37f, "37%"},
                                   {"Input", 0.5f, "0.0 dB"},
                                   {"Output", 0.0f, "-12.0 dB"}});
}

TEST (NorvelFxPlugin, ConstructionBuildsTheEightEffectsTheEchoOnAndTheOversampledDefault)
{
    Instance norvel;
    auto& p = norvel.plugin();
    ASSERT_NE (p.chain, nullptr);
    ASSERT_NO_FATAL_FAILURE (expectBuiltWithoutFaults (p));
    // The place in this list is the index in the chain: the spring at 3 has its gain at 4, the
    // echo at 5 has its gain at 6, and 0 and 7 are the Input and Output gains.
    const juce::StringArray types{"Gain", "Distortion", "Compressor", "Convolution",
                                  "Gain", "DunskDelay", "Gain",       "Gain"};
    ASSERT_EQ (p.chain->getNumEffects(), types.size());
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ (p.chain->getEffect (i)->effectTree.getProperty ("Type").toString(), types[i]) << i;
    EXPECT_TRUE (dynamic_cast<orvane::MorphConvolution*> (p.chain->getEffect (3))->loadFromBinaryData.load());
    EXPECT_TRUE (slapEcho (norvel).isOn) << "the slap echo runs for the plug-in's life";

    // The sizes are asserted before single entries are read, as an index past the end would not
    // fail in an orderly way.
    ASSERT_EQ (p.switchParameters.size(), 2);
    ASSERT_EQ (p.macroParameters.size(), 5);
    EXPECT_EQ (p.switchParameters[1]->paramID, "Oversampling");
    EXPECT_EQ (p.macroParameters[2]->paramID, "Slap");
    EXPECT_EQ (norvel.processor.getName(), "Norvel FX");
    EXPECT_EQ (norvel.processor.getEditorSize(), (orvane::EditorSize{630, 450}));
    EXPECT_EQ (p.presetManager->currentPresetName.toString(), "Default");
    EXPECT_TRUE (norvel.isOn ("Oversampling")) << "the Default preset oversamples";

    norvel.prepare();
    auto buffer = noiseBlocks (1, 3);
    norvel.run (buffer);
    EXPECT_EQ (p.distortionIndices, (std::vector<int>{1}));
    EXPECT_GT (p.oversamplingLatency, 0);
    // Only the distortion at index 1 is oversampled, so the latency is one stage and not a
    // multiple of it.
    EXPECT_EQ (norvel.processor.getLatencySamples(), p.oversamplingLatency) << "one stage";
    EXPECT_TRUE (dynamic_cast<orvane::MorphDistortionWithOS*> (p.chain->getEffect (1))->oversamplingRequested.load());
    norvel.set ("Oversampling", 0.0f);
    // The latency falls to 0 only once a block has run with the switch off.
    norvel.run (buffer);
    EXPECT_EQ (norvel.processor.getLatencySamples(), 0);
}

TEST (NorvelFxPlugin, MacrosMoveTheChainValuesAsTheDefinitionSays)
{
    Instance norvel;
    // Spring and Slap each move a mix and the gain behind it. The expected numbers have at most
    // two decimals, hence the tolerance of 0.01.
    const MacroRow rows[] = {{"Input", 0.5f, 0, "gain", 2.14f},  {"Output", 0.5f, 7, "gain", 1.23f},
                             {"Spring", 0.5f, 3, "mix", 0.53f},  {"Spring", 0.5f, 4, "gain", 3.71f},
                             {"Slap", 1.0f, 5, "mix", 0.39f},    {"Slap", 1.0f, 6, "gain", 4.36f},
                             {"Slap", 0.0f, 5, "mix", 0.0f},     {"Slap", 1.0f, 5, "repeats", -14.9f},
                             {"Input", 0.0f, 0, "gain", -8.32f}, {"Output", 1.0f, 7, "gain", 12.03f}};
    expectMacroRows (norvel, rows, 1.0e-2f);
}

TEST (NorvelFxPlugin, TheEchoIsADottedThirtySecondAtBothRatesAndRepeatsOnlyWithOversampling)
{
    for (const auto sampleRate : {44100.0, 48000.0})
    {
        Instance norvel;
        norvel.set ("Slap", 1.0f);
        // The rate is handed over in the order a host uses, details first and then prepareToPlay,
        // because this test needs a rate of its own for each round.
        norvel.processor.setRateAndBufferSizeDetails (sampleRate, block);
        norvel.processor.prepareToPlay (sampleRate, block);
        auto buffer = signals::make (2, block);
        juce::MidiBuffer midi;
        // A few blocks run before the delay is read, so that it has been worked out for this rate.
        for (int i = 0; i < 8; ++i)
        {
            buffer.clear();
            norvel.processor.processBlock (buffer, midi);
        }
        // The time stays and the sample count changes: 0.09375 s is 4134.375 samples at 44.1 kHz,
        // rounded to 4134, and exactly 4500 at 48 kHz. A count kept from another rate would fail
        // here.
        EXPECT_EQ (slapEcho (norvel).delaySamples, static_cast<int> (std::lround (0.09375 * sampleRate))) << sampleRate;
    }

    // Spring 0 leaves the echo as the only thing that rings after an impulse.
    const auto echoes = [] (float oversampling)
    {
        Instance norvel;
        for (const auto& [id, v] : {std::pair{"Spring", 0.0f}, {"Slap", 1.0f}, {"Oversampling", oversampling}})
            norvel.set (id, v);
        norvel.prepare();
        norvel.runSilence (0.3);
        auto buffer = signals::make (2, static_cast<int> (0.5 * rate));
        signals::impulse (buffer, 0, 0.5f);
        norvel.run (buffer);
        const auto at = [] (double seconds) { return static_cast<int> (seconds * rate); };
        // The repeats are due at 0.09375 s and 0.1875 s. Both windows reach well past these times,
        // which leaves room for the latency that Oversampling adds in one of the two runs.
        return std::pair{rmsOf (buffer, at (0.08), at (0.12)), rmsOf (buffer, at (0.17), at (0.22))};
    };
    const auto single = echoes (0.0f);
    const auto repeating = echoes (1.0f);
    EXPECT_GT (single.first, 1.0e-4f) << "the first echo sounds either way";
    // The second window without Oversampling gives the level of what remains there anyway; the
    // constant keeps a lower limit if that is 0.
    EXPECT_GT (repeating.second, 5.0f * single.second + 1.0e-6f) << "a second echo only with Oversampling";
}

TEST (NorvelFxPlugin, BypassAndZeroBlendGiveTheInputDelayedByTheReportedLatency)
{
    struct Case
    {
        float oversampling, bypass, blend;
    };
    // The columns are oversampling, bypass and blend: bypass without and with latency, then an
    // active chain with the wet signal blended out. Slap at 0.6 gives a leaking echo something to
    // show.
    const Case cases[] = {{0, 1, 1}, {1, 1, 1}, {1, 0, 0}};
    for (const auto& c : cases)
    {
        Instance norvel;
        for (const auto& [id, v] :
             {std::pair{"Oversampling", c.oversampling}, {"Bypass", c.bypass}, {"Blend", c.blend}, {"Slap", 0.6f}})
            norvel.set (id, v);
        norvel.prepare();
        const auto input = noiseBlocks (12, 31, 0.8f);
        auto output = input;
        norvel.run (output);
        const auto latency = norvel.processor.getLatencySamples();
        EXPECT_EQ (latency, c.oversampling > 0 ? norvel.plugin().oversamplingLatency : 0);
        // The input is shifted by the latency the host is told, so a wrong report fails just as a
        // changed signal does.
        const auto result = compareDelayed (input, output, latency);
        EXPECT_TRUE (result.within (1.0e-6f)) << "oversampling " << c.oversampling << ": error " << result.maxError;
    }
}

TEST (NorvelFxPresets, EveryFactoryPresetLoadsItsDocument)
{
    Instance norvel;
    auto& manager = *norvel.plugin().presetManager;
    ASSERT_EQ (norvelfx::factoryPresetNames().size(), 18);
    // The instance is prepared once, before the loop, so the presets are loaded one after another
    // into a running plug-in.
    norvel.prepare();
    norvel.set ("Bypass", 1.0f);
    for (const auto& name : norvelfx::factoryPresetNames())
    {
        ASSERT_TRUE (manager.loadPreset (name)) << name;
        EXPECT_EQ (manager.currentPresetName.toString(), name);
        // New noise for each preset keeps the output of one from becoming the input of the next.
        auto buffer = noiseBlocks (2, 5, 0.3f);
        norvel.run (buffer);
        EXPECT_TRUE (signals::allFinite (buffer)) << name;
    }
}

TEST (NorvelFxProcessor, StateRoundTripsAndProcessingAllocatesNothing)
{
    Instance norvel;
    for (const auto& [id, v] : {std::pair{"Bypass", 1.0f}, {"Oversampling", 0.0f}, {"Spring", 0.4f}, {"Slap", 0.6f}})
        norvel.set (id, v);
    const auto restored = expectStateRoundTrip (norvel, allParameterIds (norvel.processor));
    ASSERT_NE (restored, nullptr);
    expectDamagedStatesChangeNothing (*restored, "Slap");

    // The state test left Bypass on; it goes off so that the measured blocks run through the
    // active chain.
    norvel.set ("Bypass", 0.0f);
    norvel.prepare (256);
    norvel.runSilence (0.5);
    auto buffer = noiseBlocks (1, 8, 0.7f);
    // Bypass is the last change, for otherwise the ones after it would be measured without the
    // effects at work.
    const ParameterChange changes[] = {{"Oversampling", 1.0f}, {"Spring", 0.0f}, {"Slap", 0.0f}, {"Bypass", 1.0f}};
    expectChangesProcessWithoutAllocating (norvel, buffer, changes, 12);
}

TEST (NorvelFxBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    // The layout default of Oversampling is off, so finding it on shows that the bundle loaded its
    // start preset by itself. Only Slap is set from outside.
    const auto output = expectBundleRendersInHost ("Norvel FX", "Slap=0.5", {"Oversampling = On"});
    EXPECT_FALSE (output.contains ("latency: 0")) << "the Default preset oversamples";
}

TEST (NorvelFxProcessor, EveryAudioShapeIsHandled)
{
    Instance instance;
    // Two inputs into one output is the one combination expected to be refused.
    expectEveryAudioShapeIsHandled (instance.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = true, .stereoToMono = false });
}

TEST (NorvelFxProcessor, AStateSavedUnderTheOlderParametersRootRestores)
{
    Instance source;
    source.set ("Spring", 0.6f);
    source.set ("Slap", 0.3f);
    // One and a half times the default of 630 x 450, stored without an editor, so that a size lost
    // on the way would show.
    source.plugin().storeEditorSize (945, 675);
    expectParametersRootedStateRestores (source, allParameterIds (source.processor));
}

TEST (NorvelFxResponses, AreBuiltByPrepareSoTheFirstBlockIsConvolvedInRealTimeAndOffline)
{
    // A new instance's responses (its spring) are decoded and built before its first block,
    // and an offline render is the same on every run.
    const orvane::test::ConvolvingProduct product{
        [] { return std::make_unique<norvelfx::AudioPluginAudioProcessor>(); },
        [] (juce::AudioProcessor& processor)
        {
            // The factory above creates this type, which makes the cast valid. The spring is the
            // only convolution of this chain, hence the count of 1.
            auto& plugin = static_cast<norvelfx::AudioPluginAudioProcessor&> (processor).getPlugin();
            return orvane::test::chainResponseEngines (plugin.chain.get(), {norvelfx::OrvanePlugin::springReverb});
        },
        1};
    // A failed check returns its reason as text, which the comparison with an empty string then
    // prints.
    EXPECT_EQ (orvane::test::checkResponsesReadyBeforeAudio (product), juce::String());
}

TEST (NorvelFxPlugin, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    expectParameterChangesNeverStallTheAudio<Instance>();
}
