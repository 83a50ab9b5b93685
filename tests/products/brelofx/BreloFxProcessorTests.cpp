/*
 * Drives the Brelo FX processor without its editor and checks the parameter texts, the chain
 * behind the macros, the rendered sound, latency, presets and saved state. The usual path is to
 * build an Instance, set values, prepare it, then run a buffer that is processed in place and
 * measure the result. No instance outlives its test, so the tests do not depend on their order.
 * Where a result depends on the reverb's response, the test first waits for it after prepare.
 * Chain effects are addressed by position, so a changed effect order breaks several tests at once.
 */
#include "BreloFxParameters.h"
#include "BreloFxProcessor.h"
#include "BreloFxTestSupport.h"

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
using brelofx::OrvanePlugin;
using brelofx::test::Instance;

namespace
{
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;

/** A steady 200 Hz tone (below the presence lift) through an instance with the reverb and the
    tremolo at rest; the output level over the last half second in dB. */
double steadyToneLevelDb (float input, float output)
{
    Instance brelo;
    // Only the first entry spells out std::pair; it fixes the element type of the list, and the
    // plain braces after it convert to that type.
    for (const auto& [id, v] : {std::pair{"Reverb", 0.0f}, {"Intensity", 0.0f}, {"Input", input}, {"Output", output}})
        brelo.set (id, v);
    brelo.prepare();
    // One second of audio, since the buffer length equals the sample rate.
    auto buffer = signals::make (2, static_cast<int> (rate));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, 0.1f * std::sin (juce::MathConstants<float>::twoPi * 200.0f * i / float (rate)));
    brelo.run (buffer);
    // Leaving out the first half keeps the start of the render out of the level. An unchanged tone
    // of amplitude 0.1 has an RMS of about 0.0707, which is about -23 dB.
    return juce::Decibels::gainToDecibels (rmsOver (buffer, buffer.getNumSamples() / 2, buffer.getNumSamples()));
}
} // namespace

// The texts pin rounding as well as range. Speed at 0.26 is 60 + 0.26 * 340 = 148.4 and shows 148
// ms, Output at 0.666 is -12 + 15.98 and shows 4.0 dB, but Reverb at 0.38 is 3.8 on its scale of
// ten and must show 3, so it is cut off and not rounded.
TEST (BreloFxParameters, HostSeesNineParametersInLayoutOrderWithTheirTexts)
{
    Instance brelo;
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Effect", false, false, 0.0f },            { "Oversampling", "Oversampling", true, false, 0.0f },
        { "AutoGain", "AutoGain", true, false, 0.0f },         { "Blend", "Blend", true, true, 1.0f, 0.01f },
        { "Reverb", "Reverb", true, true, 1.0f, 0.01f },       { "Input", "Input", true, true, 0.5f, 0.001f },
        { "Output", "Output", true, true, 0.5f, 0.001f },      { "Speed", "Speed", true, true, 0.5f, 0.001f },
        { "Intensity", "Intensity", true, true, 0.5f, 0.001f },
    };
    // clang-format on
    ASSERT_NO_FATAL_FAILURE (expectParameterList (brelo, rows, 1));
    EXPECT_EQ (brelo.processor.getBypassParameter(), &brelo.parameter ("Bypass"));

    // clang-format off
    expectParameterTexts (brelo, {
        { "Blend", 1.0f, "100%" },      { "Blend", 0.55f, "55%" },       { "Reverb", 1.0f, "10" },
        { "Reverb", 0.38f, "3" },       { "Intensity", 0.5f, "5" },      { "Input", 0.5f, "0.0 dB" },
        { "Output", 0.666f, "4.0 dB" }, { "Input", 0.0f, "-12.0 dB" },   { "Speed", 0.5f, "230 ms" },
        { "Speed", 1.0f, "400 ms" },    { "Speed", 0.26f, "148 ms" },    { "Bypass", 1.0f, "Effect Off" },
        { "Bypass", 0.0f, "Effect On" },
    });
    // clang-format on
}

TEST (BreloFxPlugin, ConstructionBuildsTheSixEffectsTheBindingsAndTheDefaultPreset)
{
    Instance brelo;
    auto& p = brelo.plugin();
    // Fatal, because everything below reads through this pointer.
    ASSERT_NE (p.chain, nullptr);
    ASSERT_NO_FATAL_FAILURE (expectBuiltWithoutFaults (p));

    // The order is part of the contract: the macro rows and the shortened chain in later tests use
    // these positions, with the input gain at 0, the reverb at 2, the tremolo at 3 and the output
    // gain at 5.
    const juce::StringArray types{"Gain", "Eq", "Convolution", "Tremolo", "Gain", "Gain"};
    ASSERT_EQ (p.chain->getNumEffects(), types.size());
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ (p.chain->getEffect (i)->effectTree.getProperty ("Type").toString(), types[i]) << i;
    EXPECT_TRUE (brelofx::test::reverbOf (brelo)->loadFromBinaryData.load());
    brelo.prepare();
    // The switch state is read after a short run, so that the effects have been through processing
    // once before isOn is checked.
    brelo.runSilence (0.02);
    for (int i = 0; i < types.size(); ++i)
        EXPECT_TRUE (p.chain->getEffect (i)->isOn) << "every effect names the always-on switch: " << i;

    const juce::StringArray switches{"Bypass", "Oversampling", "AutoGain"};
    const juce::StringArray macros{"Blend", "Reverb", "Input", "Output", "Speed", "Intensity"};
    ASSERT_NO_FATAL_FAILURE (expectSwitchesAndMacros (p, switches, macros));

    EXPECT_TRUE (p.chain->effectSwitches.isEmpty()) << "no microphone switch";
    EXPECT_NE (p.autoGain, nullptr);
    EXPECT_EQ (p.presetManager->currentPresetName.toString(), "Default");
    EXPECT_FALSE (p.presetManager->dirty.load());
    EXPECT_EQ (p.settings->getPresetFolder().getFileName(), "Brelo FX");
    EXPECT_EQ (brelo.processor.getName(), "Brelo FX");
    // The tail is the response's length in frames over its own 44.1 kHz rate, about 4.298 s. It is
    // a time, so it does not depend on the rate the processor is prepared at.
    EXPECT_NEAR (brelo.processor.getTailLengthSeconds(), 189541.0 / 44100.0, 1.0e-9);
    EXPECT_EQ (brelo.processor.getEditorSize(), (orvane::EditorSize{630, 450}));
    for (const auto& [id, v] : {std::pair{"Blend", 1.0f},
                                {"Reverb", 1.0f},
                                {"AutoGain", 0.0f},
                                {"Input", 0.5f},
                                {"Output", 0.5f},
                                {"Speed", 0.5f},
                                {"Intensity", 0.5f},
                                {"Oversampling", 0.0f}})
        EXPECT_FLOAT_EQ (brelo.value (id), v) << id;
}

TEST (BreloFxPlugin, MacrosMoveTheChainValuesAsTheDefinitionSays)
{
    // Each row sets a macro and reads one property of the effect at the given position. The ends
    // and the middle are pinned because the chain's ranges differ from the texts: Input runs from
    // -11 to 12, so 0.5 gives 0.5 dB although the host reads 0.0 dB, and Speed runs from 66 to
    // 399, so 0.5 gives 232.5 and not 230. Reverb is not a straight line, as its mix is 0.65 at
    // 0.5, and it also drives the gain at position 4.
    Instance brelo;
    // clang-format off
    const MacroRow rows[] = {
        { "Input", 0.5f, 0, "gain", 0.5f },          { "Input", 0.0f, 0, "gain", -11.0f },
        { "Input", 1.0f, 0, "gain", 12.0f },         { "Output", 0.5f, 5, "gain", 0.0f },
        { "Output", 0.0f, 5, "gain", -12.0f },       { "Output", 1.0f, 5, "gain", 12.0f },
        { "Reverb", 0.5f, 2, "mix", 0.65f },         { "Reverb", 0.5f, 4, "gain", 2.79f },
        { "Reverb", 1.0f, 2, "mix", 1.0f },          { "Reverb", 1.0f, 4, "gain", 6.08f },
        { "Reverb", 0.0f, 2, "mix", 0.0f },          { "Reverb", 0.0f, 4, "gain", 0.0f },
        { "Speed", 0.5f, 3, "time", 232.5f },        { "Speed", 0.0f, 3, "time", 66.0f },
        { "Speed", 1.0f, 3, "time", 399.0f },        { "Intensity", 0.5f, 3, "amount", 0.345f },
        { "Intensity", 0.0f, 3, "amount", 0.0f },    { "Intensity", 1.0f, 3, "amount", 0.69f },
        // The presence lift is fixed; its bands' bypass comes from the attributes, not the morphs.
        { "Blend", 0.3f, 1, "gain4", 1.2f },         { "Blend", 0.3f, 1, "frequency5", 3720.0f },
        { "Blend", 0.3f, 1, "bypass1", 1.0f },       { "Blend", 0.3f, 1, "bypass4", 0.0f },
        { "Blend", 0.3f, 1, "bypass6", 1.0f },       { "Blend", 0.3f, 1, "gain5", 3.8f },
    };
    // clang-format on
    expectMacroRows (brelo, rows, 1.0e-3f);
}

TEST (BreloFxPlugin, InputAndOutputMoveASteadyToneByTheirMorphedGains)
{
    // Later levels are compared with this one, so whatever the chain adds equally to every render
    // cancels out.
    const auto centre = steadyToneLevelDb (0.5f, 0.5f);
    struct Case
    {
        float input, output;
        double expectedDb; ///< relative to Input and Output at 0.5 (+0.5 dB and 0 dB in the chain)
    };
    // The expected steps follow from the chain's gains: Input goes from 0.5 to 12 dB (+11.5) or to
    // -11 dB (-11.5), and Output from 0 to plus or minus 12 dB.
    const Case cases[] = {{1.0f, 0.5f, 11.5}, {0.0f, 0.5f, -11.5}, {0.5f, 1.0f, 12.0}, {0.5f, 0.0f, -12.0}};
    for (const auto& c : cases)
        EXPECT_NEAR (steadyToneLevelDb (c.input, c.output) - centre, c.expectedDb, 0.05)
            << "Input " << c.input << " Output " << c.output;
    // At 200 Hz the presence lift adds next to nothing: the tone leaves 0.5 dB above where it came in.
    EXPECT_NEAR (centre - juce::Decibels::gainToDecibels (0.1 / std::sqrt (2.0)), 0.5, 0.25);
}

TEST (BreloFxPlugin, TheTremoloPeriodSpansSixtySixToThreeHundredNinetyNineMilliseconds)
{
    // A steady level through the tremolo alone (reverb at rest): the level's upward crossings of
    // its mean come one period apart.
    const auto periodMs = [] (float speed)
    {
        Instance brelo;
        // Full Intensity gives the deepest swing, which makes the crossings clear even though the
        // input is constant.
        for (const auto& [id, v] : {std::pair{"Reverb", 0.0f}, {"Intensity", 1.0f}, {"Speed", speed}})
            brelo.set (id, v);
        brelo.prepare();
        // The measured part, from 0.2 s to 2.5 s, must hold several periods at the slowest speed:
        // 2.3 s over 399 ms is more than five.
        auto buffer = signals::make (2, static_cast<int> (2.5 * rate));
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, buffer.getNumSamples());
        brelo.run (buffer);
        const auto* x = buffer.getReadPointer (0);
        // The first 0.2 s are left out of both the mean and the search, so the start of the render
        // cannot add a false crossing.
        const auto from = static_cast<int> (0.2 * rate);
        double mean = 0.0;
        for (int i = from; i < buffer.getNumSamples(); ++i)
            mean += x[i];
        // The mean need not be exact, although the window may end inside a period: crossings of
        // any fixed level within the swing lie one period apart.
        mean /= buffer.getNumSamples() - from;
        std::vector<int> crossings;
        // Starts one sample late because each step looks back at x[i - 1]. The strict test below
        // the mean and the inclusive one above it count a sample that lands exactly on the mean
        // once.
        for (int i = from + 1; i < buffer.getNumSamples(); ++i)
            if (x[i - 1] < mean && x[i] >= mean)
                crossings.push_back (i);
        // Too few crossings give 0, which fails both expectations below; the early return also
        // keeps the division by size() - 1 away from zero.
        if (crossings.size() < 3)
            return 0.0;
        // Averaging over the whole span spreads the one-sample error of the end points. Five
        // crossings enclose four periods, so a span of 1596 ms gives 399 ms.
        return 1000.0 * (crossings.back() - crossings.front()) / (crossings.size() - 1) / rate;
    };
    EXPECT_NEAR (periodMs (0.0f), 66.0, 1.0);
    EXPECT_NEAR (periodMs (1.0f), 399.0, 2.0);
}

TEST (BreloFxPlugin, BypassAndZeroBlendGiveTheInputWithNoLatencyWhateverOversampling)
{
    struct Case
    {
        float oversampling, bypass, blend;
    };
    // Bypass and zero Blend are each tried with oversampling off and on, since oversampling is
    // what could bring in a delay.
    const Case cases[] = {{0, 1, 1}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}};
    for (const auto& c : cases)
    {
        Instance brelo;
        const orvane::MeterReading meters (brelo.plugin()); // as while the editor is open
        // Input at 0.9 puts about 9.7 dB of gain into the chain (-11 + 0.9 * 23), so processed
        // sound leaking into the output would show as a large error.
        for (const auto& [id, v] :
             {std::pair{"Oversampling", c.oversampling}, {"Bypass", c.bypass}, {"Blend", c.blend}, {"Input", 0.9f}})
            brelo.set (id, v);
        brelo.prepare();
        const auto input = noiseBlocks (12, 31, 0.8f);
        // The processor overwrites its buffer, so the untouched input is kept for the comparison.
        auto output = input;
        brelo.run (output);
        // Checks both the latency reported to the host and the one the plugin computes, as either
        // could go wrong alone.
        EXPECT_EQ (brelo.processor.getLatencySamples(), 0);
        EXPECT_EQ (brelo.plugin().computeLatencySamples(), 0);
        const auto result = compareDelayed (input, output, 0);
        EXPECT_TRUE (result.within (1.0e-6f))
            << "oversampling " << c.oversampling << " bypass " << c.bypass << ": error " << result.maxError;
        EXPECT_GT (brelo.plugin().inputMeter.left.load(), 0.1f) << "the chain still runs and the meters move";
    }
}

TEST (BreloFxPlugin, TheEmbeddedReverbLoadsAndRingsOnAfterTheInputStops)
{
    Instance brelo;
    // With the tremolo at rest, the level of the tail depends on the reverb and not on where the
    // measurement falls in a tremolo period.
    brelo.set ("Intensity", 0.0f);
    brelo.prepare();
    // Without the response there would be no tail to measure, so a timeout ends the test here.
    ASSERT_TRUE (brelofx::test::waitForImpulseResponse (brelo));
    EXPECT_TRUE (brelofx::test::reverbOf (brelo)->getLoadFault().isEmpty());
    const auto tailAfterImpulse = [&brelo]
    {
        auto buffer = signals::make (2, static_cast<int> (1.2 * rate));
        signals::impulse (buffer, 0, 0.5f);
        brelo.run (buffer);
        // The impulse sits at sample 0, so half a second later the direct sound has passed and
        // what is left is the tail.
        return rmsOver (buffer, static_cast<int> (0.5 * rate), buffer.getNumSamples());
    };
    const auto wet = tailAfterImpulse();
    brelo.set ("Reverb", 0.0f);
    // Separates the two measurements, so that the second impulse does not coincide with the change
    // of Reverb.
    brelo.runSilence (1.5);
    const auto dry = tailAfterImpulse();
    // The tail must be more than 40 dB above the dry case. The small constant makes the test fail
    // when both are silent, where 0 > 100 * 0 alone would say nothing about a tail.
    EXPECT_GT (wet, 100.0 * dry + 1.0e-6) << "dry " << dry << " wet " << wet;
}

TEST (BreloFxPlugin, AutoGainMirrorsOutputAgainstInputOnlyWhileOn)
{
    Instance brelo;
    brelo.set ("Input", 0.7f);
    EXPECT_NEAR (brelo.value ("Output"), 0.5f, 1.0e-6f) << "AutoGain off: Output stays";
    brelo.set ("AutoGain", 1.0f);
    brelo.set ("Input", 0.4f);
    // The mirror is absolute, Output = 1 - Input. Carrying over the move of Input from 0.7 to 0.4
    // would have put Output at 0.8 instead of 0.6.
    EXPECT_NEAR (brelo.value ("Output"), 0.6f, 1.0e-3f);
    brelo.set ("Output", 0.45f);
    EXPECT_NEAR (brelo.value ("Input"), 0.55f, 1.0e-3f);
}

TEST (BreloFxPresets, EveryDocumentedFactoryPresetLoadsAndTheMissingOneChangesNothing)
{
    Instance brelo;
    auto& manager = *brelo.plugin().presetManager;
    const auto& names = brelofx::factoryPresetNames();
    ASSERT_EQ (names.size(), 20);
    brelo.prepare();
    for (const auto& name : names)
    {
        // This name is in the list but has no document, so 19 of the 20 names are loaded here and
        // this one is tested below.
        if (name == "Keys Tremolo(1)")
            continue;
        ASSERT_TRUE (manager.loadPreset (name)) << name;
        EXPECT_EQ (manager.currentPresetName.toString(), name);
        auto buffer = noiseBlocks (4, 5, 0.3f);
        brelo.run (buffer);
        EXPECT_TRUE (signals::allFinite (buffer)) << name;
    }

    // The listed name without a document: the load fails and the state keeps what it had.
    ASSERT_TRUE (manager.loadPreset ("Vintage"));
    // An edit on top of the loaded preset gives the state a value that a half-finished load could
    // overwrite.
    brelo.set ("Speed", 0.77f);
    // The whole state is compared as text, which also catches changes outside the parameters.
    const auto before = brelo.plugin().state->copyState().toXmlString();
    EXPECT_FALSE (manager.loadPreset ("Keys Tremolo(1)"));
    EXPECT_EQ (manager.currentPresetName.toString(), "Vintage");
    EXPECT_FLOAT_EQ (brelo.value ("Speed"), 0.77f);
    EXPECT_EQ (brelo.plugin().state->copyState().toXmlString(), before);
}

TEST (BreloFxProcessor, StateRoundTripsEveryValueAndRejectsDamagedBlobs)
{
    Instance brelo;
    // Each value differs from its default, so one that is not restored shows. AutoGain is switched
    // on before Input and Output are set, so these two must add up to 1 (0.3 and 0.7); otherwise
    // setting Output would move Input away from its listed value.
    const std::pair<const char*, float> values[] = {
        {"Bypass", 1.0f}, {"Oversampling", 1.0f}, {"AutoGain", 1.0f}, {"Blend", 0.42f},    {"Reverb", 0.3f},
        {"Input", 0.3f},  {"Output", 0.7f},       {"Speed", 0.2f},    {"Intensity", 0.8f},
    };
    for (const auto& [id, v] : values)
        brelo.set (id, v);
    // One and a half times the default size of 630 by 450, so the stored size can be told from the
    // default.
    brelo.processor.setEditorSize (945, 675);
    const auto restored = expectStateRoundTrip (brelo, allParameterIds (brelo.processor));
    ASSERT_NE (restored, nullptr);
    expectDamagedStatesChangeNothing (*restored, "Speed");
}

TEST (BreloFxProcessor, ProcessingAllocatesNothingAndOversizedBlocksRunInPieces)
{
    Instance brelo;
    brelo.prepare (256);
    // The response is awaited first so that decoding and handing it over stay out of the stretch
    // in which allocations count.
    ASSERT_TRUE (brelofx::test::waitForImpulseResponse (brelo));
    auto buffer = noiseBlocks (1, 8, 0.7f);
    juce::MidiBuffer midi;
    // Reverb goes to zero and back, so the convolution is covered both at rest and when it comes
    // into use again.
    const std::pair<const char*, float> changes[] = {
        {"Reverb", 0.0f}, {"Reverb", 0.6f}, {"Speed", 0.9f}, {"Oversampling", 1.0f}, {"Bypass", 1.0f}};
    expectChangesProcessWithoutAllocating (brelo, buffer, changes, 16);
    // Far longer than the 256 samples prepared for: pieces of that size would be eleven full ones
    // (2816 samples) and a last one of 184.
    auto large = signals::make (2, 3000);
    signals::noise (large, 3, 0.5f);
    brelo.processor.processBlock (large, midi);
    EXPECT_TRUE (signals::allFinite (large));
}

TEST (BreloFxPlugin, AChainWithoutTheReverbAndTheLaterEffectsSkipsThem)
{
    Instance brelo;
    auto& p = brelo.plugin();
    // Removes four effects from position 2, the reverb, the tremolo and both later gains, which
    // leaves the input gain and the equaliser.
    p.chain->effects.removeRange (2, 4);
    // The parameters were bound when the full chain was built, so they are connected again to the
    // shortened one before any audio runs.
    p.connectParameters();
    brelo.prepare();
    auto buffer = noiseBlocks (4, 21, 0.5f);
    brelo.run (buffer);
    EXPECT_TRUE (signals::allFinite (buffer));
    EXPECT_GT (signals::rms (buffer, 0), 1.0e-3f) << "the effects that are there still run";
}

TEST (BreloFxBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    // Reverb at 0.5 reads 5 on its scale of ten, while Speed is not set and must show its default
    // of 0.5 as 230 ms.
    const auto output = expectBundleRendersInHost ("Brelo FX", "Reverb=0.5", {"Speed = 230 ms", "Reverb = 5"});
    EXPECT_TRUE (output.contains ("latency: 0")) << output;
}

TEST (BreloFxProcessor, EveryAudioShapeIsHandled)
{
    Instance instance;
    // Mono to mono, stereo to stereo and mono to stereo are expected to work; stereo to mono is
    // the one shape marked as not supported.
    expectEveryAudioShapeIsHandled (instance.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = true, .stereoToMono = false });
}

TEST (BreloFxProcessor, AStateSavedUnderTheOlderParametersRootRestores)
{
    Instance source;
    // Both values lie away from their defaults (0.5 and 1.0), so a restore that does nothing
    // cannot pass for one that works.
    source.set ("Speed", 0.8f);
    source.set ("Reverb", 0.2f);
    source.plugin().storeEditorSize (945, 675);
    expectParametersRootedStateRestores (source, allParameterIds (source.processor));
}

TEST (BreloFxResponses, AreBuiltByPrepareSoTheFirstBlockIsConvolvedInRealTimeAndOffline)
{
    // A new instance's responses (its reverb) are decoded and built before its first block,
    // and an offline render is the same on every run.
    const orvane::test::ConvolvingProduct product{
        [] { return std::make_unique<brelofx::AudioPluginAudioProcessor>(); },
        [] (juce::AudioProcessor& processor)
        {
            // The cast holds because the factory above makes exactly this type.
            auto& plugin = static_cast<brelofx::AudioPluginAudioProcessor&> (processor).getPlugin();
            return orvane::test::chainResponseEngines (plugin.chain.get(), {brelofx::OrvanePlugin::reverb});
        },
        1};
    EXPECT_EQ (orvane::test::checkResponsesReadyBeforeAudio (product), juce::String());
}

TEST (BreloFxBundle, RendersTheSameEveryRunInTheHost)
{
    // The host renders offline, so every block waits for the responses it needs.
    EXPECT_EQ (orvane::test::checkHostRendersAreTheSameEveryRun(), juce::String());
}

TEST (BreloFxPlugin, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    // Only the instance type is passed; the shared check chooses the moves and the preset loads
    // itself.
    expectParameterChangesNeverStallTheAudio<Instance>();
}
