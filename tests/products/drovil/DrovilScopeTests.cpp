/*
 * Pushes square waves, noise and silence into ScopeFeed and checks the picture and the outlines
 * that come out. Each test prepares a feed, pushes blocks, then reads latestOutline() or renders
 * into an image, where alpha tells filled pixels from empty ones. A block becomes one point
 * holding its extremes, so a test signal has to reach both its levels within a single block. In an
 * outline y grows downwards, which turns a positive level into a negative y.
 */
#include "framework/core/ScopeFeed.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane::test;
using orvane::ScopeFeed;

namespace
{
juce::dsp::ProcessSpec stereoSpec()
{
    return {48000.0, 512, 2};
}

/** Pushes enough 512-sample blocks of a square wave (period 64 samples, the given levels) to fill the ring. */
void pushSquare (ScopeFeed& feed, float low, float high, int channels = 2)
{
    // 512 samples hold eight periods of 64, so a block contains both levels and gives the same
    // pair of extremes as the next one.
    juce::AudioBuffer<float> buffer (channels, 512);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (c, i, (i / 32) % 2 == 0 ? low : high);
    for (int b = 0; b < ScopeFeed::numLevels + 2; ++b)
        feed.push (buffer);
}

bool isFilled (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha() > 128;
}
} // namespace

TEST (ScopeFeed, ASquareWaveFillsTheBandBetweenItsLevels)
{
    ScopeFeed feed (false, juce::Colours::white);
    feed.prepare (stereoSpec());
    pushSquare (feed, -0.5f, 0.5f);

    juce::Image image (juce::Image::ARGB, 256, 100, true);
    feed.render (image);
    // On 100 rows a level v lands at row 50 - 50 * v, so -0.5 and 0.5 bound rows 25 to 75. Rows 27
    // and 73 lie just inside and 20 and 80 just outside, which leaves room for soft edges.
    for (const auto x : {20, 128, 250})
    {
        EXPECT_FALSE (isFilled (image, x, 20)) << x;
        EXPECT_TRUE (isFilled (image, x, 27)) << x;
        EXPECT_TRUE (isFilled (image, x, 50)) << x;
        EXPECT_TRUE (isFilled (image, x, 73)) << x;
        EXPECT_FALSE (isFilled (image, x, 80)) << x;
    }
    EXPECT_EQ (image.getPixelAt (128, 50).withAlpha (1.0f), juce::Colours::white);

    // Its outline: the negated maxima over the top, the negated minima back along the bottom.
    const auto bounds = feed.latestOutline (0).getBounds();
    EXPECT_FLOAT_EQ (bounds.getY(), -0.5f);
    EXPECT_FLOAT_EQ (bounds.getBottom(), 0.5f);
    EXPECT_FLOAT_EQ (bounds.getRight(), static_cast<float> (ScopeFeed::numLevels - 1));
}

TEST (ScopeFeed, TheClipOutlineShowsOnlyTheExcessOverFullScale)
{
    ScopeFeed clip (true, juce::Colours::red);
    clip.prepare (stereoSpec());
    // Only what exceeds 1 counts: 1.5 gives 0.5, drawn at y = -0.5, while -0.2 stays within full
    // scale and leaves the bottom at 0.
    pushSquare (clip, -0.2f, 1.5f);
    auto bounds = clip.latestOutline (0).getBounds();
    EXPECT_NEAR (bounds.getY(), -0.5f, 1.0e-6f);
    EXPECT_FLOAT_EQ (bounds.getBottom(), 0.0f);
    EXPECT_FLOAT_EQ (bounds.getRight(), static_cast<float> (ScopeFeed::numLevels));

    clip.prepare (stereoSpec());
    pushSquare (clip, -0.9f, 0.9f);
    bounds = clip.latestOutline (0).getBounds();
    EXPECT_FLOAT_EQ (bounds.getHeight(), 0.0f) << "within full scale: 0 everywhere";
}

TEST (ScopeFeed, FeedsOnlyTheChannelsBothSidesHaveAndInvertsOnRequest)
{
    ScopeFeed feed (false, juce::Colours::white);
    feed.prepare (stereoSpec());
    EXPECT_TRUE (feed.latestOutline (1).isEmpty()) << "nothing before the first point";

    pushSquare (feed, 0.1f, 0.2f, 1);
    EXPECT_FALSE (feed.latestOutline (0).isEmpty());
    EXPECT_TRUE (feed.latestOutline (1).isEmpty()) << "a one-channel buffer feeds channel 0 only";

    ScopeFeed mono (false, juce::Colours::white);
    mono.prepare ({48000.0, 512, 1});
    mono.setInverted (0, true);
    pushSquare (mono, 0.0f, 0.25f, 2);
    EXPECT_EQ (mono.getNumChannels(), 1);
    const auto bounds = mono.latestOutline (0).getBounds();
    EXPECT_FLOAT_EQ (bounds.getY(), -1.0f) << "inverted: 1 - 0";
    EXPECT_FLOAT_EQ (bounds.getBottom(), -0.75f) << "inverted: 1 - 0.25";
    EXPECT_TRUE (mono.latestOutline (1).isEmpty());
}

TEST (ScopeFeed, PushAllocatesNothingAndAPrepareStartsAfreshWithoutFreeingTheOutline)
{
    ScopeFeed feed (false, juce::Colours::white);
    feed.prepare (stereoSpec());
    juce::AudioBuffer<float> buffer (2, 512);
    signals::noise (buffer, 3, 0.5f);
    // These two pushes stay outside the guard, so work done only for the first blocks is not
    // counted.
    feed.push (buffer);
    feed.push (buffer);
    {
        AllocationGuard guard;
        for (int i = 0; i < 8; ++i)
            feed.push (buffer);
        EXPECT_EQ (guard.allocations(), 0u);
    }

    const auto before = feed.latestOutline (0);
    EXPECT_FALSE (before.isEmpty());
    feed.prepare ({96000.0, 256, 2});
    juce::Image image (juce::Image::ARGB, 64, 32, true);
    feed.render (image); // the old outline may still show until the next push
    // One silent sample is enough to make a new point. Any noise point surviving the prepare would
    // give the outline a height above 0.
    juce::AudioBuffer<float> silence (2, 1);
    silence.clear();
    feed.push (silence);
    const auto bounds = feed.latestOutline (0).getBounds();
    EXPECT_FLOAT_EQ (bounds.getHeight(), 0.0f) << "after the prepare only zeroed points remain";
}
