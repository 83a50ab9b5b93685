/*
 * Feeds synthetic buffers to the first channel of a LoudnessMeter and checks the levels and held
 * peaks it reports in dB. Most tests prepare the meter through one helper and then process whole
 * blocks, with attack and release at zero so that one block already shows the final reading. At 48
 * kHz a block of 480 samples lasts 10 ms, which holds whole cycles of the 500 Hz and 1 kHz sines
 * used.
 */
#include "framework/core/LoudnessMeter.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 480;

// Prepares the meter first and then sets the times on its first channel. The reference points into
// the meter, which must outlive it.
LoudnessMeterChannel& preparedChannel (LoudnessMeter& meter, float attackMs, float releaseMs)
{
    meter.prepare (rate, block);
    auto& channel = meter.channels[0];
    channel.attackMs = attackMs;
    channel.releaseMs = releaseMs;
    return channel;
}
} // namespace

TEST (LoudnessMeter, PrepareSetsOffsetAndHoldTime)
{
    LoudnessMeter meter;
    // Before prepare the third channel has an offset of its own; prepare brings all of them to 10
    // dB.
    EXPECT_FLOAT_EQ (meter.channels[2].offsetDb, 14.77f);
    meter.prepare (rate, block);
    for (const auto& channel : meter.channels)
    {
        EXPECT_FLOAT_EQ (channel.offsetDb, 10.0f);
        // 0.6 s at 48000 samples a second is 28800 samples.
        EXPECT_EQ (channel.holdSamples, 28800);
        EXPECT_EQ (channel.leftSignal.getNumSamples(), block);
    }
}

TEST (LoudnessMeter, FullScaleSineReadsTheOffset)
{
    LoudnessMeter meter;
    auto& channel = preparedChannel (meter, 0.0f, 0.0f);
    auto buffer = signals::make (2, block);
    signals::sine (buffer, 1000.0, rate, 1.0f);

    EXPECT_NEAR (channel.process (buffer), 10.0f, 0.01f);
    EXPECT_NEAR (channel.levelLeftDb, 10.0f, 0.01f);
    EXPECT_NEAR (channel.peakRightDb, 10.0f, 0.01f);

    channel.attenuate = true;
    // Attenuation takes 10 dB off the reading, so the offset of 10 becomes 0.
    EXPECT_NEAR (channel.process (buffer), 0.0f, 0.01f);

    channel.attenuate = false;
    channel.sumToMono = true;
    EXPECT_NEAR (channel.process (buffer), 10.0f, 0.05f) << "both sides summed (+6 dB), then -6 dB";
}

TEST (LoudnessMeter, SilenceSettlesAtTheFloorAndHoldsOnlyAboveMinusSixty)
{
    LoudnessMeter meter;
    auto& channel = preparedChannel (meter, 0.0f, 0.0f);
    auto silence = signals::make (2, block);

    // With the 10 dB offset a floor of -60 means -70 before it is added, which is why an offset of
    // 9 gives -61 below.
    EXPECT_FLOAT_EQ (channel.process (silence), -60.0f);
    EXPECT_FLOAT_EQ (channel.peakLeftDb, -60.0f) << "-60 is not below -60";

    channel.offsetDb = 9.0f;
    EXPECT_FLOAT_EQ (channel.process (silence), -61.0f);
    // A level under -60 is not held as a peak: the peak reads minus infinity instead.
    EXPECT_TRUE (std::isinf (channel.peakLeftDb) && channel.peakLeftDb < 0.0f);
}

TEST (LoudnessMeter, MonoBufferMeasuresBothSidesAlike)
{
    LoudnessMeter meter;
    auto& channel = preparedChannel (meter, 0.0f, 0.0f);
    auto mono = signals::make (1, block);
    signals::sine (mono, 500.0, rate, 0.25f);
    channel.process (mono);
    EXPECT_FLOAT_EQ (channel.levelLeftDb, channel.levelRightDb);
    // A quarter of full scale is -12.04 dB, so about -2.04 is expected with the offset.
    EXPECT_NEAR (channel.levelLeftDb, 20.0f * std::log10 (0.25f) + 10.0f, 0.01f);
}

TEST (LoudnessMeter, PeakHoldRestartsAfterItsHoldTime)
{
    LoudnessMeter meter;
    auto& channel = preparedChannel (meter, 0.0f, 0.0f);
    auto loud = signals::make (2, block);
    signals::sine (loud, 1000.0, rate, 1.0f);
    auto quiet = signals::make (2, block);
    signals::sine (quiet, 1000.0, rate, 0.1f);

    channel.process (loud);
    const auto held = channel.peakLeftDb;
    int blocks = 1;
    // The exact comparison finds the first block in which the held value moves; the limit of 200
    // ends the loop if it never does.
    while (channel.peakLeftDb == held && blocks < 200)
    {
        channel.process (quiet);
        ++blocks;
    }
    // The loud block counts as the first, and the peak lets go during the 60th quiet one.
    EXPECT_EQ (blocks, 61) << "0.6 s at 48 kHz is 60 blocks of 480 samples";
    // A tenth of full scale is -20 dB, or -10 with the offset.
    EXPECT_NEAR (channel.peakLeftDb, -10.0f, 0.05f);
}

TEST (LoudnessMeter, ShortBlocksLargeBlocksAndBadInputStayBoundedWithoutAllocating)
{
    LoudnessMeter meter;
    auto& channel = preparedChannel (meter, 10.0f, 100.0f);
    auto shortBlock = signals::make (2, 100);
    signals::noise (shortBlock, 4, 0.5f);
    // 1447 samples, more than three times the size given to prepare and no multiple of it.
    auto longBlock = signals::make (2, 3 * block + 7);
    signals::noise (longBlock, 5, 0.5f);
    auto bad = signals::make (2, block);
    bad.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    bad.setSample (1, 9, std::numeric_limits<float>::infinity());

    // Created after the buffers, so that only allocations made while processing are counted.
    AllocationGuard guard;
    for (int i = 0; i < 20; ++i)
    {
        channel.process (shortBlock);
        channel.process (longBlock);
        channel.process (bad);
    }
    EXPECT_EQ (guard.allocations(), 0u);
    // The NaN and the infinity come last in each round, so a level they had spoiled would still
    // show here.
    EXPECT_TRUE (std::isfinite (channel.levelDb));
    EXPECT_LE (channel.levelDb, 10.0f);
    EXPECT_GE (channel.levelDb, -60.0f);
}
