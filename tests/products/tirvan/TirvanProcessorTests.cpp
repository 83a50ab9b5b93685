/*
 * Drives the processor as a host would and compares what comes out with what went in. Tests set
 * parameters on an instance, prepare it, run sine or noise blocks through it and read levels,
 * latency, meters or the active oversampling factor. Helpers supply mid-only and side-only tones,
 * a settled level and one band with a known gain, so that a result in dB can be foretold. Order
 * matters: the effects exist only after prepare(), and an oversampling switch in playback waits
 * for a block that gets the chain. Parameter texts, saved state, allocation and the log file are
 * covered too.
 */
#include "TirvanLogFile.h"
#include "TirvanParameters.h"
#include "TirvanProcessor.h"

#include "framework/effects/filters/MorphEQ.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<tirvan::AudioPluginAudioProcessor>;
constexpr double rate = Instance::rate;
constexpr int block = Instance::block;

/** A sine on both sides: in phase (mid only) or in opposite phase (side only). */
juce::AudioBuffer<float> sineBlocks (int blocks, double frequency, bool sideOnly, float amplitude = 0.25f)
{
    auto buffer = signals::make (2, blocks * block);
    signals::sine (buffer, frequency, rate, amplitude);
    // Negating the right channel makes left + right cancel, so the mid part is zero and the tone
    // lies in the side alone.
    if (sideOnly)
        buffer.applyGain (1, 0, buffer.getNumSamples(), -1.0f);
    return buffer;
}

/** The RMS level in dB of channel 0 over the last quarter of the buffer. */
float settledLevelDb (const juce::AudioBuffer<float>& buffer)
{
    // Leaves out the first three quarters, where filters and gains may still be moving: of 24
    // blocks only the last 6 are measured.
    const auto length = buffer.getNumSamples() / 4;
    return levelDb (buffer, 0, buffer.getNumSamples() - length, length);
}

/** Every band and drive switch off but the mid band, the mid band at full gain. */
void midBandAtFullGain (Instance& tirvan)
{
    for (const auto* id : {"low", "high", "lowDriveOn", "midDriveOn", "highDriveOn"})
        tirvan.set (id, 0.0f);
    tirvan.set ("mid", 1.0f);
    tirvan.set ("midGain", 1.0f);
    tirvan.set ("midFreq", 0.5f);
    // Sends mid and side alike through the chain. A test that needs another blend has to set it
    // after calling this.
    tirvan.set ("MidSide", 0.5f);
}
} // namespace

TEST (TirvanParameters, HostSeesNineteenParametersInLayoutOrderWithTheirNamesFlagsAndSteps)
{
    Instance tirvan;
    // clang-format off
    const ParameterRow rows[] = {
        { "Bypass", "Bypass", false, false, 0.0f },                  { "Oversampling", "Oversampling", false, false, 0.0f },
        { "low", "Low", true, false, 1.0f },                         { "mid", "Mid", true, false, 1.0f },
        { "high", "High", true, false, 1.0f },
        { "lowGain", "Low Gain", true, false, 0.5f, 1.0e-11f },      { "midGain", "Mid Gain", true, false, 0.5f, 1.0e-11f },
        { "highGain", "High Gain", true, false, 0.5f, 1.0e-11f },    { "lowFreq", "Low Frequency", true, false, 0.5f, 1.0e-11f },
        { "midFreq", "Mid Frequency", true, false, 0.5f, 1.0e-11f }, { "highFreq", "High Frequency", true, false, 0.5f, 1.0e-11f },
        { "lowDrive", "Low Drive Amount", true, false, 0.5f, 1.0e-11f }, { "midDrive", "Mid Drive Amount", true, false, 0.5f, 1.0e-11f },
        { "highDrive", "High Drive Amount", true, false, 0.5f, 1.0e-11f },
        { "lowDriveOn", "Low Drive On", true, false, 0.0f },         { "midDriveOn", "Mid Drive On", true, false, 0.0f },
        { "highDriveOn", "High Drive On", true, false, 0.0f },
        { "MidSide", "MS Blend", true, false, 0.5f, 1.0e-11f },      { "OutGain", "Out", true, false, 0.5f, 1.0e-13f },
    };
    // clang-format on
    ASSERT_NO_FATAL_FAILURE (expectParameterList (tirvan, rows, 0));
    EXPECT_EQ (tirvan.processor.getName(), "Tirvan");
    // The address is compared, so the host has to be given the listed parameter itself and not a
    // second one with the same id.
    EXPECT_EQ (tirvan.processor.getBypassParameter(), &tirvan.parameter ("Bypass"));
    EXPECT_EQ (tirvan.processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (tirvan.processor.getNumPrograms(), 1);
    EXPECT_EQ (tirvan.processor.getProgramName (0), "Default Tirvan");

    // A cast to a reference throws when the type does not match, which ends the test here. The
    // range of 48 dB around 0 makes the default position 0.5 stand for 0 dB.
    auto& out = dynamic_cast<juce::AudioParameterFloat&> (tirvan.parameter ("OutGain"));
    EXPECT_FLOAT_EQ (out.range.start, -24.0f);
    EXPECT_FLOAT_EQ (out.range.end, 24.0f);
}

TEST (TirvanParameters, PercentTextsCutTheFractionAndTheOutputShowsOneDecimalOfDecibels)
{
    Instance tirvan;
    // 0.2078 is 20.78 percent and shows as 20, not 21; rounding to the nearest would also turn the
    // 0.999 below into 100%.
    expectParameterTexts (tirvan, {{"lowGain", 0.5f, "50%"}, {"lowFreq", 0.2078f, "20%"}, {"MidSide", 1.0f, "100%"},
                                   {"highDrive", 0.0f, "0%"}, {"OutGain", 0.5f, "0.0 dB"}, {"OutGain", 0.0f, "-24.0 dB"},
                                   {"OutGain", 1.0f, "24.0 dB"}, {"low", 1.0f, "On"}, {"Bypass", 0.0f, "Off"}});
    EXPECT_EQ (tirvan::Parameters::percentText (0.999f), "99%");
    EXPECT_EQ (tirvan::Parameters::decibelText (3.14f), "3.1 dB");
}

TEST (TirvanPlugin, ConstructionBindsTheListsLoadsDefaultTirvanAndBuildsTheSixEffectsAtPrepare)
{
    Instance tirvan;
    auto& p = tirvan.plugin();
    EXPECT_TRUE (p.setupFaults.isEmpty()) << p.setupFaults.joinIntoString ("\n");
    ASSERT_NE (p.chain, nullptr);
    EXPECT_EQ (p.chain->getNumEffects(), 0) << "the effects are built when the processor is prepared";
    // The definition is already loaded at construction as a tree with six children, while the
    // effect objects are made from it only in prepare().
    EXPECT_EQ (p.chain->effectsTree.getNumChildren(), 6);

    // The definition refers to switches by their place in this list, counted from 1, so a changed
    // order would connect an effect to the wrong parameter.
    const juce::StringArray switches{"mid", "high", "low", "midDriveOn", "highDriveOn", "lowDriveOn"};
    const juce::StringArray macros{"lowFreq",   "midFreq", "highFreq", "lowDrive", "midDrive",
                                   "highDrive", "lowGain", "midGain",  "highGain"};
    ASSERT_EQ (p.switchParameters.size(), switches.size());
    ASSERT_EQ (p.macroParameters.size(), macros.size());
    for (int i = 0; i < switches.size(); ++i)
        EXPECT_EQ (p.switchParameters[i]->paramID, switches[i]);
    for (int i = 0; i < macros.size(); ++i)
        EXPECT_EQ (p.macroParameters[i]->paramID, macros[i]);

    // The factory table holds the product's sixteen types, "SallenKey" among them.
    ASSERT_EQ (p.chain->factories.size(), 16u);
    for (const auto& type : tirvan::OrvanePlugin::factoryTypes())
        EXPECT_EQ (p.chain->factories.count (type), 1u) << type.toString();
    EXPECT_EQ (p.chain->factories.count (juce::Identifier ("SallenKey")), 1u);
    EXPECT_EQ (p.chain->factories.count (juce::Identifier ("Gate")), 0u);

    EXPECT_EQ (p.presetManager->currentPresetName.toString(), "Default Tirvan");
    EXPECT_EQ (p.state->state.getProperty ("Name").toString(), "Default Tirvan");
    EXPECT_FALSE (p.presetManager->dirty.load());
    // The layout's default is 0.5 for both, so these values show that construction has loaded the
    // preset. The drive switches below show the same, being off by default and on in Default
    // Tirvan.
    EXPECT_NEAR (tirvan.value ("lowFreq"), 0.2078365534543991f, 1.0e-7f);
    EXPECT_NEAR (tirvan.value ("highFreq"), 0.672848641872406f, 1.0e-7f);
    for (const auto* id : {"lowDriveOn", "midDriveOn", "highDriveOn", "low", "mid", "high"})
        EXPECT_TRUE (tirvan.isOn (id)) << id;
    EXPECT_FALSE (tirvan.isOn ("Oversampling"));

    tirvan.prepare();
    EXPECT_TRUE (p.chain->getBuildFaults().isEmpty()) << p.chain->getBuildFaults().joinIntoString ("\n");
    ASSERT_EQ (p.chain->getNumEffects(), 6);
    for (int i = 0; i < 6; ++i)
    {
        auto* effect = p.chain->getEffect (i);
        EXPECT_EQ (effect->effectTree.getProperty ("Type").toString(), i % 2 == 0 ? "Eq" : "Distortion") << i;
        // The Type text only repeats the definition; the casts show which class was actually built
        // for it.
        if (i % 2 == 0)
            EXPECT_NE (dynamic_cast<orvane::MorphEQ*> (effect), nullptr) << i;
        else
            EXPECT_NE (dynamic_cast<orvane::MorphDistortionWithOS*> (effect), nullptr) << i;
    }
    // Effect 0 is switched by "low" (switch 3), effect 5 by "highDriveOn" (switch 5).
    EXPECT_EQ (p.chain->getEffect (0)->onSwitch.load(), &tirvan.parameter ("low"));
    EXPECT_EQ (p.chain->getEffect (5)->onSwitch.load(), &tirvan.parameter ("highDriveOn"));
}

TEST (TirvanPlugin, TheMacrosMorphTheChainsStoredValuesAndBypassAndTypeNeverMove)
{
    Instance tirvan;
    tirvan.prepare();
    tirvan.set ("lowFreq", 0.5f);
    // Read with no block run in between, so the macro's move has to reach the effect's value
    // without waiting for processing.
    EXPECT_NEAR (tirvan.effectValue (0, "frequency2"), 188.0f, 1.0e-3f);
    tirvan.set ("lowFreq", 0.25f);
    EXPECT_NEAR (tirvan.effectValue (0, "frequency2"), 123.5f, 1.0e-3f);
    tirvan.set ("highFreq", 0.25f);
    EXPECT_NEAR (tirvan.effectValue (4, "frequency3"), 518.0f, 1.0e-3f);

    for (const auto position : {0.0f, 0.5f, 1.0f})
    {
        tirvan.set ("lowFreq", position);
        tirvan.set ("highGain", position);
        // A switch or a filter type has no meaning between two values, so both must hold at the
        // ends and in the middle of the macro.
        EXPECT_EQ (static_cast<int> (tirvan.effectValue (0, "bypass1")), 1) << position;
        EXPECT_EQ (static_cast<int> (tirvan.effectValue (4, "type1")), 1) << position;
        EXPECT_EQ (static_cast<int> (tirvan.effectValue (4, "type6")), 4) << position;
    }
    for (const auto* drive : {"lowDrive", "midDrive", "highDrive"})
        tirvan.set (drive, 0.0f);
    // A drive at 0 has to give a mix of exactly 0, hence no tolerance. At full drive the high
    // band's mix ends at 0.63, not 1.
    for (const auto index : {1, 3, 5})
        EXPECT_EQ (tirvan.effectValue (index, "mix"), 0.0f) << index;
    tirvan.set ("highDrive", 1.0f);
    EXPECT_NEAR (tirvan.effectValue (5, "mix"), 0.63f, 1.0e-6f);
}

TEST (TirvanProcessor, LatencyIsTheActiveOversamplersOwnFigureAndZeroWhileBypassed)
{
    Instance tirvan;
    tirvan.prepare();
    auto buffer = noiseBlocks (1, 3, 0.3f);
    tirvan.run (buffer);
    EXPECT_EQ (tirvan.processor.getLatencySamples(), 0);
    // Index 0 stands for running without oversampling and index 1 for the factor of 4 that
    // getActiveFactor() confirms below.
    EXPECT_EQ (tirvan.plugin().getOversamplerLatency (0), 0.0f);

    const auto fourTimes = tirvan.plugin().getOversamplerLatency (1);
    EXPECT_GT (fourTimes, 1.0f);
    EXPECT_NE (fourTimes, std::floor (fourTimes)) << "the fractional latency is kept, only the report is whole";

    tirvan.set ("Oversampling", 1.0f);
    tirvan.run (buffer);
    // The cast cuts the fraction, so a latency of 4.6 samples would be reported as 4.
    EXPECT_EQ (tirvan.processor.getLatencySamples(), static_cast<int> (fourTimes)) << "in the block the switch is seen";
    EXPECT_EQ (tirvan.plugin().getActiveFactor(), 4);

    tirvan.set ("Bypass", 1.0f);
    tirvan.run (buffer);
    EXPECT_EQ (tirvan.processor.getLatencySamples(), 0);
    tirvan.set ("Bypass", 0.0f);
    tirvan.run (buffer);
    EXPECT_EQ (tirvan.processor.getLatencySamples(), static_cast<int> (fourTimes));

    // A processor prepared with oversampling on reports it as the host activates it.
    Instance on;
    // Set before prepare(), so the figure has to be right before a block is processed.
    on.set ("Oversampling", 1.0f);
    on.prepare();
    EXPECT_EQ (on.processor.getLatencySamples(), static_cast<int> (fourTimes));

    // The host's own bypass reports 0, and the next processed block the oversampler again.
    juce::MidiBuffer midi;
    on.processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (on.processor.getLatencySamples(), 0);
    on.run (buffer);
    EXPECT_EQ (on.processor.getLatencySamples(), static_cast<int> (fourTimes));
}

TEST (TirvanProcessor, HardBypassIsBitIdenticalWithOversamplingOnAndMetersStillMeasure)
{
    Instance tirvan;
    const orvane::MeterReading meters (tirvan.plugin()); // as while the editor is open
    tirvan.set ("Oversampling", 1.0f);
    // 0.25 stands for -12 dB. A gain still applied under bypass would therefore show in the exact
    // comparison below.
    tirvan.set ("OutGain", 0.25f);
    tirvan.set ("Bypass", 1.0f);
    tirvan.prepare();
    const auto input = noiseBlocks (8, 3, 0.3f);
    auto output = input;
    tirvan.run (output);
    // A delay of 0 and a tolerance of 0: neither the oversampler's latency nor mid/side rounding
    // may touch a bypassed block.
    EXPECT_TRUE (compareDelayed (input, output, 0).within (0.0f));
    EXPECT_EQ (tirvan.processor.getLatencySamples(), 0);
    EXPECT_GT (tirvan.plugin().outputMeter.left.load(), 0.1f);
    EXPECT_FLOAT_EQ (tirvan.plugin().outputMeter.left.load(), tirvan.plugin().inputMeter.left.load());

    // The host's bypass also leaves the audio as it is.
    auto hostBypassed = input;
    juce::MidiBuffer midi;
    tirvan.processor.processBlockBypassed (hostBypassed, midi);
    EXPECT_TRUE (compareDelayed (input, hostBypassed, 0).within (0.0f));
}

TEST (TirvanProcessor, TheMidSideBlendSendsOnlyTheMidOrOnlyTheSideThroughTheChainAtItsEnds)
{
    // The mid band at +10 dB around 970 Hz; a 970 Hz tone either in phase (mid) or opposed (side).
    struct Case
    {
        float blend;
        bool sideOnly;
        bool processed;
    };
    // Blend 0 selects the mid, 1 the side and 0.5 both, so the opposite tone at either end is the
    // one expected to pass unprocessed.
    const Case cases[] = {{0.0f, false, true}, {0.0f, true, false}, {1.0f, false, false},
                          {1.0f, true, true},  {0.5f, false, true}, {0.5f, true, true}};
    for (const auto& c : cases)
    {
        // A new instance for each case keeps filter memory of the last tone out of the
        // measurement.
        Instance tirvan;
        midBandAtFullGain (tirvan);
        tirvan.set ("MidSide", c.blend);
        tirvan.prepare();
        const auto input = sineBlocks (24, 970.0, c.sideOnly);
        auto output = input;
        tirvan.run (output);

        const auto gainDb = settledLevelDb (output) - settledLevelDb (input);
        const auto label = "MidSide " + std::to_string (c.blend) + (c.sideOnly ? ", side only" : ", mid only");
        if (c.processed)
        {
            // 8 dB leaves room below the band's full 10 dB, while an unprocessed tone would stay
            // near 0.
            EXPECT_GT (gainDb, 8.0f) << label;
        }
        else
        {
            // Not exactly 0, since splitting into mid and side and joining them again rounds.
            EXPECT_TRUE (compareDelayed (input, output, 0).within (1.0e-5f)) << label << ": passes around the chain";
        }
        // Left and right stay in their relation: a mid signal stays mid, a side signal side.
        for (int i = output.getNumSamples() / 2; i < output.getNumSamples(); i += 97)
            EXPECT_NEAR (output.getSample (1, i), (c.sideOnly ? -1.0f : 1.0f) * output.getSample (0, i), 1.0e-5f) << label;
    }
}

TEST (TirvanProcessor, SwitchingOversamplingInPlaybackKeepsTheEqualiserResponseWithoutAllocating)
{
    const auto input = sineBlocks (40, 970.0, false);
    // Blocks are driven by hand here, so that the switch can fall between two of them and each
    // gets its own allocation count.
    const auto gainAfter = [&input] (bool startOversampled, bool switchHalfWay)
    {
        Instance tirvan;
        midBandAtFullGain (tirvan);
        tirvan.set ("Oversampling", startOversampled ? 1.0f : 0.0f);
        tirvan.prepare();
        auto output = input;
        juce::MidiBuffer midi;
        for (int start = 0, n = 0; start < output.getNumSamples(); start += block, ++n)
        {
            // Block 20 of 40 leaves ten blocks to settle before the measured last quarter begins
            // at block 30. The parameter is set before the guard exists, so only processBlock() is
            // counted.
            if (switchHalfWay && n == 20)
                tirvan.set ("Oversampling", startOversampled ? 0.0f : 1.0f);
            // Refers to the memory of output without copying, so processing writes straight into
            // it.
            juce::AudioBuffer<float> piece (output.getArrayOfWritePointers(), 2, start, block);
            AllocationGuard guard;
            tirvan.processor.processBlock (piece, midi);
            EXPECT_EQ (guard.allocations(), 0u) << "block " << n;
        }
        // Counts rate changes made in playback; prepare() itself adds none.
        EXPECT_EQ (tirvan.plugin().ratePreparations, switchHalfWay ? 1 : 0);
        // The two flags differ exactly when oversampling is on at the end: started on and switched
        // gives 1, started off and switched gives 4.
        EXPECT_EQ (tirvan.plugin().getActiveFactor(), startOversampled != switchHalfWay ? 4 : 1);
        return settledLevelDb (output) - settledLevelDb (input);
    };

    const auto plain = gainAfter (false, false);
    const auto oversampled = gainAfter (true, false);
    EXPECT_NEAR (plain, 10.0f, 0.5f) << "the mid band's +10 dB";
    EXPECT_NEAR (oversampled, plain, 0.1f);
    // Coefficients kept from the host rate would put the 970 Hz band at about 3880 Hz when run
    // four times as fast, and the tone would lose its gain.
    EXPECT_NEAR (gainAfter (false, true), plain, 0.1f) << "switched on in playback: the equaliser follows the new rate";
    EXPECT_NEAR (gainAfter (true, true), plain, 0.1f) << "switched off in playback";
}

TEST (TirvanProcessor, AnOversamplingSwitchWaitsWhileABuildHoldsTheChainAndABusyChainPassesTheBlock)
{
    Instance tirvan;
    tirvan.set ("Bypass", 0.0f);
    tirvan.prepare();
    auto buffer = noiseBlocks (1, 3, 0.3f);
    tirvan.run (buffer);

    tirvan.set ("Oversampling", 1.0f);
    const auto input = noiseBlocks (1, 9, 0.3f);
    auto output = input;
    {
        // held tells this thread that the lock is really taken; release tells the builder to let
        // go.
        std::atomic<bool> held{false}, release{false};
        std::thread builder ([&]
                             {
                                 const juce::ScopedLock building (tirvan.plugin().chain->chainLock);
                                 held = true;
                                 while (!release.load())
                                     std::this_thread::yield();
                             });
        while (!held.load())
            std::this_thread::yield();
        // Runs while the lock is held. release is set only after this returns, so processing that
        // waited for the lock would hang the test; it has to go on without the chain.
        tirvan.run (output);
        release = true;
        // Joined before the two flags it refers to go out of scope and before the chain is used
        // again.
        builder.join();
    }
    EXPECT_EQ (tirvan.plugin().getActiveFactor(), 1) << "the switch waits for the chain";
    EXPECT_EQ (tirvan.processor.getLatencySamples(), 0);
    // Only the chain was skipped: the block went through the mid/side round trip and the output
    // gain of 0 dB unchanged.
    EXPECT_TRUE (compareDelayed (input, output, 0).within (1.0e-5f));

    tirvan.run (buffer);
    EXPECT_EQ (tirvan.plugin().getActiveFactor(), 4) << "and happens in the next block";
    EXPECT_EQ (tirvan.processor.getLatencySamples(), static_cast<int> (tirvan.plugin().getOversamplerLatency (1)));
}

TEST (TirvanProcessor, OutputGainFollowsOutGainAndLongBlocksRunInPieces)
{
    Instance tirvan;
    for (const auto* id : {"low", "mid", "high", "lowDriveOn", "midDriveOn", "highDriveOn"})
        tirvan.set (id, 0.0f);
    tirvan.set ("OutGain", 0.0f); // -24 dB
    tirvan.prepare();
    const auto input = noiseBlocks (40, 3, 0.3f);
    auto output = input;
    tirvan.run (output);
    EXPECT_NEAR (settledLevelDb (output) - settledLevelDb (input), -24.0f, 0.01f);

    // One block eight times the prepared size gives what the prepared blocks give.
    Instance whole, pieces;
    for (auto* instance : {&whole, &pieces})
    {
        // Oversampling depends on earlier samples and drive reacts unevenly to level, so badly
        // joined pieces would show in the comparison.
        instance->set ("Oversampling", 1.0f);
        instance->set ("midDrive", 0.8f);
        instance->prepare();
    }
    const auto noise = noiseBlocks (16, 5, 0.3f);
    auto a = noise, b = noise;
    // Two calls of eight blocks here against sixteen single blocks for the other instance.
    whole.run (a, 8 * block);
    pieces.run (b);
    EXPECT_TRUE (signals::allFinite (a));
    EXPECT_TRUE (compareDelayed (a, b, 0).within (1.0e-6f));
}

TEST (TirvanProcessor, OnlyTheSameChannelSetInAndOutIsAcceptedAndAMonoInputSkipsTheMidSideStage)
{
    Instance tirvan;
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (tirvan.processor.checkBusesLayoutSupported (busesLayout (Set::mono(), Set::mono())));
    EXPECT_TRUE (tirvan.processor.checkBusesLayoutSupported (busesLayout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (tirvan.processor.checkBusesLayoutSupported (busesLayout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (tirvan.processor.checkBusesLayoutSupported (busesLayout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (tirvan.processor.checkBusesLayoutSupported (busesLayout (Set::createLCR(), Set::createLCR())));

    // The bus layout comes first because preparing relies on the channel count.
    ASSERT_TRUE (tirvan.processor.setBusesLayout (busesLayout (Set::mono(), Set::mono())));
    midBandAtFullGain (tirvan);
    tirvan.set ("MidSide", 1.0f); // in stereo this would keep a mid signal away from the chain
    tirvan.prepare();
    auto input = signals::make (1, 24 * block);
    signals::sine (input, 970.0, rate, 0.25f);
    auto output = input;
    tirvan.run (output);
    EXPECT_TRUE (tirvan.plugin().monoInput.load());
    EXPECT_GT (settledLevelDb (output) - settledLevelDb (input), 8.0f) << "the one channel goes through the chain";
    EXPECT_FLOAT_EQ (tirvan.plugin().inputMeter.left.load(), tirvan.plugin().inputMeter.right.load());
}

TEST (TirvanProcessor, StateRoundTripsValuesNameDirtyMarkAndSizeAndRejectsDamagedBlobs)
{
    Instance source;
    source.set ("midGain", 0.8f);
    source.set ("Oversampling", 1.0f);
    source.processor.setEditorSize (600, 750);
    source.plugin().presetManager->dirty = true; // as the preset box marks a changed preset
    auto restored = expectStateRoundTrip (source, allParameterIds (source.processor));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->plugin().state->state.getProperty ("Name").toString(), "Default Tirvan");
    expectDamagedStatesChangeNothing (*restored, "midGain");
    expectParametersRootedStateRestores (source, allParameterIds (source.processor));
}

TEST (TirvanProcessor, ProcessingAllocatesNothingWhileSwitchesAndTheBlendMove)
{
    Instance tirvan;
    tirvan.prepare();
    auto buffer = noiseBlocks (1, 3, 0.3f);
    juce::MidiBuffer midi;
    tirvan.processor.processBlock (buffer, midi);

    // The band, drive and blend changes fall between oversampling on and off, so they run at the
    // higher rate. The low band and the mid drive start on in the default preset, so turning them
    // off is a real change.
    const std::pair<const char*, float> changes[] = {{"Oversampling", 1.0f}, {"low", 0.0f},     {"midDriveOn", 0.0f},
                                                     {"highDrive", 0.9f},    {"MidSide", 0.1f}, {"MidSide", 0.9f},
                                                     {"Oversampling", 0.0f}, {"Bypass", 1.0f},  {"Bypass", 0.0f}};
    for (const auto& [id, value] : changes)
    {
        tirvan.set (id, value);
        // The first block takes up the change; the next two cover what is still fading or moving
        // after it.
        for (int i = 0; i < 3; ++i)
        {
            AllocationGuard guard;
            tirvan.processor.processBlock (buffer, midi);
            EXPECT_EQ (guard.allocations(), 0u) << id;
        }
    }
    // The same buffer is processed in place 28 times, 1 + 9 * 3, so a value that ran away would
    // have grown by now.
    EXPECT_TRUE (signals::allFinite (buffer));
}

TEST (TirvanProcessor, EveryAudioShapeIsHandledWithAndWithoutOversampling)
{
    for (const auto oversampling : {0.0f, 1.0f})
    {
        Instance instance;
        instance.set ("Oversampling", oversampling);
        // Only the two layouts with equal input and output are expected to work, as
        // checkBusesLayoutSupported() answers above.
        expectEveryAudioShapeIsHandled (instance.processor,
            { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
    }
}

TEST (TirvanProcessor, SwitchingABandOrDriveOnOrOffFadesWithoutAClickAndAFreshInstanceStartsAsItGoesOn)
{
    expectSectionSwitchesFadeWithoutClicks<Instance>();
    expectAFreshInstanceStartsAsItGoesOn<Instance>();
}

TEST (TirvanLogFile, TheFirstProcessorCreatesOneEmptyPrivateLogAndLaterOnesNone)
{
    // Constructing the processor creates the log, so this comes before the file is looked up.
    Instance first;
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto folder = tirvan::LogFile::folderIn (documents);
    EXPECT_EQ (folder.getFullPathName(), documents.getFullPathName() + "/Orvane Tulpex/Tirvan/logs");

    const auto log = tirvan::LogFile::openFile();
    ASSERT_TRUE (log.existsAsFile());
    EXPECT_EQ (log.getParentDirectory(), folder);
    EXPECT_TRUE (log.getFileName().startsWith ("TirvanEQ_log"));
    EXPECT_TRUE (log.getFileName().endsWith (".txt"));
    // "TirvanEQ_log" has 12 characters, so the rest of the name has to be the number alone.
    EXPECT_TRUE (log.getFileNameWithoutExtension().substring (12).containsOnly ("0123456789"));
    EXPECT_EQ (log.getSize(), 0);
    EXPECT_EQ (tirvan::LogFile::fileNameFor (123456789u), "TirvanEQ_log123456789.txt");

    Instance second;
    // The second instance must not add a file. The count takes in the whole folder, so the test
    // expects one that held no log beforehand.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.txt").size(), 1);
    EXPECT_FALSE (tirvan::LogFile::open()) << "the process holds its log already";

    struct stat info{};
    // stat() returns 0 on success; after a failure info would still hold its zeros.
    ASSERT_EQ (::stat (log.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits. Octal 0600 is read and write for the owner and nothing
    // for group and others.
    EXPECT_EQ (info.st_mode & 0777, 0600u) << "readable by its user only";
}

TEST (TirvanProcessor, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    expectParameterChangesNeverStallTheAudio<Instance>();
}
