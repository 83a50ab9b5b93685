/*
 * Checks the chew effect at three levels: the ChewLowpass filter by itself, the ChewProcessor that
 * drives it, and the MorphChew element that reads its settings from a chain tree. The processor
 * tests share two helpers: one builds a processor in a known state, the other feeds it a buffer in
 * host-sized blocks. Assertions look partly at the processed samples and partly at the targets the
 * processor holds after its last block, so a buffer must be run before the targets are read.
 */
#include "tests/framework/engine/EngineFixture.h"

#include "framework/effects/lofi/MorphChew.h"
#include "framework/identifiers/ChainIds.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane;
using namespace orvane::test;

namespace
{
// The fixed seed makes the random intervals repeat from run to run. The mix is set after prepare
// and reset comes last, so that no test sees the mix still gliding.
std::unique_ptr<ChewProcessor> makeChew (float depth, float frequency, float var, float mix, double sampleRate = 48000.0,
                                         int channels = 2)
{
    auto chew = std::make_unique<ChewProcessor>();
    chew->setRandomSeed (3);
    chew->setParameters (depth, frequency, var);
    chew->prepare ({ sampleRate, 512, static_cast<juce::uint32> (channels) });
    chew->setMix (mix);
    chew->reset(); // the mix jumps to its value
    return chew;
}

// Processes the buffer in place and shortens the last block: 4800 samples in blocks of 512 are
// nine full blocks and one of 192.
void run (ChewProcessor& chew, juce::AudioBuffer<float>& buffer, int blockSize = 512)
{
    juce::dsp::AudioBlock<float> block (buffer);
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        chew.process (block.getSubBlock (static_cast<size_t> (start),
                                         static_cast<size_t> (juce::jmin (blockSize, buffer.getNumSamples() - start))));
}
} // namespace

TEST (ChewLowpass, TheFastTangentFollowsTanUpToNearlyAQuarterTurn)
{
    // The range stops just short of pi / 2 = 1.5708, where the tangent grows without bound. The
    // tolerance is therefore relative, with a small absolute part for x = 0, where the relative
    // part vanishes.
    for (float x = 0.0f; x < 1.54f; x += 0.01f)
        ASSERT_NEAR (ChewLowpass::fastTan (x), std::tan (x), 2.0e-4f * std::tan (x) + 1.0e-6f) << x;
}

TEST (ChewLowpass, IsThreeDecibelsDownAtItsCutoff)
{
    for (auto cutoff : { 1000.0f, 5000.0f, 15000.0f })
    {
        ChewLowpass filter;
        filter.setCutoffTarget (cutoff);
        filter.prepare (48000.0f, 0);

        juce::AudioBuffer<float> buffer (1, 48000);
        signals::sine (buffer, cutoff, 48000.0, 1.0f);
        filter.process (buffer.getWritePointer (0), buffer.getNumSamples());

        float peak = 0.0f;
        // Only the second half second is measured, so the filter's start-up transient doesn't
        // count towards the peak.
        for (int i = 24000; i < 48000; ++i)
            peak = juce::jmax (peak, std::abs (buffer.getSample (0, i)));
        // Half the power is a gain of 1 / sqrt (2), which is 20 log10 (0.7071) = -3.01 dB.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (peak), -3.01f, 0.05f) << cutoff;
    }
}

TEST (ChewProcessor, FrequencyZeroNeverChewsAndLeavesOnlyTheTopLowpass)
{
    struct Case
    {
        double sampleRate;
        float maxCutoff;
    };
    // The expected top is 22000 Hz or 0.49 of the sample rate, whichever is lower: 0.49 x 48000 =
    // 23520 leaves 22000, while 0.49 x 44100 gives 21609.
    for (const auto& c : { Case { 48000.0, 22000.0f }, Case { 44100.0, 21609.0f } })
    {
        auto chew = makeChew (1.0f, 0.0f, 0.5f, 1.0f, c.sampleRate);
        auto buffer = signals::make (2, 48000);
        signals::noise (buffer, 1, 0.5f);
        run (*chew, buffer);

        EXPECT_FALSE (chew->isChewing());
        EXPECT_EQ (chew->getAmountTarget(), 0.0f);
        EXPECT_NEAR (chew->getCutoffTarget (0), c.maxCutoff, 0.01f) << c.sampleRate;
        EXPECT_NEAR (chew->getCutoffTarget (1), c.maxCutoff, 0.01f) << c.sampleRate;
    }
}

TEST (ChewProcessor, FrequencyOneChewsAllTheTimeAtTheDepth)
{
    for (auto depth : { 0.0f, 0.5f, 1.0f })
    {
        auto chew = makeChew (depth, 1.0f, 0.3f, 1.0f);
        auto buffer = signals::make (2, 4800);
        signals::noise (buffer, 2, 0.5f);
        run (*chew, buffer);

        EXPECT_EQ (chew->getAmountTarget(), 1.0f) << depth;
        // At a depth of 0.5 the exponent is 1 + 3 x 0.5 = 2.5 and the cutoff 22000 - 0.5 x 17000 =
        // 13500 Hz.
        EXPECT_FLOAT_EQ (chew->getExponentTarget(), 1.0f + 3.0f * depth);
        EXPECT_FLOAT_EQ (chew->getCutoffTarget (0), 22000.0f - depth * 17000.0f);
        EXPECT_TRUE (signals::allFinite (buffer));
    }
}

TEST (ChewProcessor, InBetweenItAlternatesRandomCleanAndChewedIntervals)
{
    auto chew = makeChew (0.7f, 0.6f, 0.5f, 1.0f);
    juce::AudioBuffer<float> buffer (2, 100);
    int switches = 0, chewedBlocks = 0;
    bool wasChewing = false;

    // 100-sample host blocks: 64 and 36 sample sub-blocks.
    for (int block = 0; block < 48000 * 20 / 100; ++block)
    {
        signals::noise (buffer, block, 0.5f);
        run (*chew, buffer, 100);
        // Counts changes of state between neighbouring blocks; a first block that already chews
        // counts as one, since the comparison starts from false.
        switches += chew->isChewing() != wasChewing ? 1 : 0;
        chewedBlocks += chew->isChewing() ? 1 : 0;
        wasChewing = chew->isChewing();
        ASSERT_GE (chew->getIntervalLength(), 0);
    }

    EXPECT_GE (switches, 4);
    EXPECT_GT (chewedBlocks, 0);
    // Together with the check above, this rules out a processor stuck in either state for the
    // whole 20 seconds, which are 9600 blocks.
    EXPECT_LT (chewedBlocks, 48000 * 20 / 100);
    EXPECT_TRUE (signals::allFinite (buffer));
}

TEST (ChewProcessor, MixZeroPassesTheInputAndOutOfRangeValuesOrNaNStayFinite)
{
    auto dry = makeChew (1.0f, 1.0f, 0.5f, 0.0f);
    auto buffer = signals::make (3, 2048);
    signals::noise (buffer, 4, 0.5f);
    juce::AudioBuffer<float> input;
    // The copy has to be taken before the run, which overwrites the buffer.
    input.makeCopyOf (buffer);
    run (*dry, buffer);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));

    // Depth, frequency and variance all lie outside 0..1 here, on both sides of it.
    auto odd = makeChew (-2.0f, 7.0f, -3.0f, 1.0f);
    signals::noise (buffer, 5, 0.5f);
    buffer.setSample (0, 10, std::nanf (""));
    buffer.setSample (1, 20, std::numeric_limits<float>::infinity());
    run (*odd, buffer);
    signals::noise (buffer, 6, 0.5f);
    // The second run gets fresh finite noise, so a NaN or infinity in its output could only come
    // from state kept from the first run.
    run (*odd, buffer);
    EXPECT_TRUE (signals::allFinite (buffer));
}

TEST (MorphChew, ReadsItsParametersAndAllocatesNothingOnTheAudioThread)
{
    ChainParameters parameters;
    auto element = parseTree (R"(<Effect Type="Chew" OnMacro="1" depth="1" frequency="1" var="0.5" mix="1"/>)");
    MorphChew effect (parameters.essentials, element);
    effect.prepare ({ 48000.0, 512, 2 });

    auto buffer = signals::make (2, 512);
    {
        // The guard starts after the effect, its prepare and the buffer, so that only the ten
        // processed blocks and their noise are counted.
        AllocationGuard guard;
        for (int i = 0; i < 10; ++i)
        {
            signals::noise (buffer, i, 0.5f);
            processBlock (effect, buffer);
        }
        EXPECT_EQ (guard.allocations(), 0u);
    }
    // Depth 1 gives the exponent 1 + 3 x 1 = 4 and the cutoff 22000 - 17000 = 5000 Hz, which shows
    // that the attributes reached the processor.
    EXPECT_FLOAT_EQ (effect.chew.getExponentTarget(), 4.0f);
    EXPECT_FLOAT_EQ (effect.chew.getCutoffTarget (0), 5000.0f);
}
