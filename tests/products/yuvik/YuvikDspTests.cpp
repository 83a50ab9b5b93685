#include "YuvikProcessor.h"

#include "framework/effects/saturation/ShaperCurves.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<yuvik::YuvikAudioProcessor>;

struct Readout
{
    float attack, release, ratio;
};

Readout readouts (Instance& instance)
{
    const auto& values = instance.plugin().morphedValues;
    return {values.attackMs.load(), values.releaseMs.load(), values.ratio.load()};
}
} // namespace

TEST (YuvikInterpolateThirds, SegmentsStartAtPointThirtyFourAndSixtySeven)
{
    const yuvik::ThirdsRow row{1.1f, 1.9f, 2.6f, 4.7f};
    struct Case
    {
        float x, expected, tolerance;
    };
    const Case cases[] = {
        {0.0f, 1.1f, 1.0e-6f},
        {0.34f, 1.9f, 1.0e-5f},        // the middle segment's start
        {0.67f, 2.6f, 1.0e-5f},        // the last segment's start
        {1.0f, 4.7f, 1.0e-5f},
        {0.33f, 1.878125f, 1.0e-4f},   // the float 0.33 lies above the double 0.33: middle segment, t = -0.03125
        {0.66f, 2.5364f, 1.0e-4f},     // last segment, t about -0.0303
        {0.165f, 1.5f, 1.0e-5f},
        {1.2f, 4.7f + 2.1f * 0.2f / 0.33f, 1.0e-3f}, // beyond the end: the last segment extrapolates
    };
    for (const auto& c : cases)
        EXPECT_NEAR (yuvik::interpolateThirds (row, c.x), c.expected, c.tolerance) << c.x;
}

TEST (YuvikMorphCompressor, PerModeTablesGiveTheTimesAndRatios)
{
    Instance yuvik;
    // The default preset: Mode 0, Speed 0.37, Ratio 0.22.
    auto values = readouts (yuvik);
    EXPECT_NEAR (values.attack, 308.28f, 0.01f);
    EXPECT_NEAR (values.release, 24.94f, 0.01f);
    EXPECT_NEAR (values.ratio, 2.0f, 1.0e-4f);

    struct Case
    {
        int mode;
        float speed, ratio;
        float attack, release, ratioValue, tolerance;
    };
    const Case cases[] = {
        {1, 0.0f, 0.5f, 90.0f, 6.0f, 12.05f, 1.0e-3f},
        {1, 0.33f, 0.5f, 118.0f, 1.0f, 12.05f, 0.05f}, // x = 0.67 just below: the last segment, t about 0
        {1, 0.7f, 0.5f, 291.0f - 92.0f * 0.3f / 0.33f, 185.0f - 68.0f * 0.3f / 0.33f, 12.05f, 0.01f},
        {0, 1.0f, 0.0f, 437.0f, 93.0f, 1.6f, 1.0e-3f},
        {3, 0.5f, 0.34f, 315.0f, 54.5f, 1.9f, 1.0e-3f},
        {3, 0.5f, 0.67f, 315.0f, 54.5f, 2.6f, 1.0e-3f},
        {2, 0.0f, 1.0f, 204.0f, 64.0f, 27.1f, 1.0e-3f},
    };
    for (const auto& c : cases)
    {
        yuvik.set ("Mode", (float) c.mode / 3.0f);
        setPlain (yuvik, "Speed", c.speed);
        setPlain (yuvik, "Ratio", c.ratio);
        values = readouts (yuvik);
        EXPECT_NEAR (values.attack, c.attack, c.tolerance) << c.mode << " " << c.speed;
        EXPECT_NEAR (values.release, c.release, c.tolerance) << c.mode << " " << c.speed;
        EXPECT_NEAR (values.ratio, c.ratioValue, c.tolerance) << c.mode << " " << c.ratio;
    }
}

TEST (YuvikMorphCompressor, AModeChangePublishesAtOnceAndReachesTheCompressorAtTheNextBlock)
{
    Instance yuvik;
    yuvik.prepare();
    auto buffer = signals::make (2, 512);
    yuvik.run (buffer);
    auto& compressor = *yuvik.plugin().morphCompressor;
    EXPECT_FALSE (compressor.isPending());

    yuvik.set ("Mode", 1.0f / 3.0f); // PUMP: Speed 0.37 and Ratio 0.22 read PUMP's rows
    const auto values = readouts (yuvik);
    EXPECT_NEAR (values.ratio, yuvik::interpolateThirds (yuvik::MorphCompressor::ratioTables()[1], 0.22f), 1.0e-5f);
    EXPECT_NEAR (values.attack, yuvik::interpolateThirds (yuvik::MorphCompressor::timeTables()[1].attackMs, 0.63f), 1.0e-4f);
    EXPECT_TRUE (compressor.isPending()) << "the compressor waits for the audio thread";

    yuvik.run (buffer);
    EXPECT_FALSE (compressor.isPending());
}

TEST (YuvikDriveStage, TablesPreparedRateAndAMonoBlockWithoutCurves)
{
    Instance yuvik;
    yuvik.prepare();
    auto& drive = yuvik.plugin().driveStage;
    // Prepared at 16 x 48 kHz.
    EXPECT_EQ (drive.spec.sampleRate, 768000.0);
    EXPECT_FLOAT_EQ (drive.highPass.getCutoffFrequency(), 20.0f);
    EXPECT_EQ (drive.drive, 20.0f);

    // Mode 2 with "InGain" at its top: cutoff 5001 Hz, drive 5.21.
    drive.modeTable = &yuvik::driveTables()[2];
    drive.configure (1.0f);
    EXPECT_NEAR (drive.lowPass.getCutoffFrequency(), 5001.0f, 0.01f);
    EXPECT_NEAR (drive.drive, 5.21f, 1.0e-5f);
    // Mode 1's 20 kHz stays under half the prepared rate.
    drive.modeTable = &yuvik::driveTables()[1];
    drive.configure (0.5f);
    EXPECT_FLOAT_EQ (drive.lowPass.getCutoffFrequency(), 20000.0f);

    // The two curves.
    EXPECT_NEAR (drive.waveShapers[0] (1.0f), 1.0f, 1.0e-5f);
    EXPECT_NEAR (drive.waveShapers[0] (-0.5f), -(std::exp (0.5f) - 1.0f) / (std::exp (1.0f) - 1.0f), 1.0e-5f);
    EXPECT_NEAR (drive.clipers[1] (-0.3f), std::atan (5.21f * -0.3f) / std::atan (5.21f), 1.0e-5f);

    // A one-channel block is filtered, gained and mixed but never shaped: a small signal goes
    // through linearly, (1 - wet) + wet x gain; a two-channel one is shaped and clipped.
    yuvik::WaveshaperFx mono, stereo;
    const juce::dsp::ProcessSpec monoSpec{48000.0, 4800, 1}, stereoSpec{48000.0, 4800, 2};
    mono.prepare (monoSpec);
    stereo.prepare (stereoSpec);
    auto one = signals::make (1, 4800), two = signals::make (2, 4800);
    for (int pass = 0; pass < 2; ++pass) // the second pass after the mixer's and the gain's ramps
    {
        signals::sine (one, 1000.0, 48000.0, 0.01f);
        signals::sine (two, 1000.0, 48000.0, 0.01f);
        for (auto* stage : {&mono, &stereo})
        {
            stage->modeTable = &yuvik::driveTables()[1];
            stage->configure (1.0f);
        }
        auto oneBlock = juce::dsp::AudioBlock<float> (one);
        auto twoBlock = juce::dsp::AudioBlock<float> (two);
        mono.process (juce::dsp::ProcessContextReplacing<float> (oneBlock));
        stereo.process (juce::dsp::ProcessContextReplacing<float> (twoBlock));
    }
    const auto linear = 0.35f + 0.65f * std::pow (10.0f, -4.53f / 20.0f);
    const auto inputRms = 0.01f / std::sqrt (2.0f);
    EXPECT_NEAR (signals::rms (one, 0), linear * inputRms, 0.03f * inputRms);
    EXPECT_GT (std::abs (signals::rms (two, 0) - linear * inputRms), 0.2f * inputRms);
}

TEST (YuvikDriveStage, TheClipperBlockGivesTheCurvesValuesBitForBit)
{
    // The reference is the clipper curve sample by sample: "ATAN" at the drive with a negative level of 1.
    for (const auto k : {20.0f, 5.21f, 0.7f, 1.0e-7f})
    {
        auto input = signals::make (1, 1000);
        signals::noise (input, 3, 4.0f);
        auto* x = input.getWritePointer (0);
        x[0] = 0.0f;
        x[1] = -0.0f;
        x[2] = 1.0e30f;
        x[3] = -1.0e-30f;
        x[4] = std::numeric_limits<float>::infinity();
        auto output = input;
        yuvik::WaveshaperFx::atanClipBlock (output.getWritePointer (0), 999, k); // odd: past any vector width
        for (int i = 0; i < 999; ++i)
        {
            const auto expected = orvane::waveshapers::clipCurve (1, x[i], k, 1.0f);
            EXPECT_EQ (std::memcmp (&expected, output.getReadPointer (0) + i, sizeof (float)), 0)
                << "drive " << k << ", sample " << i << ": " << expected << " against " << output.getSample (0, i);
        }
        EXPECT_EQ (output.getSample (0, 999), x[999]) << "nothing past the count";
    }
}
