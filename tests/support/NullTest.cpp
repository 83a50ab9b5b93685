/*
 * Measures how far an output strays from its input shifted by a fixed delay, and where.
 */
#include "tests/support/NullTest.h"

#include <cmath>

namespace orvane::test
{
NullResult compareDelayed (const juce::AudioBuffer<float>& input,
                           const juce::AudioBuffer<float>& output,
                           int delaySamples)
{
    NullResult result;
    const auto channels = std::min (input.getNumChannels(), output.getNumChannels());

    for (int ch = 0; ch < channels; ++ch)
    {
        for (int n = 0; n < output.getNumSamples(); ++n)
        {
            const auto source = n - delaySamples;
            // With a delay of 3, output sample 5 is held against input sample 2, and samples 0 to
            // 2 against silence.
            const auto expected = (source >= 0 && source < input.getNumSamples()) ? input.getSample (ch, source) : 0.0f;
            const auto error = std::abs (output.getSample (ch, n) - expected);

            // An equal error leaves the first place standing; a later NaN moves it, as NaN
            // compares false even with infinity.
            if (! (error <= result.maxError)) // NaN counts as the worst error
            {
                result.maxError = std::isnan (error) ? std::numeric_limits<float>::infinity() : error;
                result.worstChannel = ch;
                result.worstSample = n;
            }
        }
    }
    return result;
}
} // namespace orvane::test
