#include "framework/effects/dynamics/BrumoLimiterChannel.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <deque>

using namespace orvane::dynamics;

namespace
{
/** The limiter written out literally: double-ended queues, a brute-force minimum over the newest N + 1
    targets, and the smoothing as a direct N-tap convolution. The channel under test must agree with it. */
struct ReferenceLimiter
{
    ReferenceLimiter (size_t n, double ceilingIn, double releaseCoefficient)
        : length (n), ceiling (ceilingIn), delay (n, 0.0), targets (n, 1.0), ring (n, 0.0), ringIndex (n - 1)
    {
        for (size_t j = 0; j < n; ++j)
            window.push_back ((0.35875 - 0.48829 * std::cos (6.283 * j / n) + 0.14128 * std::cos (12.566 * j / n) -
                               0.01168 * std::cos (18.849 * j / n)) /
                              (n * 0.35875));
        for (auto& s : stages)
            s = {1.0, releaseCoefficient};
    }

    double process (double z)
    {
        const auto g0 = z == 0.0 ? 1.0 : std::min (1.0, std::max (0.0, ceiling / std::abs (z)));
        targets.push_back (g0);
        auto m = *std::min_element (targets.begin(), targets.end());
        targets.pop_front();
        for (auto& s : stages)
        {
            s.first = s.first + (m - s.first) * s.second;
            m = std::min (s.first, m);
        }
        ring[ringIndex] = 1.0 - m;
        double r = 0.0;
        for (size_t k = 0; k < length; ++k)
            r += ring[(ringIndex + k) % length] * window[k];
        ringIndex = ringIndex == 0 ? length - 1 : ringIndex - 1;
        delay.push_front (z);
        const auto zd = delay.back();
        delay.pop_back();
        return (1.0 - r) * zd;
    }

    size_t length;
    double ceiling;
    std::deque<double> delay, targets;
    std::vector<double> window, ring;
    size_t ringIndex;
    std::array<std::pair<double, double>, 4> stages;
};

BrumoLimiterChannel makeChannel (size_t n, double ceiling, double releaseCoefficient)
{
    BrumoLimiterChannel channel;
    channel.setLookaheadSamples (n);
    channel.ceiling = ceiling;
    for (auto& stage : channel.releaseStages)
        stage.coefficient = releaseCoefficient;
    return channel;
}
} // namespace

TEST (SlidingMinimum, ReturnsTheMinimumOfTheNewestTargetAndTheNBeforeIt)
{
    for (const size_t n : {1u, 2u, 7u, 64u})
    {
        SlidingMinimum minimum;
        minimum.setLength (n);
        std::deque<double> history (n, 1.0);
        juce::Random random (42);
        for (int i = 0; i < 5000; ++i)
        {
            const auto target = random.nextDouble();
            history.push_back (target);
            const auto expected = *std::min_element (history.begin(), history.end());
            history.pop_front();
            ASSERT_EQ (minimum.push (target), expected) << "n " << n << " at " << i;
        }
    }
}

TEST (LookaheadLimiter, AgreesWithTheDirectFormSampleBySample)
{
    // The smoothing runs as sliding sums; the direct N-tap form is the definition. They differ by rounding only.
    for (const size_t n : {1u, 2u, 10u, 240u, 1000u})
    {
        const auto coefficient = 1.0 - std::exp (-1.0 / 2205.0);
        auto channel = makeChannel (n, 0.5, coefficient);
        ReferenceLimiter reference (n, 0.5, coefficient);
        juce::Random random (7);
        double worst = 0.0;
        for (int i = 0; i < 40000; ++i)
        {
            // Bursts of loud noise between quiet stretches, so reduction rises and recovers many times.
            const auto loud = (i / 3000) % 2 == 0;
            const auto x = (random.nextDouble() * 2.0 - 1.0) * (loud ? 3.0 : 0.2);
            worst = std::max (worst, std::abs (channel.process (x) - reference.process (x)));
        }
        EXPECT_LT (worst, 1.0e-9) << "look-ahead " << n;
    }
}

TEST (LookaheadLimiter, AgreesWithTheDirectFormInBlocksOfAnySizeOnSignalAndSilence)
{
    // Runs of samples go through in pieces, in two passes each (targets and release, then smoothing and
    // delay) and idle stretches skip the smoothing: none of that may change the result beyond rounding.
    // Stretches: loud noise, silence, a lone peak, silence again.
    for (const size_t n : {1u, 10u, 240u})
    {
        const auto coefficient = 1.0 - std::exp (-1.0 / 480.0);
        auto channel = makeChannel (n, 0.5, coefficient);
        ReferenceLimiter reference (n, 0.5, coefficient);
        juce::Random random (11);
        std::vector<double> input (30000, 0.0);
        for (size_t i = 0; i < 8000; ++i)
            input[i] = (random.nextDouble() * 2.0 - 1.0) * 2.0;
        input[20000] = 0.9;

        std::vector<double> output (input);
        for (size_t start = 0, size = 1; start < output.size(); start += size, size = size * 5 % 997 + 1)
            channel.process (output.data() + start, std::min (size, output.size() - start));

        double worstSignal = 0.0, worstSilence = 0.0;
        for (size_t i = 0; i < input.size(); ++i)
        {
            const auto error = std::abs (output[i] - reference.process (input[i]));
            auto& worst = i < 8000 + n ? worstSignal : worstSilence;
            worst = std::max (worst, error);
        }
        EXPECT_LT (worstSignal, 1.0e-9) << "look-ahead " << n;
        EXPECT_LT (worstSilence, 1.0e-9) << "look-ahead " << n;
    }
}

TEST (LookaheadLimiter, PairAgreesWithTheDirectFormThroughParameterChanges)
{
    // Two channels through processPair in blocks of odd sizes, the ceiling and the release changed between
    // blocks, each channel against its own direct form: loud noise, quiet noise, silence, and one channel
    // limited while the other rests. The run is long enough for the sliding sums to be rebuilt.
    for (const size_t n : {1u, 97u, 240u})
    {
        const auto slow = 1.0 - std::exp (-1.0 / 2400.0), fast = 1.0 - std::exp (-1.0 / 48.0);
        auto first = makeChannel (n, 0.5, slow), second = makeChannel (n, 0.5, slow);
        ReferenceLimiter firstReference (n, 0.5, slow), secondReference (n, 0.5, slow);
        juce::Random random (23);
        std::vector<double> a (997), b (997);
        double worst = 0.0;
        size_t position = 0;
        for (int block = 0; block < 100; ++block)
        {
            const auto size = (size_t)(1 + (block * 131) % 997);
            const auto ceiling = block % 20 < 12 ? 0.5 : 0.25;
            const auto coefficient = block % 14 < 7 ? slow : fast;
            for (auto* channel : {&first, &second})
            {
                channel->ceiling = ceiling;
                for (auto& stage : channel->releaseStages)
                    stage.coefficient = coefficient;
            }
            for (auto* reference : {&firstReference, &secondReference})
            {
                reference->ceiling = ceiling;
                for (auto& stage : reference->stages)
                    stage.second = coefficient;
            }

            for (size_t i = 0; i < size; ++i, ++position)
            {
                const auto noise = random.nextDouble() * 2.0 - 1.0;
                const auto stretch = position / 9000 % 4;
                a[i] = stretch == 3 ? 0.0 : noise * (stretch == 1 ? 0.1 : 1.5);
                b[i] = stretch == 2 ? noise * 2.0 : (stretch == 0 ? 0.0 : noise * 0.05);
            }
            std::vector<double> inA (a.begin(), a.begin() + (std::ptrdiff_t)size),
                inB (b.begin(), b.begin() + (std::ptrdiff_t)size);
            BrumoLimiterChannel::processPair (first, second, a.data(), b.data(), size);
            for (size_t i = 0; i < size; ++i)
            {
                worst = std::max (worst, std::abs (a[i] - firstReference.process (inA[i])));
                worst = std::max (worst, std::abs (b[i] - secondReference.process (inB[i])));
            }
        }
        EXPECT_LT (worst, 1.0e-9) << "look-ahead " << n;
    }
}

TEST (LookaheadLimiter, WindowSumsMatchTheirClosedForms)
{
    EXPECT_NEAR (makeChannel (1, 1.0, 1.0).getWindowSum(), (0.35875 - 0.48829 + 0.14128 - 0.01168) / 0.35875, 1e-12);
    EXPECT_NEAR (makeChannel (1, 1.0, 1.0).getWindowSum(), 0.000167, 1e-6);
    EXPECT_NEAR (makeChannel (2, 1.0, 1.0).getWindowSum(), 1.394, 1e-3);
    for (const size_t n : {10u, 240u, 4800u})
        EXPECT_NEAR (makeChannel (n, 1.0, 1.0).getWindowSum(), 1.00003, 1e-5) << n;
}

TEST (LookaheadLimiter, DelaysByTheLookaheadAndNeverExceedsTheCeiling)
{
    const size_t n = 240;
    const double ceiling = 0.25;

    // Below the ceiling: a pure delay of N samples.
    auto quiet = makeChannel (n, ceiling, 0.01);
    for (size_t i = 0; i < 2 * n; ++i)
    {
        const auto y = quiet.process (i == 0 ? 0.2 : 0.0);
        EXPECT_EQ (y, i == n ? 0.2 : 0.0) << i;
    }

    // Loud noise: never above the ceiling (the window's taps sum to slightly more than 1).
    auto loud = makeChannel (n, ceiling, 1.0 - std::exp (-1.0 / 4800.0));
    juce::Random random (3);
    double peak = 0.0;
    for (int i = 0; i < 96000; ++i)
        peak = std::max (peak, std::abs (loud.process ((random.nextDouble() * 2.0 - 1.0) * 4.0)));
    EXPECT_LE (peak, ceiling * (1.0 + 1.0e-12));
    EXPECT_GT (peak, ceiling * 0.9);
}

TEST (LookaheadLimiter, SpikeAtTwiceTheCeilingComesOutAtAboutHalf)
{
    const size_t n = 64;
    auto channel = makeChannel (n, 0.5, 1.0 - std::exp (-1.0 / 480.0));
    double spikeOut = 0.0;
    for (size_t i = 0; i <= n; ++i)
    {
        const auto y = channel.process (i == 0 ? 1.0 : 0.0);
        if (i == n)
            spikeOut = y;
    }
    EXPECT_NEAR (spikeOut, 1.0 * (1.0 - 0.5 * channel.getWindowSum()), 1e-9);
}

TEST (LookaheadLimiter, ZeroCeilingSilencesAndZeroLookaheadStillLimits)
{
    auto silent = makeChannel (16, 0.0, 0.1);
    for (int i = 0; i < 200; ++i)
    {
        const auto y = silent.process (i % 3 == 0 ? 0.0 : 0.7);
        EXPECT_TRUE (std::isfinite (y));
        if (i > 40)
        {
            EXPECT_NEAR (y, 0.0, 1e-4);
        }
    }

    BrumoLimiterChannel shortest;
    shortest.sampleRate = 48000.0;
    shortest.setLookahead (0.0);
    EXPECT_EQ (shortest.getLookaheadSamples(), 1u);
    shortest.setLookahead (-5.0);
    EXPECT_EQ (shortest.getLookaheadSamples(), 1u);
    shortest.setLookahead (1.0e9);
    EXPECT_EQ (shortest.getLookaheadSamples(), 48000u);
}

TEST (LookaheadLimiter, ReleaseCoefficientsFollowTheReleaseTime)
{
    BrumoLimiterChannel channel;
    channel.sampleRate = 48000.0;
    channel.setReleaseMilliseconds (200.0);
    for (const auto& stage : channel.releaseStages)
        EXPECT_DOUBLE_EQ (stage.coefficient, 1.0 - std::exp (-1.0 / 9600.0));
    channel.setReleaseMilliseconds (0.0);
    EXPECT_EQ (channel.releaseStages[0].coefficient, 1.0);
    channel.setReleaseMilliseconds (-3.0);
    EXPECT_EQ (channel.releaseStages[3].coefficient, 1.0);
}

TEST (LookaheadLimiter, ChangingTheLookaheadKeepsTheNewestSamples)
{
    auto channel = makeChannel (8, 1.0, 1.0);
    for (int i = 1; i <= 8; ++i)
        channel.process (i * 0.01);
    channel.setLookaheadSamples (4); // keeps 0.05 .. 0.08
    EXPECT_NEAR (channel.process (0.0), 0.05, 1e-12);
    channel.setLookaheadSamples (4); // unchanged: nothing is cleared
    EXPECT_NEAR (channel.process (0.0), 0.06, 1e-12);
}

namespace
{
/** Two channels through processPair and two through process alone, over the same blocks: one channel is
    limited in bursts, the other is quiet except for its own bursts (so one is idle while the other limits),
    both have silent stretches, the blocks have odd sizes, and ceiling and release change between blocks. */
template <typename Sample> void checkPairMatchesSingleChannels (size_t firstLength, size_t secondLength)
{
    using Channel = BasicBrumoLimiterChannel<Sample>;
    Channel pairFirst, pairSecond, aloneFirst, aloneSecond;
    for (auto* channel : {&pairFirst, &pairSecond, &aloneFirst, &aloneSecond})
        channel->sampleRate = 48000.0;
    pairFirst.setLookaheadSamples (firstLength);
    aloneFirst.setLookaheadSamples (firstLength);
    pairSecond.setLookaheadSamples (secondLength);
    aloneSecond.setLookaheadSamples (secondLength);

    juce::Random random (5);
    std::vector<Sample> first (997), second (997), expectedFirst (997), expectedSecond (997);
    size_t position = 0;
    for (int block = 0; block < 400; ++block)
    {
        const auto size = (size_t)(1 + (block * 37) % 997);
        const auto ceiling = block % 50 < 25 ? 0.5 : 0.2;
        const auto releaseMs = block % 30 < 10 ? 1.0 : 5.0; // short: quiet stretches come to rest
        for (auto* channel : {&pairFirst, &pairSecond, &aloneFirst, &aloneSecond})
        {
            channel->ceiling = ceiling;
            channel->setReleaseMilliseconds (releaseMs);
        }

        for (size_t i = 0; i < size; ++i, ++position)
        {
            const auto noise = random.nextDouble() * 2.0 - 1.0;
            const auto phase = position / 20000 % 4;
            first[i] = (Sample)(phase == 3 ? 0.0 : noise * (phase == 1 ? 0.1 : 1.5));
            second[i] = (Sample)(position / 15000 % 3 == 2 ? noise * 2.0 : (phase == 0 ? 0.0 : noise * 0.05));
        }
        expectedFirst = first;
        expectedSecond = second;

        Channel::processPair (pairFirst, pairSecond, first.data(), second.data(), size);
        aloneFirst.process (expectedFirst.data(), size);
        aloneSecond.process (expectedSecond.data(), size);

        for (size_t i = 0; i < size; ++i)
        {
            ASSERT_EQ (first[i], expectedFirst[i]) << "block " << block << ", sample " << i;
            ASSERT_EQ (second[i], expectedSecond[i]) << "block " << block << ", sample " << i;
        }
    }
}
} // namespace

TEST (LookaheadLimiter, PairOfChannelsGivesExactlyWhatEachGivesAlone)
{
    // The lanes of a pair run the same arithmetic as a lone channel: the results are bit-identical, on
    // limiting, quiet and silent stretches, across the sums' rebuilds (the run passes many rebuild
    // intervals) and with one channel idle while the other limits. Channels of different look-aheads
    // run one after the other.
    checkPairMatchesSingleChannels<float> (240, 240);
    checkPairMatchesSingleChannels<double> (240, 240);
    checkPairMatchesSingleChannels<float> (1, 1);
    checkPairMatchesSingleChannels<double> (33, 32);
}

namespace
{
/** The channel's arithmetic as it was written before its loops were rearranged (the gain targets by compare
    and select, the release stages one after the other on each sample, the four sliding sums as separate
    complex recursions, their weighted sum in order), one sample at a time with no idle state. Until the sums
    are first rebuilt from the ring (16384 samples) and while the channel never rests and restarts, every
    output must be the channel's bit for bit. */
template <typename Sample> struct PreviousForm
{
    PreviousForm (size_t n, double ceilingIn, double releaseCoefficient)
        : length (n), ceiling (ceilingIn), coefficient (releaseCoefficient), delay (n, Sample (0)), targets (n, 1.0),
          ring (n, 0.0)
    {
        const auto nd = (double)n;
        for (size_t k = 0; k < 4; ++k)
        {
            const auto angle = (double)k * 6.283 / nd;
            rotationRe[k] = std::cos (angle);
            rotationIm[k] = std::sin (angle);
            wrapRe[k] = std::cos (angle * nd);
            wrapIm[k] = std::sin (angle * nd);
        }
        normalisation = 1.0 / (nd * 0.35875);
    }

    Sample process (Sample x)
    {
        const auto ratio = ceiling / std::abs ((double)x);
        const auto bounded = ratio < 1.0 ? ratio : 1.0;
        targets.push_back (0.0 < bounded ? bounded : 0.0);
        auto g = *std::min_element (targets.begin(), targets.end());
        targets.pop_front();
        for (auto& stage : stages)
        {
            stage = (1.0 - coefficient) * stage + coefficient * g;
            g = stage < g ? stage : g;
        }
        const auto reduction = 1.0 - g;
        const auto out = ring[position];
        ring[position] = reduction;
        position = (position + 1) % length;

        re[0] += reduction - out;
        for (size_t k = 1; k < 4; ++k)
        {
            const auto inRe = reduction - wrapRe[k] * out;
            const auto inIm = wrapIm[k] * out;
            const auto nextRe = (rotationRe[k] * re[k] - rotationIm[k] * im[k]) + inRe;
            im[k] = (rotationRe[k] * im[k] + rotationIm[k] * re[k]) - inIm;
            re[k] = nextRe;
        }
        const auto smoothed = (0.35875 * re[0] + -0.48829 * re[1] + 0.14128 * re[2] + -0.01168 * re[3]) * normalisation;

        delay.push_back (x);
        const auto delayed = (double)delay.front();
        delay.pop_front();
        return (Sample)((1.0 - smoothed) * delayed);
    }

    size_t length, position = 0;
    double ceiling, coefficient, normalisation;
    std::deque<Sample> delay;
    std::deque<double> targets;
    std::vector<double> ring;
    std::array<double, 4> stages{1.0, 1.0, 1.0, 1.0}, re{}, im{}, rotationRe{}, rotationIm{}, wrapRe{}, wrapIm{};
};

template <typename Sample> void checkAgainstPreviousForm (size_t n, bool paired)
{
    const auto coefficient = 1.0 - std::exp (-1.0 / 4800.0);
    BasicBrumoLimiterChannel<Sample> first, second;
    for (auto* channel : {&first, &second})
    {
        channel->setLookaheadSamples (n);
        channel->ceiling = 0.125;
        for (auto& stage : channel->releaseStages)
            stage.coefficient = coefficient;
    }
    PreviousForm<Sample> firstReference (n, 0.125, coefficient), secondReference (n, 0.125, coefficient);

    // Loud noise on both, then the first falls silent while the second goes on quietly (its release still
    // running), in blocks of odd sizes; 16000 samples in all.
    juce::Random random (17);
    std::vector<Sample> a (997), b (997);
    size_t position = 0;
    for (int block = 0; position < 16000; ++block)
    {
        const auto size = std::min ((size_t)(1 + (block * 131) % 997), (size_t)16000 - position);
        for (size_t i = 0; i < size; ++i, ++position)
        {
            const auto noise = random.nextDouble() * 2.0 - 1.0;
            a[i] = (Sample)(position < 8000 ? 0.25 * noise : 0.0);
            b[i] = (Sample)(position < 8000 ? 0.25 * noise : 0.01 * noise);
        }
        std::vector<Sample> inA (a.begin(), a.begin() + (std::ptrdiff_t)size), inB (b.begin(), b.begin() + (std::ptrdiff_t)size);
        if (paired)
            BasicBrumoLimiterChannel<Sample>::processPair (first, second, a.data(), b.data(), size);
        else
        {
            first.process (a.data(), size);
            second.process (b.data(), size);
        }
        for (size_t i = 0; i < size; ++i)
        {
            ASSERT_EQ (a[i], firstReference.process (inA[i])) << "look-ahead " << n << ", block " << block << ", sample " << i;
            ASSERT_EQ (b[i], secondReference.process (inB[i])) << "look-ahead " << n << ", block " << block << ", sample " << i;
        }
    }
}
} // namespace

TEST (LookaheadLimiter, GivesExactlyWhatItsPreviousArithmeticGaveOnSignalAndSilence)
{
    // Look-aheads shorter and longer than a piece (128 samples), lone channels and pairs, both sample types.
    for (const size_t n : {1u, 3u, 97u, 240u, 1000u})
        for (const auto paired : {false, true})
        {
            checkAgainstPreviousForm<float> (n, paired);
            checkAgainstPreviousForm<double> (n, paired);
        }
}
