#include "tests/framework/pitch/RerazReference.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

using namespace orvane;
using namespace orvane::test;

namespace
{
constexpr double rate = 48000.0;

struct Settings
{
    const char* name;
    RerazDelay::Targets targets;
    float pitch = 0.0f, modFreq = 0.5f, syncTime = 2.0f;
    bool syncOn = false, pingPost = false;
};

/** The bench's set-up first, then the corners: reverse only, forwards only with the low-pass
    off, sync, a post-loop ping-pong pulling the other way, heavy chew and feedback. */
const Settings settingsTable[] = {
    {"bench", {0.4f, 0.3f, 0.3f, 0.2f, 0.3f, 0.5f, 0.3f, 0.5f}, 7.0f},
    {"bench without pitch", {0.4f, 0.3f, 0.3f, 0.2f, 0.3f, 0.5f, 0.3f, 0.5f}, 0.0f},
    {"reverse, post ping-pong, pitch down", {0.1f, 0.0f, -0.7f, 0.0f, 1.0f, 0.7f, 0.6f, 1.0f}, -5.0f, 0.2f, 2.0f,
     false, true},
    {"forwards, synced, no low-pass", {0.0f, 0.8f, 0.5f, 0.8f, 0.0f, 0.95f, 0.0f, 0.8f}, 12.0f, 1.0f, 0.5f, true},
};

/** Runs both forms over the input in blocks of the given sizes (cycled), with the targets moved
    half-way through so that every smoother glides, and expects every output sample to be the same bit for bit. */
void expectSameOutput (const Settings& s, const juce::AudioBuffer<float>& input, int preparedBlock,
                       std::initializer_list<int> blockSizes)
{
    const int channels = input.getNumChannels();
    const juce::dsp::ProcessSpec spec{rate, static_cast<juce::uint32> (preparedBlock),
                                      static_cast<juce::uint32> (channels)};
    RerazDelay fast;
    RerazReference reference;
    fast.prepare (spec, s.pitch);
    reference.prepare (spec, s.pitch);
    auto apply = [&] (const RerazDelay::Targets& t)
    {
        fast.setTargets (t);
        fast.setModFreq (s.modFreq);
        fast.setSyncTime (s.syncTime);
        fast.setSyncOn (s.syncOn);
        fast.setPingPost (s.pingPost);
        reference.setTargets (t);
        reference.setModFreq (s.modFreq);
        reference.setSyncTime (s.syncTime);
        reference.setSyncOn (s.syncOn);
        reference.setPingPost (s.pingPost);
    };
    apply (s.targets);

    auto a = input, b = input;
    const juce::ScopedNoDenormals noDenormals; // as MorphRERAZ runs it
    const std::vector<int> sizes (blockSizes);
    int start = 0;
    for (size_t i = 0; start < input.getNumSamples(); ++i)
    {
        if (start >= input.getNumSamples() / 2 && start - sizes[(i - 1) % sizes.size()] < input.getNumSamples() / 2)
        {
            auto moved = s.targets;
            moved.time = std::min (1.0f, moved.time + 0.05f);
            moved.pingpong = -moved.pingpong;
            moved.chew = 0.5f * moved.chew;
            moved.reverse = 1.0f - moved.reverse;
            moved.lowpass = moved.lowpass > 0.0f ? 0.0f : 0.4f;
            moved.wet = 0.5f * moved.wet;
            moved.modAmount = 1.0f - moved.modAmount;
            apply (moved);
        }
        const int n = std::min (sizes[i % sizes.size()], input.getNumSamples() - start);
        juce::dsp::AudioBlock<float> blockA (a.getArrayOfWritePointers(), (size_t)channels, (size_t)start, (size_t)n);
        juce::dsp::AudioBlock<float> blockB (b.getArrayOfWritePointers(), (size_t)channels, (size_t)start, (size_t)n);
        fast.process (blockA);
        reference.process (blockB);
        start += n;
    }

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (std::bit_cast<std::uint32_t> (a.getSample (c, i)), std::bit_cast<std::uint32_t> (b.getSample (c, i)))
                << s.name << ", channel " << c << " of " << channels << ", sample " << i << ": " << a.getSample (c, i)
                << " against " << b.getSample (c, i);
}

/** A tone of a few harmonics with a loud burst (the limiter engages) and a few non-finite samples. */
juce::AudioBuffer<float> tone (int channels, int length)
{
    auto buffer = signals::make (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
        {
            const double phase = 2.0 * juce::MathConstants<double>::pi * (196.0 + 20.0 * c) * i / rate;
            float value = 0.3f * static_cast<float> (std::sin (phase) + 0.5 * std::sin (3.0 * phase));
            if (i >= 30000 && i < 32000)
                value *= 8.0f;
            buffer.setSample (c, i, value);
        }
    buffer.setSample (0, 1000, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (channels - 1, 1001, std::numeric_limits<float>::infinity());
    return buffer;
}
} // namespace

TEST (RerazEquivalence, ChannelByChannelLoopsMatchTheSampleBySampleFormBitForBit)
{
    // Four seconds: every setting echoes more than once; blocks of one sample, odd sizes and
    // blocks beyond the prepared size.
    for (const auto& s : settingsTable)
        for (const int channels : {1, 2, 3})
        {
            SCOPED_TRACE (testing::Message() << s.name << ", " << channels << " channels");
            expectSameOutput (s, tone (channels, 4 * 48000), 512, {512, 1, 37, 700, 256});
            if (testing::Test::HasFatalFailure())
                return;
        }
}

TEST (RerazEquivalence, SilenceAndSmallChunksMatchToo)
{
    for (const auto& s : settingsTable)
    {
        SCOPED_TRACE (s.name);
        expectSameOutput (s, signals::make (2, 3 * 48000), 512, {512});
        // A host that prepared 100-sample blocks gets 100-sample chunks.
        expectSameOutput (s, tone (2, 3 * 48000), 100, {100, 63, 250});
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST (RerazEquivalence, LongRunsWhereTheSmoothersComeToRestMatchToo)
{
    // The smoothers take seconds to rest on their targets and minutes for their last velocity to
    // die out; a long run holds the chunks that skip them, then the move half-way wakes them.
    for (const int settings : {0, 2})
    {
        SCOPED_TRACE (settingsTable[settings].name);
        expectSameOutput (settingsTable[settings], tone (2, 40 * 48000), 512, {512});
        if (testing::Test::HasFatalFailure())
            return;
    }
}
