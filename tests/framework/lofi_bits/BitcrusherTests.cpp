/*
 * Runs a single bitcrusher over short buffers and compares the result with exact or near values. A
 * parameter element is built first, the lone effect is constructed on it and prepared, and buffers
 * are then processed in place. Hold groups restart with each block while the noise sequence runs
 * on until the next prepare, so how samples are split into runs matters to the expected values.
 */
#include "tests/framework/time/EffectTestSupport.h"

#include "framework/effects/lofi/MorphBitcrusher.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace ids = ChainIds;

namespace
{
/** A crusher heard fully wet at unity gain, without noise unless asked. */
juce::ValueTree crusherElement (float bits, int hold = 0, float noiseDb = -120.0f)
{
    return effectElement (ids::Bitcrusher,
                          { { ids::bit, bits }, { ids::rate, hold }, { ids::noise, noiseDb }, { ids::gain, 0.0f }, { ids::mix, 1.0f } });
}

juce::AudioBuffer<float> through (LoneEffect<MorphBitcrusher>& lone, std::initializer_list<float> samples)
{
    juce::AudioBuffer<float> buffer (1, static_cast<int> (samples.size()));
    int i = 0;
    for (auto x : samples)
        buffer.setSample (0, i++, x);
    lone.run (buffer);
    return buffer;
}
} // namespace

TEST (Bitcrusher, QuantisesTowardZeroToMultiplesOfTwoToTheMinusBits)
{
    struct Case
    {
        float bits, input, expected;
    };
    // At 11 bits the step is 1/2048, so 0.0007 is 1.43 steps and keeps 1; the negative input gives
    // -1 step, where rounding down would give -2. At 6 bits, 0.3 * 64 = 19.2 becomes 19/64 =
    // 0.296875.
    const Case cases[] = {
        { 11.0f, 0.0007f, 0.00048828125f }, { 11.0f, -0.0007f, -0.00048828125f }, { 11.0f, 0.5f, 0.5f },
        { 0.0f, 0.99f, 0.0f },              { 0.0f, -0.99f, 0.0f },               { 0.0f, 1.5f, 1.0f },
        { 6.0f, 0.3f, 0.296875f },          { 6.0f, -0.3f, -0.296875f },
    };
    for (const auto& c : cases)
    {
        LoneEffect<MorphBitcrusher> lone (crusherElement (c.bits));
        lone.prepare (48000.0, 512, 1);
        EXPECT_EQ (through (lone, { c.input }).getSample (0, 0), c.expected) << c.bits << " " << c.input;
    }
}

TEST (Bitcrusher, HoldsEveryGroupAtItsFirstSampleFromTheStartOfEachBlock)
{
    LoneEffect<MorphBitcrusher> lone (crusherElement (16.0f, 4));
    lone.prepare (48000.0, 512, 1);
    // Multiples of 1/8 pass 16-bit quantising unchanged, so only the hold shows. The second group
    // is cut short after two samples; if it carried over, the next block would still output 0.5.
    const auto out = through (lone, { 0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f });
    const float expected[] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (out.getSample (0, i), expected[i]) << i;

    // The next block starts a new group.
    EXPECT_EQ (through (lone, { 0.25f, 0.75f }).getSample (0, 1), 0.25f);
}

TEST (Bitcrusher, NoiseAtFullLevelIsStandardNormalAndNeverRepeatsFromBlockToBlock)
{
    LoneEffect<MorphBitcrusher> lone (crusherElement (24.0f, 0, 0.0f));
    // Seeded before prepare, so the later prepare can replay this sequence from its start.
    lone.effect->crusher.setNoiseSeed (1234);
    lone.prepare (48000.0, 512, 2);

    auto first = signals::make (2, 512);
    auto second = signals::make (2, 512);
    lone.run (first);
    lone.run (second);

    // The same noise on both channels; two blocks (even within one millisecond) differ.
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (first.getSample (0, i), first.getSample (1, i));
    EXPECT_NE (first.getSample (0, 0), second.getSample (0, 0));

    // With silent input the RMS is the noise's own deviation; over 48000 samples its estimate
    // strays by about 0.003, well inside the tolerance.
    auto longRun = signals::make (1, 48000);
    lone.run (longRun);
    EXPECT_NEAR (signals::rms (longRun, 0), 1.0f, 0.03f);

    // Prepare restarts the instance's sequence: the same seed gives the same noise.
    lone.prepare (48000.0, 512, 2);
    auto again = signals::make (2, 512);
    lone.run (again);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (again.getSample (0, i), first.getSample (0, i));
}

TEST (Bitcrusher, NoiseBelowMinus100DecibelsAddsNothingAndAbove0IsFullLevel)
{
    EXPECT_EQ (Bitcrusher::noiseGainFor (-120.0f), 0.0f);
    EXPECT_EQ (Bitcrusher::noiseGainFor (-100.0f), 0.0f);
    EXPECT_FLOAT_EQ (Bitcrusher::noiseGainFor (-20.0f), 0.1f);
    EXPECT_EQ (Bitcrusher::noiseGainFor (6.0f), 1.0f);

    LoneEffect<MorphBitcrusher> lone (crusherElement (24.0f, 0, -100.0f));
    lone.prepare (48000.0, 512, 2);
    auto silence = signals::make (2, 4096);
    lone.run (silence);
    EXPECT_EQ (signals::peak (silence), 0.0f);
}

TEST (Bitcrusher, GainAppliesInTheBlockItIsRead)
{
    LoneEffect<MorphBitcrusher> lone (crusherElement (24.0f));
    lone.element.setProperty (ids::gain, -6.0f, nullptr);
    lone.prepare (48000.0, 512, 1);
    EXPECT_NEAR (through (lone, { 0.5f }).getSample (0, 0), 0.5f * std::pow (10.0f, -0.3f), 1.0e-6f);

    lone.element.setProperty (ids::gain, -120.0f, nullptr);
    // The raised flag makes the next block read the new gain. An exact 0 rules out both a ramp
    // from -6 dB and a plain conversion of -120 dB, which would leave 5e-7.
    MorphableEffect::raiseFlag (lone.effect->parametersPending);
    EXPECT_EQ (through (lone, { 0.5f }).getSample (0, 0), 0.0f);
}
