/*
 * Checks the processor as a host sees it: parameters, factory presets, gain coupling, equaliser
 * data, latency, bypass, meters, blend and saved state. Tests set parameters or load a preset, run
 * blocks where sound matters, then compare the output or the processor's published values. A new
 * processor already holds the Default preset, so tests start from its values and not from the
 * parameters' own defaults. Parameters hold normalised values from 0 to 1, which plain turns into
 * their own units. Tests that run audio prepare first, because the chain is set up for a rate and
 * a largest block.
 */
#include "YuvikProcessor.h"

#include "tests/support/AllocationGuard.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/Signals.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<yuvik::YuvikAudioProcessor>;

float plain (Instance& instance, const char* id)
{
    auto& parameter = instance.parameter (id);
    return parameter.convertFrom0to1 (parameter.getValue());
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

/** Runs the processor on one block of a sine of that level at 1 kHz and returns the output. */
juce::AudioBuffer<float> runSine (Instance& instance, int numSamples, float amplitude = 0.5f)
{
    // The sine is built anew for each call, so repeated calls play the same block again and do not
    // continue the wave.
    auto buffer = signals::make (2, numSamples);
    signals::sine (buffer, 1000.0, Instance::rate, amplitude);
    instance.run (buffer);
    return buffer;
}
} // namespace

TEST (YuvikParameters, TheTenHostParametersTheirRangesAndTexts)
{
    Instance yuvik;
    const ParameterRow rows[] = {
        {"Bypass", "Bypass", true, false, 0.0f},
        {"AutoGain", "AutoGain", true, true, 0.0f},
        {"InGain", "InGain", true, true, yuvik.parameter ("InGain").convertTo0to1 (0.0f), 0.1f},
        {"OutGain", "OutGain", true, true, yuvik.parameter ("OutGain").convertTo0to1 (0.0f), 0.1f},
        {"Mode", "Mode", true, false, 0.0f},
        {"Ratio", "Ratio", true, false, 0.5f, 0.01f},
        {"Speed", "Speed", true, false, 0.5f, 0.01f},
        {"BlendAmount", "BlendAmount", true, false, 0.5f, 0.01f},
        {"Width", "Width", true, false, 0.5f, 0.01f},
        {"GrValue", "GrValue", true, false, 1.0f, 0.1f},
    };
    expectParameterList (yuvik, rows, 0);
    EXPECT_EQ (yuvik.plugin().state->getParameter ("OverSampling"), nullptr);

    // The gains' mid-travel lies at +3 dB and -5 dB; both ends at -24 and 24.
    EXPECT_NEAR (yuvik.parameter ("InGain").convertFrom0to1 (0.5f), 3.0f, 1.0e-3f);
    EXPECT_NEAR (yuvik.parameter ("OutGain").convertFrom0to1 (0.5f), -5.0f, 1.0e-3f);
    // The skew is log (0.5) / log ((centre + 24) / 48): 27 / 48 gives 1.2047 for a centre of 3,
    // and 19 / 48 gives 0.7479 for -5.
    EXPECT_NEAR (yuvik::Parameters::skewForCentre (-24.0f, 24.0f, 3.0f), 1.2047104f, 1.0e-6f);
    EXPECT_NEAR (yuvik::Parameters::skewForCentre (-24.0f, 24.0f, -5.0f), 0.7479236f, 1.0e-6f);
    for (const auto* id : {"InGain", "OutGain"})
    {
        EXPECT_FLOAT_EQ (yuvik.parameter (id).convertFrom0to1 (0.0f), -24.0f);
        EXPECT_FLOAT_EQ (yuvik.parameter (id).convertFrom0to1 (1.0f), 24.0f);
    }
    EXPECT_EQ (yuvik.parameter ("Mode").getNumSteps(), 4);
    EXPECT_EQ (yuvik.parameter ("GrValue").getCategory(),
               juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);

    expectParameterTexts (yuvik, {{"InGain", 0.5f, "3.0 dB"},
                                  {"OutGain", 0.5f, "-5.0 dB"},
                                  {"BlendAmount", 0.5f, "50%"},
                                  {"Width", 0.07f, "7%"},
                                  {"Width", 1.0f, "100%"},
                                  {"Ratio", 0.22f, "0.22"},
                                  {"GrValue", 0.5f, "-30.0"},
                                  {"Mode", 1.0f / 3.0f, "PUMP"},
                                  {"Mode", 1.0f, "MIXBUS"}});
}

TEST (YuvikProcessor, ANewProcessorStartsFromTheDefaultPresetWithNineteenFactoryNames)
{
    Instance yuvik;
    EXPECT_EQ (yuvik.processor.getName(), "Yuvik");
    const auto& presets = *yuvik.plugin().presetManager;
    ASSERT_EQ (presets.getFactoryPresetNames().size(), 19);
    EXPECT_EQ (presets.getFactoryPresetNames(), yuvik::factoryPresetNames());
    EXPECT_EQ (presets.getFactoryPresetNames()[0], "Default");
    EXPECT_EQ (yuvik.plugin().state->state.getProperty ("Name").toString(), "Default");
    EXPECT_FALSE (presets.dirty.load());

    EXPECT_NEAR (plain (yuvik, "Speed"), 0.37f, 1.0e-6f);
    EXPECT_NEAR (plain (yuvik, "Ratio"), 0.22f, 1.0e-6f);
    EXPECT_EQ (plain (yuvik, "Mode"), 0.0f);
    EXPECT_EQ (plain (yuvik, "BlendAmount"), 1.0f);
    EXPECT_EQ (plain (yuvik, "Width"), 0.5f);
    EXPECT_EQ (plain (yuvik, "InGain"), 0.0f);
    EXPECT_EQ (plain (yuvik, "OutGain"), 0.0f);
    EXPECT_FALSE (yuvik.isOn ("AutoGain"));
    // The parameter's own default is still 0.5, so the 0.37 above can only come from the loaded
    // preset.
    EXPECT_FLOAT_EQ (yuvik.parameter ("Speed").getDefaultValue(), 0.5f);

    EXPECT_EQ (yuvik.processor.getLatencySamples(), 60);
    EXPECT_EQ (yuvik.processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (yuvik.processor.getNumPrograms(), 1);
    // The host is told of no bypass parameter: Bypass is an ordinary parameter that the processor
    // answers itself, with the delay and the fade checked further down.
    EXPECT_EQ (yuvik.processor.getBypassParameter(), nullptr);
}

TEST (YuvikProcessor, EveryFactoryPresetLoadsItsValues)
{
    struct Row
    {
        const char* name;
        float inGain;
        bool autoGain;
        float speed, ratio, mode, outGain, blend, width;
    };
    const Row rows[] = {
        {"Drums on yuvik cocaine", 15.0f, false, 0.40f, 0.75f, 1, -12.2f, 1.00f, 0.65f},
        {"LOFI Junky", 9.4f, true, 0.27f, 0.36f, 2, -9.4f, 1.00f, 0.0f},
        {"Rap vocals that pop", -1.7f, false, 0.00f, 0.12f, 1, -0.5f, 0.39f, 0.71f},
        {"Smooth Vocals", 10.6f, false, 0.21f, 0.30f, 0, -13.3f, 0.68f, 0.50f},
        {"Wildin Drums", 24.0f, false, 0.33f, 0.33f, 2, -18.2f, 1.00f, 0.40f},
    };
    // One instance takes the rows in turn, so a value left over from the row before would show:
    // the second row turns AutoGain on, and the third must turn it off and keep -1.7 and -0.5 dB,
    // which are not each other's negative.
    Instance yuvik;
    for (const auto& row : rows)
    {
        ASSERT_TRUE (yuvik.plugin().presetManager->loadPreset (row.name)) << row.name;
        EXPECT_EQ (yuvik.plugin().state->state.getProperty ("Name").toString(), row.name);
        EXPECT_NEAR (plain (yuvik, "InGain"), row.inGain, 1.0e-4f) << row.name;
        EXPECT_EQ (yuvik.isOn ("AutoGain"), row.autoGain) << row.name;
        EXPECT_NEAR (plain (yuvik, "Speed"), row.speed, 1.0e-6f) << row.name;
        EXPECT_NEAR (plain (yuvik, "Ratio"), row.ratio, 1.0e-6f) << row.name;
        EXPECT_EQ (plain (yuvik, "Mode"), row.mode) << row.name;
        EXPECT_NEAR (plain (yuvik, "OutGain"), row.outGain, 1.0e-4f) << row.name;
        EXPECT_NEAR (plain (yuvik, "BlendAmount"), row.blend, 1.0e-6f) << row.name;
        EXPECT_NEAR (plain (yuvik, "Width"), row.width, 1.0e-6f) << row.name;
        // Loading moves many parameters, yet it must not count as an edit.
        EXPECT_FALSE (yuvik.plugin().presetManager->dirty.load());
    }

    // Every factory name has its file, and each sounds within a sane window.
    yuvik.prepare();
    for (const auto& name : yuvik::factoryPresetNames())
    {
        ASSERT_TRUE (yuvik.plugin().presetManager->loadPreset (name)) << name;
        auto input = signals::make (2, 48000);
        signals::noise (input, 3, 0.25f);
        expectSoundsFiniteWithinTenfold (yuvik, input, name);
    }
}

TEST (YuvikProcessor, AutoGainCouplesTheGainsInDecibels)
{
    Instance yuvik;
    setPlain (yuvik, "InGain", 4.0f);
    EXPECT_EQ (plain (yuvik, "OutGain"), 0.0f) << "off: nothing moves";

    // Set while the coupling is still off, so the next step shows that switching on by itself
    // moves the output gain to the negative.
    setPlain (yuvik, "InGain", 10.0f);
    yuvik.set ("AutoGain", 1.0f);
    EXPECT_NEAR (plain (yuvik, "OutGain"), -10.0f, 1.0e-4f);

    setPlain (yuvik, "InGain", 6.0f);
    EXPECT_NEAR (plain (yuvik, "OutGain"), -6.0f, 1.0e-4f);
    // The coupling works both ways: the gain moved last leads and the other takes its negative,
    // here 3 and -3.
    setPlain (yuvik, "OutGain", 3.0f);
    EXPECT_NEAR (plain (yuvik, "InGain"), -3.0f, 1.0e-4f);

    yuvik.set ("AutoGain", 0.0f);
    EXPECT_NEAR (plain (yuvik, "OutGain"), 3.0f, 1.0e-4f) << "switching off keeps the pair";
    EXPECT_TRUE (yuvik.plugin().presetManager->loadPreset ("LOFI Junky"));
    EXPECT_TRUE (yuvik.isOn ("AutoGain"));
    EXPECT_EQ (plain (yuvik, "Width"), 0.0f);
}

TEST (YuvikProcessor, NoCouplingWhileAStateRestoresOrAPresetLoads)
{
    // A saved pair that AutoGain would not make (it was switched on after the gains were set by hand).
    Instance source;
    setPlain (source, "InGain", 6.0f);
    setPlain (source, "OutGain", 4.0f);
    auto xml = StateBlob::read (stateOf (source.processor));
    ASSERT_NE (xml, nullptr);
    // With AutoGain on, 6 dB in would force -6 dB out; the stored pair is 6 and 4, so a coupling
    // that fires during the restore shows.
    xml->getChildByAttribute ("id", "AutoGain")->setAttribute ("value", "1");

    Instance target;
    // On before the restore as well, so the coupling is armed when the first gain arrives.
    target.set ("AutoGain", 1.0f);
    const auto blob = StateBlob::writeRaw (StateBlob::magic, 0, xml->toString());
    target.processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_NEAR (plain (target, "InGain"), 6.0f, 1.0e-4f);
    EXPECT_NEAR (plain (target, "OutGain"), 4.0f, 1.0e-4f);

    // A preset loaded while AutoGain is on brings its own gains back exactly.
    ASSERT_TRUE (target.plugin().presetManager->loadPreset ("Mixbus magic"));
    // A coupling would have left 2.8 with -2.8 or 2.5 with -2.5, so this pair shows that neither
    // gain moved the other.
    EXPECT_NEAR (plain (target, "InGain"), 2.8f, 1.0e-4f);
    EXPECT_NEAR (plain (target, "OutGain"), -2.5f, 1.0e-4f);
}

TEST (YuvikProcessor, TheFourEqualiserDocumentsFillOneBandListPerMode)
{
    Instance yuvik;
    auto& eq = *yuvik.plugin().inputEqualiser;
    ASSERT_EQ (eq.getNumBandLists(), 4);
    // Points and band lists are separate counts that both happen to be four: a band holds one
    // value per morph point, and each mode has its own list of three bands.
    EXPECT_EQ (eq.getNumPoints(), 4);
    EXPECT_TRUE (eq.getOptions().normalisedMorph);

    const std::vector<std::vector<int>> types{{1, 2, 3}, {2, 3, 4}, {1, 2, 3}, {1, 2, 3}};
    for (int mode = 0; mode < 4; ++mode)
    {
        const auto& list = eq.getBandList (mode);
        ASSERT_EQ (list.size(), 3) << mode;
        for (int band = 0; band < 3; ++band)
            EXPECT_EQ (list.settings[band]->type, types[(size_t) mode][(size_t) band]) << mode << " " << band;
    }

    const auto& smooth = *eq.getBandList (0).settings[1];
    EXPECT_EQ (smooth.frequency, (std::array<float, 4>{1000.0f, 194.0f, 198.0f, 194.0f}));
    EXPECT_EQ (smooth.gain, (std::array<float, 4>{0.0f, -1.64f, -1.19f, -1.64f}));
    const auto& pumpShelf = *eq.getBandList (1).settings[2];
    EXPECT_EQ (pumpShelf.frequency, (std::array<float, 4>{3299.0f, 3504.0f, 3107.0f, 2997.0f}));
    EXPECT_EQ (pumpShelf.gain, (std::array<float, 4>{1.49f, 2.38f, 2.53f, 3.88f}));
    const auto& lofiPeak = *eq.getBandList (2).settings[2];
    EXPECT_EQ (lofiPeak.quality, (std::array<float, 4>{1.68f, 0.71f, 0.71f, 0.71f}));
    EXPECT_EQ (lofiPeak.frequency, (std::array<float, 4>{1605.0f, 1174.0f, 614.0f, 389.0f}));
    EXPECT_EQ (eq.getBandList (3).settings[0]->gain, eq.getBandList (0).settings[0]->gain);

    // "Mode" selects the list, the normalised "InGain" morphs it.
    yuvik.set ("Mode", 2.0f / 3.0f);
    // Normalised 2/3 is step 2 of 0 to 3, used directly as the list index.
    EXPECT_EQ (eq.readBandListIndex(), 2);
    yuvik.set ("InGain", 0.75f);
    // The morph follows the knob's position and not its decibels: about 0.75 here, which the skew
    // turns into about 13.8 dB.
    EXPECT_FLOAT_EQ (eq.readMorphPosition(), yuvik.value ("InGain"));
}

TEST (YuvikProcessor, LatencyIsSixtyAtEveryRateAndBypassIsTheInputDelayedBySixty)
{
    for (const auto rate : {44100.0, 48000.0, 96000.0})
    {
        Instance yuvik;
        yuvik.set ("Bypass", 1.0f);
        // JUCE keeps the rate and block size through this call; prepareToPlay alone does not store
        // them.
        yuvik.processor.setRateAndBufferSizeDetails (rate, 512);
        yuvik.processor.prepareToPlay (rate, 512);
        EXPECT_EQ (yuvik.processor.getLatencySamples(), 60) << rate;
        // The chain is prepared for 16 times the host rate: 48000 becomes 768000 and a block of
        // 512 becomes 8192 samples, while the latency is still counted in host samples.
        EXPECT_EQ (yuvik.plugin().getPreparedSpec().sampleRate, 16.0 * rate);
        EXPECT_EQ (yuvik.plugin().getPreparedSpec().maximumBlockSize, 16u * 512u);

        auto input = signals::make (2, 4096);
        signals::noise (input, 7, 0.5f);
        auto output = input;
        // Bypassed from the prepare on: the whole output is the input delayed by the latency.
        yuvik.run (output, 300);
        // Zero tolerance asks for identical samples, so the bypassed path may delay the signal but
        // must not filter or scale it.
        EXPECT_TRUE (compareDelayed (input, output, 60).within (0.0f)) << rate;
        EXPECT_EQ (yuvik.plugin().gainReduction.get(), 0.0f);
        EXPECT_GT (yuvik.plugin().meterState.outputLeft.load(), 0.0f) << "the meters keep running";
    }
}

TEST (YuvikProcessor, SwitchingBypassFadesOverOneBlockAndNeverClicks)
{
    Instance yuvik;
    yuvik.prepare();
    auto buffer = signals::make (2, 48000);
    signals::sine (buffer, 200.0, Instance::rate, 0.3f);
    juce::MidiBuffer midi;
    float worst = 0.0f;
    // Block 20 starts at sample 10240 and block 50 at 25600; the last block holds only 384
    // samples, because 48000 is not a multiple of 512.
    for (int start = 0, block = 0; start < buffer.getNumSamples(); start += 512, ++block)
    {
        if (block == 20) yuvik.set ("Bypass", 1.0f);
        if (block == 50) yuvik.set ("Bypass", 0.0f);
        // The piece refers to the big buffer's own samples, so processing writes the result back
        // there and the steps across block borders can be measured.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, start, juce::jmin (512, buffer.getNumSamples() - start));
        yuvik.processor.processBlock (piece, midi);
    }
    // The first tenth is left out so that the start-up does not count. At 48 kHz a 200 Hz sine of
    // 0.3 moves at most about 0.008 per sample, so 0.05 leaves room for the chain's gain but not
    // for a large jump within the wave.
    worst = largestStep (buffer, 48000 / 10, 48000);
    EXPECT_LT (worst, 0.05f);
}

TEST (YuvikProcessor, ReadoutsLevelsAndTheGainReductionOfABlock)
{
    Instance yuvik;
    yuvik.prepare();

    // Silence: levels 0 and no reduction; a block of 0 samples likewise.
    auto silent = signals::make (2, 512);
    yuvik.run (silent);
    EXPECT_EQ (yuvik.plugin().gainReduction.get(), 0.0f);
    EXPECT_EQ (yuvik.plugin().meterState.inputLeft.load(), 0.0f);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    yuvik.processor.processBlock (empty, midi);
    EXPECT_EQ (yuvik.plugin().gainReduction.get(), 0.0f);

    // A loud signal is compressed (threshold -22 dB): the reduction is negative and "GrValue"
    // holds -60 + 10 x the reduction, without marking the preset.
    for (int i = 0; i < 40; ++i)
        runSine (yuvik, 512, 0.5f);
    // Forty blocks of 512 samples are about 0.43 seconds at 48 kHz, which gives the compressor
    // time to act: the default attack is near 308 ms.
    const auto reduction = yuvik.plugin().gainReduction.get();
    EXPECT_LT (reduction, -0.5f);
    // A reduction of -3 dB puts GrValue at -60 + 30 = -30; from -6 dB on it stays at its upper
    // end, 0.
    EXPECT_NEAR (plain (yuvik, "GrValue"), juce::jmin (0.0f, -60.0f - 10.0f * reduction), 0.11f);
    EXPECT_FALSE (yuvik.plugin().presetManager->dirty.load());

    // Ten blocks of one level: the input shown level is that level (a 0.5 sine: RMS 0.3536).
    EXPECT_NEAR (yuvik.plugin().meterState.inputShown.load(), 0.5f / std::sqrt (2.0f), 2.0e-3f);
    EXPECT_NEAR (yuvik.plugin().meterState.inputLeft.load(), yuvik.plugin().meterState.inputRight.load(), 1.0e-6f);
}

TEST (YuvikProcessor, BlendZeroGivesTheInputAfterTheOversamplingRoundTrip)
{
    Instance yuvik;
    yuvik.set ("BlendAmount", 0.0f);
    // The largest input gain makes any leak of the wet path plain, since the dry signal must not
    // carry it.
    setPlain (yuvik, "InGain", 24.0f);
    yuvik.prepare();
    auto input = signals::make (2, 48000);
    signals::sine (input, 500.0, Instance::rate, 0.25f);
    auto output = input;
    yuvik.run (output);
    // The oversampler's own delay stands where the reported latency is; the level is the input's.
    EXPECT_NEAR (signals::rms (output, 0), signals::rms (input, 0), 0.01f);
    EXPECT_NEAR (signals::rms (output, 1), signals::rms (input, 1), 0.01f);
}

TEST (YuvikProcessor, StateRoundTripAndDamagedBlobs)
{
    Instance source;
    // 0.81 differs from both the Default preset's 0.37 and the parameter's own 0.5, so a lost
    // value cannot pass as restored.
    source.set ("Speed", 0.81f);
    source.set ("Mode", 1.0f);
    expectStateRoundTrip (source, allParameterIds (source.processor));
    expectParametersRootedStateRestores (source, allParameterIds (source.processor));
    expectDamagedStatesChangeNothing (source, "Speed");

    // The saved state carries the factory files' "OverSampling" entry back unchanged.
    const auto xml = StateBlob::read (stateOf (source.processor));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Parameters");
    ASSERT_NE (xml->getChildByAttribute ("id", "OverSampling"), nullptr);
}

TEST (YuvikProcessor, EveryAudioShapeIsHandled)
{
    Instance yuvik;
    yuvik.prepare();
    // Input and output need the same channel count: mono and stereo are expected to work, and the
    // two layouts that change the count are not.
    expectEveryAudioShapeIsHandled (yuvik.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
}

TEST (YuvikProcessor, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    // The check gets only the type and makes what it needs, so nothing is prepared here.
    expectParameterChangesNeverStallTheAudio<Instance>();
}
