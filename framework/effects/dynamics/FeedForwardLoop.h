#pragma once

#include "framework/effects/dynamics/GainLaw.h"
#include "framework/effects/dynamics/KeyFilter.h"
#include "framework/effects/dynamics/LevelFollower.h"

#include <array>

namespace orvane::dynamics
{
/** Runs step on each sample of two channels (in the lanes of one vector) and writes lanes 0 and 1 out. */
template <typename Step>
void followLanes (const float* in0, const float* in1, float* out0, float* out1, size_t n, Step&& step) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        const auto level = step (LevelFollower::Lanes::Vector{in0[i], in1[i], 0.0f, 0.0f});
        out0[i] = level[0];
        out1[i] = level[1];
    }
}

/** The detector of the compressors: one peak follower on the key, or on the key through a key filter.
    The filter then runs in the follower's loop (its recursion beside the follower's), with the same
    operations as KeyFilter::process, so the same levels as filtering the key first; the caller snaps
    the filter's states after the block (KeyFilter::snapStates), as process does. */
struct PeakDetector
{
    LevelFollower& follower;
    KeyFilter* filter = nullptr;

    void follow (size_t first, size_t second, const float* in0, const float* in1, float* out0, float* out1,
                 size_t n) const noexcept
    {
        if (filter == nullptr)
        {
            follower.followPair (first, second, in0, in1, out0, out1, n);
            return;
        }
        auto key = filter->lanesOf (first, second);
        auto envelope = follower.lanesOf (first, second);
        followLanes (in0, in1, out0, out1, n,
                     [&] (auto x) { return envelope.step<LevelFollower::Mode::peak> (key.step (x)); });
        filter->keepLanes (key, first, second);
        follower.keepLanes (envelope, first, second);
    }
};

/** The detector of JUCE's noise gate: an RMS follower feeding a peak follower, both per sample (two
    channels in the lanes of one vector, as LevelFollower::followPair; the same levels bit for bit),
    optionally on the key through a key filter in the same loop (as PeakDetector). */
struct GateDetector
{
    LevelFollower& rms;
    LevelFollower& envelope;
    KeyFilter* filter = nullptr;

    void follow (size_t first, size_t second, const float* in0, const float* in1, float* out0, float* out1,
                 size_t n) const noexcept
    {
        auto rmsLanes = rms.lanesOf (first, second);
        auto envelopeLanes = envelope.lanesOf (first, second);
        const auto gate = [&] (auto x)
        { return envelopeLanes.step<LevelFollower::Mode::peak> (rmsLanes.step<LevelFollower::Mode::rms> (x)); };
        if (filter == nullptr)
        {
            followLanes (in0, in1, out0, out1, n, gate);
        }
        else
        {
            auto key = filter->lanesOf (first, second);
            followLanes (in0, in1, out0, out1, n, [&] (auto x) { return gate (key.step (x)); });
            filter->keepLanes (key, first, second);
        }
        rms.keepLanes (rmsLanes, first, second);
        envelope.keepLanes (envelopeLanes, first, second);
    }
};

/** The loop of every feed-forward dynamics processor here: per piece of gainLawPiece samples the detector
    follows two key channels at once into their levels, then the law multiplies the main channels by the
    gains of those levels in a loop without state (vectorised; a piece the law leaves at unity is skipped).
    The first `channels` channels run in pairs, an odd last one alone; key may be the same memory as main
    (each piece is detected before it is changed). Returns the last level of channels 0 and 1 (lastLevels'
    values where the block is empty or lacks the channel). Allocation-free. */
template <typename Detector, typename Law>
std::array<float, 2> processFeedForward (const Detector& detector, const Law& law,
                                         const juce::dsp::AudioBlock<float>& main,
                                         const juce::dsp::AudioBlock<const float>& key, size_t channels,
                                         std::array<float, 2> lastLevels) noexcept
{
    const auto n = juce::jmin (main.getNumSamples(), key.getNumSamples());
    float levels[2][gainLawPiece];

    for (size_t ch = 0; ch < channels; ch += 2)
    {
        const auto pair = ch + 1 < channels;
        const auto second = pair ? ch + 1 : ch;
        auto* out0 = main.getChannelPointer (ch);
        auto* out1 = main.getChannelPointer (second);
        const auto* in0 = key.getChannelPointer (ch);
        const auto* in1 = key.getChannelPointer (second);

        for (size_t start = 0; start < n; start += gainLawPiece)
        {
            const auto m = juce::jmin (gainLawPiece, n - start);
            detector.follow (ch, second, in0 + start, in1 + start, levels[0], levels[1], m);
            law.apply (out0 + start, levels[0], m);
            if (pair)
                law.apply (out1 + start, levels[1], m);
        }

        if (n > 0)
        {
            const auto last = (n - 1) % gainLawPiece;
            if (ch < lastLevels.size())
                lastLevels[ch] = levels[0][last];
            if (pair && ch + 1 < lastLevels.size())
                lastLevels[ch + 1] = levels[1][last];
        }
    }
    return lastLevels;
}
} // namespace orvane::dynamics
