/*
 * Drives whole Grelk processors without a host and checks parameters, state, impulse responses,
 * the reverb crossfade, gates, drives, filters, mix, meters and latency. A typical test sets
 * parameters, runs silence so that changes and tails can settle, runs a signal in place and reads
 * the output or a value the plugin exposes. Tests that need the reverb first wait for its four
 * responses. The laws behind the crossfade, the gate threshold and the drive morph are also called
 * directly, so a wrong number can be told from a wrong connection.
 */
#include "products/grelk/GrelkParameters.h"
#include "products/grelk/GrelkProcessor.h"

#include "GrelkBinaryData.h"

#include "tests/support/AllocationGuard.h"
#include "tests/support/ConvolutionChecks.h"
#include "tests/support/LatencyChecks.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/Signals.h"

#include "framework/effects/convolution/BackgroundAudioLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<grelk::GrelkVerbAudioProcessor>;

// Every channel gets the same sine, starting at phase 0 and computed for 48 kHz. Its RMS is the
// amplitude divided by the square root of 2, which the meter test relies on.
juce::AudioBuffer<float> sine (int channels, int samples, float amplitude, double hz = 440.0)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / 48000.0));
    return buffer;
}

/** Runs silent blocks until the four responses are in their convolutions (at most about 5 s). */
void waitForResponses (Instance& instance)
{
    // When the rounds run out this returns without a failure, so a test that depends on the
    // responses has to check hasResponse itself.
    for (int i = 0; i < 500; ++i)
    {
        auto ready = true;
        for (int r = 0; r < 4; ++r)
            ready = ready && instance.plugin().getResponseEngine (r).hasResponse();
        if (ready)
            return;
        auto silence = signals::make (2, 512);
        instance.run (silence);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

// The loops take their size from a, so b needs at least as many channels and samples. A result of
// 0 means that the compared samples are equal, with no tolerance.
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from = 0)
{
    auto most = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = from; i < a.getNumSamples(); ++i)
            most = juce::jmax (most, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return most;
}
} // namespace

TEST (GrelkParameters, EighteenParametersInHostOrderWithTheirDefaultsStepsAndVersionHints)
{
    Instance grelk;
    struct Row
    {
        const char* id;
        float defaultPlain, step;
        int version;
    };
    // The rows stand in the host's parameter order, which the test reads by index, so a moved
    // parameter fails even when nothing else about it changed. Defaults and steps are in plain
    // units: OutGain's 0 is 0 dB, the middle of its range from -18 to 18.
    const Row rows[] = {{"Bypass", 0, 1, 1},       {"OverSampling", 0, 1, 1}, {"preDrive", 0.5f, 0.01f, 0},
                        {"postDrive", 0.5f, 0.01f, 0}, {"Time", 0.5f, 0.01f, 0}, {"PreDelay", 0, 1, 0},
                        {"HighPass", 0, 0.01f, 0}, {"LowPass", 1, 0.01f, 0}, {"Gate", 0.5f, 0.01f, 0},
                        {"preDriveOn", 1, 1, 1},   {"postDriveOn", 1, 1, 1}, {"TimeOn", 1, 1, 1},
                        {"GateOn", 1, 1, 1},       {"GateLocation", 1, 1, 0}, {"FilterOn", 1, 1, 1},
                        {"PreDelayOn", 1, 1, 1},   {"OutGain", 0, 0.1f, 1}, {"BlendAmount", 1, 0.01f, 1}};

    const auto& parameters = grelk.processor.getParameters();
    ASSERT_EQ (parameters.size(), 18);
    for (int i = 0; i < 18; ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        const auto& row = rows[i];
        EXPECT_EQ (parameter->paramID, row.id);
        EXPECT_EQ (parameter->getName (64), row.id);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_EQ (parameter->getVersionHint(), row.version) << row.id;
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getValue()), row.defaultPlain) << row.id;
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().interval, row.step) << row.id;
    }

    const auto& preDelay = grelk.parameter ("PreDelay");
    EXPECT_FLOAT_EQ (preDelay.convertFrom0to1 (preDelay.convertTo0to1 (10.4f)), 10.4f) << "kept between the steps";
    EXPECT_EQ (preDelay.getText (preDelay.convertTo0to1 (10.4f), 0), "10") << "the text shows the step";
    EXPECT_FLOAT_EQ (grelk.parameter ("OutGain").convertFrom0to1 (0.0f), -18.0f);
    EXPECT_FLOAT_EQ (grelk.parameter ("OutGain").convertFrom0to1 (1.0f), 18.0f);
}

TEST (GrelkParameters, ValueTextsTruncateTheirMappedNumbers)
{
    Instance grelk;
    // The small steps tell truncation from rounding. Time at 0.01 is 140 + 38.6 = 178.6 and shows
    // 178; HighPass at 0.01 is 41 + 24.59 = 65.59 and shows 65.
    expectParameterTexts (grelk, {{"Time", 0.0f, "140 ms"},
                                  {"Time", 0.01f, "178 ms"},
                                  {"Time", 1.0f, "4000 ms"},
                                  {"preDrive", 0.5f, "50%"},
                                  {"BlendAmount", 1.0f, "100%"},
                                  {"HighPass", 0.0f, "HP: 41Hz"},
                                  {"HighPass", 0.01f, "HP: 65Hz"},
                                  {"HighPass", 1.0f, "HP: 2500Hz"},
                                  {"LowPass", 0.0f, "LP: 1000Hz"},
                                  {"LowPass", 0.01f, "LP: 1110Hz"},
                                  {"LowPass", 1.0f, "LP: 12000Hz"},
                                  {"OutGain", 0.0f, "-18.0 dB"},
                                  {"GateLocation", 0.0f, "PRE"},
                                  {"GateLocation", 0.5f, "BOTH"},
                                  {"GateLocation", 1.0f, "POST"}});
}

TEST (GrelkParameters, PercentTextKeepsSixSignificantDigits)
{
    // 0.333 has no exact float, so more digits would bring out its error; a whole number such as
    // 50 shows no decimals.
    EXPECT_EQ (grelk::Parameters::percentText (0.333f), "33.3%");
    EXPECT_EQ (grelk::Parameters::percentText (0.5f), "50%");
}

TEST (GrelkProcessor, ConstructionEndsInTheCleanDefaultPreset)
{
    Instance grelk;
    EXPECT_EQ (grelk.processor.getName(), "Grelk");
    EXPECT_EQ (grelk.plugin().state->state.getProperty ("Name").toString(), "Default");
    // Loading the default preset during construction sets parameters, and that must not leave the
    // preset marked as edited.
    EXPECT_FALSE (grelk.plugin().presetManager->dirty.load());
    EXPECT_EQ (grelk.processor.getEditorSize(), (orvane::EditorSize{500, 625}));
    EXPECT_EQ (grelk.processor.getLatencySamples(), 0);
    EXPECT_EQ (grelk.plugin().presetManager->getFactoryPresetNames(), grelk::factoryPresetNames());
    EXPECT_EQ (grelk::factoryPresetNames().size(), 48);
}

TEST (GrelkProcessor, StateRoundTripAndDamagedBlobs)
{
    Instance source;
    // Both values differ from the defaults of 0.5 and 0, so a restore that did nothing would be
    // noticed.
    setPlain (source, "Time", 0.8f);
    setPlain (source, "PreDelay", 42.0f);
    source.plugin().presetManager->dirty = true;
    auto restored = expectStateRoundTrip (source, allParameterIds (source.processor));
    EXPECT_FLOAT_EQ (restored->parameter ("PreDelay").convertFrom0to1 (restored->value ("PreDelay")), 42.0f);
    expectParametersRootedStateRestores (source, allParameterIds (source.processor));
    expectDamagedStatesChangeNothing (source, "Time");
}

TEST (GrelkProcessor, ARestoreSnapsTheSmoothersToTheRestoredValues)
{
    Instance source;
    setPlain (source, "Time", 0.9f);
    setPlain (source, "OutGain", 6.0f);
    setPlain (source, "PreDelay", 100.0f);
    juce::MemoryBlock blob;
    source.processor.getStateInformation (blob);

    Instance target;
    // Prepared before the state arrives, so the smoothers already stand at the default values.
    // After the single block below, 512 frames, they have to read the restored values with no ramp
    // still under way.
    target.prepare();
    target.processor.setStateInformation (blob.getData(), (int) blob.getSize());
    auto block = signals::make (2, 512);
    target.run (block);
    EXPECT_FLOAT_EQ (target.plugin().getTimePosition(), 0.9f);
    // 6 dB is a factor of about 1.995.
    EXPECT_NEAR (target.plugin().getOutputGain(), std::pow (10.0f, 6.0f / 20.0f), 1.0e-5f);
    EXPECT_FLOAT_EQ (target.plugin().getPreDelayMs(), 100.0f);
}

TEST (GrelkProcessor, AcceptsMatchingMonoOrStereoBusesOnly)
{
    Instance grelk;
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (grelk.processor.checkBusesLayoutSupported (busesLayout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (grelk.processor.checkBusesLayoutSupported (busesLayout (Set::mono(), Set::mono())));
    EXPECT_FALSE (grelk.processor.checkBusesLayoutSupported (busesLayout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (grelk.processor.checkBusesLayoutSupported (busesLayout (Set::stereo(), Set::disabled())));
}

TEST (GrelkImpulseResponses, TheEmbeddedAiffFilesReadBackAsStereoResponsesAtTheirFrameCounts)
{
    orvane::BackgroundAudioLoader loader (1, orvane::BackgroundAudioLoader::Purpose::impulseResponse);
    const char* names[] = {"_01__Grelk_IR_v3_aif", "_02__Grelk_IR_v3_aif", "_03__Grelk_IR_v3_aif",
                           "_04__Grelk_IR_v3_aif"};
    // At 44.1 kHz these are about 0.453, 0.907, 1.456 and 3.936 s, so the files run from the
    // shortest to the longest.
    const int frames[] = {19992, 39984, 64210, 173578};
    for (int i = 0; i < 4; ++i)
    {
        // The responses have to be the first four entries of the resource list, in this order.
        EXPECT_STREQ (GrelkBinaryData::namedResourceList[i], names[i]);
        int size = 0;
        const auto* data = GrelkBinaryData::getNamedResource (names[i], size);
        ASSERT_NE (data, nullptr);
        // An AIFF file opens with "FORM", then a size of four bytes, then its form type, which is
        // why the second check reads at offset 8.
        EXPECT_EQ (juce::String (data, 4), "FORM");
        EXPECT_EQ (juce::String (data + 8, 4), "AIFF");
        juce::String fault;
        const auto decoded = loader.decodeBytes (data, (size_t) size, fault);
        ASSERT_NE (decoded, nullptr) << fault;
        EXPECT_EQ (decoded->samples.getNumChannels(), 2);
        EXPECT_EQ (decoded->sampleRate, 44100.0);
        EXPECT_EQ (decoded->samples.getNumSamples(), frames[i]) << names[i];
        // Decaying, and not silent at the end: the last tenth is quieter than the first and audible.
        const auto length = decoded->samples.getNumSamples(), tenth = length / 10;
        const auto early = rmsOver (decoded->samples, 1, tenth), late = rmsOver (decoded->samples, length - tenth, length);
        // A tenth of the early level is 20 dB down. The lower bound of 1e-5, or -100 dB, catches a
        // file whose end is only silence.
        EXPECT_LT (late, early * 0.1) << names[i];
        EXPECT_GT (late, 1.0e-5) << names[i];
    }
}

TEST (GrelkImpulseResponses, TheFourConvolutionsLoadTheirResponsesInOrderAndTheTailIsTheLongest)
{
    Instance grelk;
    grelk.prepare();
    waitForResponses (grelk);
    // Starting from 0, each length must exceed the one before it. That proves the order, and it
    // makes the last value the longest response, the one the reported tail has to equal.
    auto previous = 0.0;
    for (int r = 0; r < 4; ++r)
    {
        auto& engine = grelk.plugin().getResponseEngine (r);
        ASSERT_TRUE (engine.hasResponse()) << r;
        EXPECT_GT (engine.getResponseLengthSeconds(), previous) << r;
        previous = engine.getResponseLengthSeconds();
    }
    EXPECT_DOUBLE_EQ (grelk.processor.getTailLengthSeconds(), previous);
    EXPECT_GT (previous, 0.3);
}

TEST (GrelkReverb, TheTimeCrossfadeWeighsTheNeighbouringResponses)
{
    struct Case
    {
        float time;
        int first, second;
        float fraction;
    };
    // The four responses sit at 0, 0.33, 0.66 and 1. Time 0.165 is halfway through the first
    // stretch and gives 0.5; a value on an inner point belongs to the next pair with fraction 0.
    // At 1 there is no next pair, so the last one is kept with fraction 1.
    const Case cases[] = {{0.0f, 0, 1, 0.0f},   {0.165f, 0, 1, 0.5f}, {0.33f, 1, 2, 0.0f},
                          {0.495f, 1, 2, 0.5f}, {0.66f, 2, 3, 0.0f},  {1.0f, 2, 3, 1.0f}};
    for (const auto& c : cases)
    {
        const auto pair = grelk::ResponsePair::at (c.time);
        EXPECT_EQ (pair.first, c.first) << c.time;
        EXPECT_EQ (pair.second, c.second) << c.time;
        EXPECT_NEAR (pair.fraction, c.fraction, 1.0e-5f) << c.time;
    }
    // Each response reaches the output at 0.5 x 7.943283 of its share.
    EXPECT_NEAR (0.5f * grelk::GrelkPlugin::reverbGain, 3.97f, 0.01f);
}

TEST (GrelkReverb, AtTimeZeroOnlyTheFirstResponseIsHeardAndTheIdleOnesAreReset)
{
    Instance grelk;
    grelk.prepare();
    waitForResponses (grelk);
    // With these stages off only the reverb shapes the impulse; TimeOn keeps its default, on.
    for (const auto* id : {"preDriveOn", "postDriveOn", "FilterOn", "GateOn", "PreDelayOn"})
        grelk.set (id, 0.0f);
    setPlain (grelk, "Time", 0.0f);
    // Gives the move of Time from 0.5 to 0 room to finish before the impulse arrives; a crossfade
    // still moving would let the second or third response through.
    grelk.runSilence (0.6);

    // An impulse through Time 0: the output is response 1 (normalised) at 0.5 x 7.943283.
    auto impulse = signals::make (2, 48000);
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, 1.0f);
    grelk.run (impulse);
    const auto firstLength = grelk.plugin().getResponseEngine (0).getResponseLengthSeconds();
    const auto end = (int) (firstLength * 48000.0);
    EXPECT_GT (impulse.getMagnitude (0, 0, end), 0.01f);
    // The second embedded response lasts about 0.907 s, so it would still sound in this stretch if
    // it had any share. The 600 frames, 12.5 ms, are a margin after the first response's end.
    EXPECT_LT (impulse.getMagnitude (0, end + 600, 48000 - end - 600), 1.0e-4f) << "nothing of the longer responses";
}

TEST (GrelkGates, ThresholdFollowsGateAndTheLocationPicksTheGates)
{
    // The range is 82 dB wide, so 0.5 lies 41 dB above -96, at -55.
    EXPECT_FLOAT_EQ (grelk::gateThresholdDb (0.0f), -96.0f);
    EXPECT_FLOAT_EQ (grelk::gateThresholdDb (0.5f), -55.0f);
    EXPECT_FLOAT_EQ (grelk::gateThresholdDb (1.0f), -14.0f);

    Instance grelk;
    grelk.prepare();
    struct Case
    {
        int location;
        bool pre, post;
    };
    // One instance goes through all three locations, so gateRan has to describe the latest block
    // and not whether a gate has run at some time.
    for (const auto c : {Case{0, true, false}, Case{1, true, true}, Case{2, false, true}})
    {
        setPlain (grelk, "GateLocation", (float) c.location);
        auto block = signals::make (2, 512);
        grelk.run (block);
        EXPECT_EQ (grelk.plugin().gateRan (true), c.pre) << c.location;
        EXPECT_EQ (grelk.plugin().gateRan (false), c.post) << c.location;
    }
    // The location is still 2 here, which would run the post gate, so this shows that the switch
    // outranks the location.
    grelk.set ("GateOn", 0.0f);
    auto block = signals::make (2, 512);
    grelk.run (block);
    EXPECT_FALSE (grelk.plugin().gateRan (true));
    EXPECT_FALSE (grelk.plugin().gateRan (false));
}

TEST (GrelkDrive, TheMorphLawAtItsBreakpoints)
{
    struct Case
    {
        float amount;
        int lower;
        float fraction;
    };
    // The amount is compared in double precision: the float 0.33 lies just above 0.33, so it
    // already takes the middle range (the law's jump); 0.32 stays in the lower one.
    const Case cases[] = {{0.0f, 0, 0.0f},       {0.32f, 0, 0.32f / 0.33f}, {0.33f, 1, (0.33f - 0.34f) / 0.32f},
                          {0.34f, 1, 0.0f},      {0.5f, 1, 0.5f},           {0.66f, 2, (0.66f - 0.67f) / 0.33f},
                          {0.67f, 2, 0.0f},      {1.0f, 2, 1.0f}};
    // The three stretches start at 0, 0.34 and 0.67 and are 0.33, 0.32 and 0.33 wide; lower is the
    // index of the point at the start. For 0.5 the fraction is (0.5 - 0.34) / 0.32 = 0.5.
    for (const auto& c : cases)
    {
        const auto morph = grelk::DriveMorph::at (c.amount);
        EXPECT_EQ (morph.lower, c.lower) << c.amount;
        EXPECT_NEAR (morph.fraction, c.fraction, 1.0e-5f) << c.amount;
    }
    // (0.331 - 0.34) / 0.32 is about -0.028. The fraction must stay negative here: clamping it at
    // 0 would change the law.
    EXPECT_LT (grelk::DriveMorph::at (0.331f).fraction, -0.02f) << "the jump just above 0.33 is kept";

    // postDrive 0.5: wet mix 0.76, level -21.19 dB, low-pass 6603.5 Hz.
    const std::array<float, 4> wet{0.61f, 0.69f, 0.83f, 1.0f}, level{-24.0f, -23.1f, -19.28f, -17.19f},
        cutoff{12539.0f, 7857.0f, 5350.0f, 4900.0f};
    // At fraction 0.5 between the second and third points each value is their mean: (0.69 + 0.83)
    // / 2 = 0.76 for the wet mix and (7857 + 5350) / 2 = 6603.5 for the cutoff.
    const auto half = grelk::DriveMorph::at (0.5f);
    EXPECT_NEAR (half.of (wet), 0.76f, 1.0e-5f);
    EXPECT_NEAR (half.of (level), -21.19f, 1.0e-4f);
    EXPECT_NEAR (half.of (cutoff), 6603.5f, 0.01f);
}

TEST (GrelkDrive, AStageAppliesItsCurveAndAnOffStageLeavesTheBlockUnchanged)
{
    Instance grelk;
    grelk.prepare();
    setPlain (grelk, "preDrive", 1.0f);
    auto block = sine (2, 512, 0.5f);
    // This one block has to bring the stage and its compressor to the values for amount 1, since
    // they are read below without any further run.
    grelk.run (block);
    auto& stage = grelk.plugin().getDriveStage (true);
    EXPECT_FLOAT_EQ (stage.getSettings().distortionMix.load(), 1.0f);
    EXPECT_FLOAT_EQ (stage.getSettings().distortionOut.load(), -18.55f);
    EXPECT_FLOAT_EQ (stage.getSettings().distortionLow.load(), 5688.0f);
    EXPECT_FLOAT_EQ (grelk.plugin().getCompressor (true).getAppliedMix(), 1.0f);
    EXPECT_FLOAT_EQ (grelk.plugin().getCompressor (true).getAppliedMakeupDb(), 24.0f);
    // The two stages use different clippers, 1 before the reverb and 3 after it, so a mix-up of
    // the stages shows here.
    EXPECT_EQ (stage.getClipperIndex(), 1);
    EXPECT_EQ (grelk.plugin().getDriveStage (false).getClipperIndex(), 3);

    // Everything off but the stages, then the stages off too: the block passes bit for bit.
    for (const auto* id : {"preDriveOn", "postDriveOn", "TimeOn", "FilterOn", "GateOn", "PreDelayOn"})
        grelk.set (id, 0.0f);
    // Lets the switched-off effects fade out first, because the comparison below allows no
    // difference at all. BlendAmount is still at its default of 1, so this is the wet path and not
    // the dry input.
    grelk.runSilence (0.2);
    auto input = sine (2, 2048, 0.3f);
    auto output = input;
    grelk.run (output);
    EXPECT_EQ (maxDifference (input, output), 0.0f);
}

TEST (GrelkDrive, OversamplingDelaysTheStagesAndTheProductReportsItAndDelaysItsDrySound)
{
    Instance grelk;
    grelk.prepare();
    EXPECT_EQ (grelk.plugin().getDriveStage (true).getEngine().getDryDelaySamples(), 0);
    EXPECT_EQ (grelk.processor.getLatencySamples(), 0);

    // Switched on while playing: the host hears of the stages' delay from the next block on, and
    // the blend's dry sound is delayed by it (BlendAmount 0: the input, that much later).
    grelk.set ("OverSampling", 1.0f);
    grelk.set ("BlendAmount", 0.0f);
    // The latency follows the switch only as blocks run, so reading it straight after set would be
    // too early.
    grelk.runSilence (0.2);
    const auto stage = grelk.plugin().getDriveStage (true).getEngine().getDryDelaySamples();
    EXPECT_GT (stage, 0);
    EXPECT_EQ (grelk.plugin().getDriveStage (false).getEngine().getDryDelaySamples(), stage);
    const auto latency = grelk.processor.getLatencySamples();
    // The stages run one after the other, so their delays add up.
    EXPECT_EQ (latency, 2 * stage);

    auto input = sine (2, 4096, 0.3f);
    auto output = input;
    grelk.run (output);
    // Starts at the latency because the earlier output has no counterpart in the input; index i -
    // latency would be negative.
    for (int i = latency; i < input.getNumSamples(); ++i)
        ASSERT_NEAR (output.getSample (0, i), input.getSample (0, i - latency), 1.0e-6f) << i;

    // One stage off: its delay is gone; OverSampling off: none is left.
    grelk.set ("postDriveOn", 0.0f);
    // With one of the two stages off, the reported latency has to fall from twice a stage's delay
    // to once.
    grelk.runSilence (0.05);
    EXPECT_EQ (grelk.processor.getLatencySamples(), stage);
    grelk.set ("OverSampling", 0.0f);
    grelk.runSilence (0.05);
    EXPECT_EQ (grelk.processor.getLatencySamples(), 0);
}

TEST (GrelkBands, TheFourPointLawLandsOnTheStoredPointsAndTheLowPassMovesAcrossItsRange)
{
    Instance grelk;
    grelk.prepare();
    auto& lowPass = grelk.plugin().getLowPassBand();
    // The positions and the interpolation below hold for this law only, so the test stops here if
    // the band uses another.
    ASSERT_EQ (lowPass.getOptions().law, orvane::filters::MorphLaw::fourPoint);
    auto& bands = lowPass.getBandList();
    ASSERT_GT (bands.size(), 0);

    // The cut is searched for by its type and not by a fixed index. If several bands had that type
    // the last would be taken, and -1 means there is none.
    int cut = -1;
    for (int b = 0; b < bands.size(); ++b)
        if (bands.settings[b]->type == 5)
            cut = b;
    ASSERT_GE (cut, 0);

    const float positions[] = {0.0f, 0.33f, 0.66f, 1.0f};
    for (int point = 0; point < 4; ++point)
    {
        // At each stored position every band must land on its stored frequency, and one block must
        // be enough to get there.
        setPlain (grelk, "LowPass", positions[point]);
        auto block = sine (2, 512, 0.1f);
        grelk.run (block);
        for (int b = 0; b < bands.size(); ++b)
            EXPECT_NEAR (bands.filters[b]->frequency, bands.settings[b]->frequency[(size_t) point], 0.01f) << b;
    }
    // These stored end points are not the 1000 and 12000 Hz that the parameter's text shows at the
    // same positions; text and filter use separate numbers.
    EXPECT_NEAR (bands.settings[cut]->frequency[0], 2626.0f, 1.0f);
    EXPECT_NEAR (bands.settings[cut]->frequency[3], 12978.0f, 1.0f);

    const auto& s = *bands.settings[cut];
    // Checks a position between two points: 0.5 lies 0.17 into a stretch of 0.33, so the result is
    // about 51.5 % of the way from the second frequency to the third.
    EXPECT_NEAR (orvane::filters::BleedBand::interpolate (orvane::filters::MorphLaw::fourPoint, s.frequency, 0.5f),
                 s.frequency[1] + (s.frequency[2] - s.frequency[1]) * (0.5f - 0.33f) / 0.33f, 0.5f);

    // FilterOn off: the bands leave the block untouched.
    grelk.set ("FilterOn", 0.0f);
    auto input = sine (2, 512, 0.1f);
    auto copy = input;
    juce::dsp::AudioBlock<float> block (copy);
    // The band is called directly, with no block run through the plugin since FilterOn changed, so
    // the switch has to reach it without one.
    lowPass.process (juce::dsp::ProcessContextReplacing<float> (block));
    EXPECT_EQ (maxDifference (input, copy), 0.0f);
}

TEST (GrelkMix, BypassAndBlendZeroGiveTheDryInputWhateverTheGain)
{
    for (const auto* mode : {"Bypass", "BlendAmount"})
    {
        Instance grelk;
        grelk.prepare();
        if (juce::String (mode) == "Bypass")
            grelk.set ("Bypass", 1.0f);
        else
            grelk.set ("BlendAmount", 0.0f);
        // 12 dB is a factor of about 3.98, so a gain applied to the dry sound would lift the
        // sine's peak from 0.3 to about 1.19 and be far outside the tolerance.
        setPlain (grelk, "OutGain", 12.0f);
        // Gives the gain and the blend time to settle, so that no ramp falls into the compared
        // block.
        grelk.runSilence (0.3);
        auto input = sine (2, 4096, 0.3f);
        auto output = input;
        grelk.run (output);
        EXPECT_LT (maxDifference (input, output), 1.0e-5f) << mode;
    }
}

TEST (GrelkMeters, TwoInstancesShowTheirOwnInputLevels)
{
    Instance loud, quiet;
    // Only loud gets a reading. The level of quiet is checked all the same, so inputLevelDb must
    // be measured without one, whereas inputMeter is checked on loud alone.
    const orvane::MeterReading meters (loud.plugin()); // as while the editor is open
    loud.prepare();
    quiet.prepare();
    auto a = sine (2, 512, 0.5f);
    auto b = sine (2, 512, 0.005f);
    loud.run (a);
    quiet.run (b);
    // The RMS of the sine is 0.5 / 1.414 = 0.354, about -9 dB. The quiet instance expects about
    // -49 dB, so a level shared between the two would miss one of them by 40 dB.
    EXPECT_NEAR (loud.plugin().inputLevelDb.load(), 20.0f * std::log10 (0.5f / std::sqrt (2.0f)), 0.2f);
    EXPECT_NEAR (quiet.plugin().inputLevelDb.load(), 20.0f * std::log10 (0.005f / std::sqrt (2.0f)), 0.2f);
    EXPECT_NEAR (loud.plugin().inputMeter.left.load(), 0.5f / std::sqrt (2.0f), 0.01f);

    // One channel: both input meters agree and the level reads -100 dB.
    auto mono = sine (1, 512, 0.5f);
    // The instance was prepared for two channels and now gets a block with one. The level drops to
    // -100 dB even though the sine is as loud as before, so inputLevelDb says nothing about a mono
    // signal.
    loud.run (mono);
    EXPECT_FLOAT_EQ (loud.plugin().inputMeter.right.load(), loud.plugin().inputMeter.left.load());
    EXPECT_FLOAT_EQ (loud.plugin().inputLevelDb.load(), -100.0f);
}

TEST (GrelkProcessor, EveryAudioShapeIsHandled)
{
    Instance grelk;
    grelk.prepare();
    // The responses are in place first, so the shapes are tried with the convolutions at work.
    waitForResponses (grelk);
    expectEveryAudioShapeIsHandled (grelk.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
}

TEST (GrelkResponses, AreBuiltByPrepareSoTheFirstBlockIsConvolvedInRealTimeAndOffline)
{
    // A new instance's responses (its four reverbs) are decoded and built before its first block,
    // and an offline render is the same on every run.
    const orvane::test::ConvolvingProduct product{
        [] { return std::make_unique<grelk::GrelkVerbAudioProcessor>(); },
        [] (juce::AudioProcessor& processor)
        {
            // The cast is valid because the factory above makes this processor type and no other.
            // The list holds plain pointers to engines the plugin owns, so it must not outlive the
            // processor.
            auto& plugin = static_cast<grelk::GrelkVerbAudioProcessor&> (processor).getPlugin();
            orvane::test::ResponseEngines engines;
            for (int i = 0; i < grelk::GrelkPlugin::numResponses; ++i)
                engines.push_back (&plugin.getResponseEngine (i));
            return engines;
        },
        grelk::GrelkPlugin::numResponses};
    // The check returns a description of what went wrong, so an empty string means success and a
    // failure prints its own reason.
    EXPECT_EQ (orvane::test::checkResponsesReadyBeforeAudio (product), juce::String());
    // A response file that never opens costs an offline render one wait, not one a block.
    EXPECT_EQ (orvane::test::checkANeverOpeningResponseCostsOneWaitPerRender (product), juce::String());
    // And an export from scratch one wait, its prepare's, not another in its first block.
    EXPECT_EQ (orvane::test::checkAnExportFromScratchWaitsOnce (product), juce::String());
}

TEST (GrelkProcessor, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    orvane::test::expectParameterChangesNeverStallTheAudio<Instance>();
}

// The drives stay on at amount 0 because the oversampling delay belongs to them: switching one off
// takes its share out of the latency, as the test of the reported delay above shows, and there
// would be less left to compare.
TEST (GrelkDrive, WithOverSamplingOnTheDrivesAloneBlendInTimeWithTheDrySound)
{
    // Both drives at their least, the reverb, gates, pre-delay and filters off: the wet sound
    // follows the input, so a blend out of time with it would comb.
    orvane::test::expectTheDelayAddedIsTheLatencyReported (
        orvane::test::factoryOf<grelk::GrelkVerbAudioProcessor>(), false,
        {"with both drives at 0 and the reverb, gates, pre-delay and filters off",
         {{"preDrive", 0.0f}, {"postDrive", 0.0f}, {"TimeOn", 0.0f}, {"GateOn", 0.0f}, {"PreDelayOn", 0.0f},
          {"FilterOn", 0.0f}}});
}
