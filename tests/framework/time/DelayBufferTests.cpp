/*
 * Checks the delay buffer against JUCE's delay line on random input and fractional delays, then
 * pins down what it does with delays outside its length.
 */
#include "framework/effects/time/DelayBuffer.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

using namespace orvane;

namespace
{
template <DelayInterpolation ours, typename JuceType>
void expectSameAsJuce (float longestRead)
{
    constexpr int capacity = 1000;
    DelayBuffer<ours> buffer;
    buffer.prepare (2, capacity);
    juce::dsp::DelayLine<float, JuceType> reference (capacity);
    reference.prepare ({ 48000.0, 512, 2 });

    juce::Random random (7);
    for (int i = 0; i < 20000; ++i)
    {
        const auto delay = random.nextFloat() * longestRead;
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto x = random.nextFloat() - 0.5f;
            buffer.push (channel, x);
            reference.pushSample (channel, x);
            ASSERT_NEAR (buffer.read (channel, delay), reference.popSample (channel, delay), 1.0e-6f) << i << " " << delay;
        }
    }
}
} // namespace

TEST (DelayBuffer, ReadsAsJucesDelayLineWithEitherInterpolation)
{
    // Each limit leaves room in the 1000 samples for the extra ones interpolation reads beyond the
    // whole delay: one for linear, up to three for the third-order kind.
    expectSameAsJuce<DelayInterpolation::linear, juce::dsp::DelayLineInterpolationTypes::Linear> (999.0f);
    expectSameAsJuce<DelayInterpolation::lagrange3rd, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd> (997.0f);
}

TEST (DelayBuffer, DelaysOutsideTheLineAreClamped)
{
    DelayBuffer<DelayInterpolation::linear> buffer;
    buffer.prepare (1, 10);
    for (int i = 0; i < 30; ++i)
        buffer.push (0, static_cast<float> (i));
    // Each sample holds its own index, so a read gives 29 minus the delay: 4.5 gives 24.5. 50 is
    // held at the capacity of 10, and NaN counts as no delay.
    EXPECT_EQ (buffer.read (0, 0.0f), 29.0f);
    EXPECT_EQ (buffer.read (0, 4.5f), 24.5f);
    EXPECT_EQ (buffer.read (0, 50.0f), 19.0f);
    EXPECT_EQ (buffer.read (0, -3.0f), 29.0f);
    EXPECT_EQ (buffer.read (0, std::numeric_limits<float>::quiet_NaN()), 29.0f);
}
