#include "framework/effects/pitch/MorphRERAZ.h"
#include "framework/identifiers/ChainIds.h"
#include "tests/framework/engine/EngineFixture.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Signals.h"

#include <soundtouch/SoundTouch.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

using namespace orvane;
using namespace orvane::test;
namespace ids = ChainIds;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr int syncSwitch = 2;     // "Switch0"
constexpr int pingPostSwitch = 3; // "Switch1"

/** A RERAZ bound to the always-on "Bypass" switch: one dry-free echo (wet 1, feedback 0), read
    forwards, no chew, low-pass or modulation, unless a test says otherwise. */
class RerazTest : public ::testing::Test
{
protected:
    std::unique_ptr<MorphRERAZ> make (std::initializer_list<std::pair<juce::Identifier, juce::var>> values = {},
                                      int channels = 2)
    {
        element = juce::ValueTree (ids::Effect);
        element.setProperty (ids::Type, "RERAZ", nullptr);
        element.setProperty (ids::OnMacro, 1, nullptr);
        element.setProperty (ids::SyncOnMacro, syncSwitch, nullptr);
        element.setProperty (ids::pingPost, pingPostSwitch, nullptr);
        for (const auto& [id, v] : std::initializer_list<std::pair<juce::Identifier, juce::var>>{{ids::time, 0.0f},
                                                                                                 {ids::syncTime, 2.0f},
                                                                                                 {ids::feedback, 0.0f},
                                                                                                 {ids::wet, 1.0f},
                                                                                                 {ids::reverse, 0.0f},
                                                                                                 {ids::lowpass, 0.0f},
                                                                                                 {ids::chew, 0.0f},
                                                                                                 {ids::modAmount, 0.0f},
                                                                                                 {ids::modFreq, 0.0f},
                                                                                                 {ids::pingpong, 0.0f},
                                                                                                 {ids::pitch, 0.0f}})
            element.setProperty (id, v, nullptr);
        for (const auto& [id, v] : values)
            element.setProperty (id, v, nullptr);

        auto effect = std::make_unique<MorphRERAZ> (parameters.essentials, element);
        effect->prepare ({rate, static_cast<juce::uint32> (block), static_cast<juce::uint32> (channels)});
        return effect;
    }

    void setSync (bool on) { ChainParameters::set (parameters.switches[syncSwitch - 1], on ? 1.0f : 0.0f); }

    /** Runs the whole buffer through the effect in blocks, checking that nothing is allocated. */
    static void run (MorphableEffect& effect, juce::AudioBuffer<float>& buffer)
    {
        AllocationGuard guard;
        for (int start = 0; start < buffer.getNumSamples(); start += block)
        {
            const auto n = std::min (block, buffer.getNumSamples() - start);
            juce::dsp::AudioBlock<float> sub (buffer.getArrayOfWritePointers(), (size_t)buffer.getNumChannels(),
                                              (size_t)start, (size_t)n);
            effect.process (juce::dsp::ProcessContextReplacing<float> (sub));
        }
        EXPECT_EQ (guard.allocations(), 0u);
    }

    /** The index of the largest |sample| of a channel at or after `from`. */
    static int loudestFrom (const juce::AudioBuffer<float>& buffer, int channel, int from)
    {
        int best = from;
        for (int i = from; i < buffer.getNumSamples(); ++i)
            if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
                best = i;
        return best;
    }

    /** The first sample at or after `from` whose magnitude exceeds the threshold, or -1. */
    static int onsetFrom (const juce::AudioBuffer<float>& buffer, int channel, int from, float threshold = 0.05f)
    {
        for (int i = from; i < buffer.getNumSamples(); ++i)
            if (std::abs (buffer.getSample (channel, i)) > threshold)
                return i;
        return -1;
    }

    static void toneBurst (juce::AudioBuffer<float>& buffer, int at, int length, float amplitude = 0.5f)
    {
        buffer.clear();
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < length && at + i < buffer.getNumSamples(); ++i)
                buffer.setSample (
                    c, at + i, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * i / (float)rate));
    }

    ChainParameters parameters;
    juce::ValueTree element;
};
} // namespace

TEST_F (RerazTest, EchoArrivesOneDelayTimeLater)
{
    struct Case
    {
        bool sync;
        float time;
        float syncTime;
        int expected;
        int settle;
        const char* what;
    };
    for (const auto c :
         {Case{false, 0.0f, 0.0f, 960, 4800, "time 0: 20 ms"},
          Case{true, 0.0f, 2.0f, 24000, 4800, "sync 2 at 120 BPM: 0.5 s"},
          Case{true, 0.0f, 1.0f, 12000, 4800, "sync 1: a quarter of a second"},
          Case{false, 1.0f, 0.0f, 288000, 10 * 48000, "time 1: 6 s, once the delay time has glided there"}})
    {
        setSync (c.sync);
        auto effect = make ({{ids::time, c.time}, {ids::syncTime, c.syncTime}});
        auto buffer = signals::make (2, c.settle + c.expected + 4800);
        signals::impulse (buffer, c.settle, 0.5f);
        run (*effect, buffer);

        for (int channel = 0; channel < 2; ++channel)
        {
            const int loudest = loudestFrom (buffer, channel, c.settle + 1);
            EXPECT_NEAR (loudest - c.settle, c.expected, 1) << c.what;
            EXPECT_NEAR (std::abs (buffer.getSample (channel, loudest)), 0.5f, 0.01f) << c.what;
            EXPECT_LT (std::abs (buffer.getSample (channel, c.settle)), 1.0e-6f) << c.what << ": wet only";
        }
    }
    EXPECT_EQ (make()->delay.getLineLength(), 6 * 48000 + 512 + 257);
}

TEST_F (RerazTest, FeedbackDecidesHowManyEchoesFollow)
{
    setSync (true);
    for (const float feedback : {0.0f, 0.5f})
    {
        auto effect = make ({{ids::feedback, feedback}});
        auto buffer = signals::make (1, 4800 + 3 * 24000 + 4800);
        signals::impulse (buffer, 4800, 0.5f);
        juce::AudioBuffer<float> mono (buffer.getArrayOfWritePointers(), 1, buffer.getNumSamples());
        run (*effect, mono);

        EXPECT_NEAR (std::abs (buffer.getSample (0, 4800 + 24000)), 0.5f, 0.01f);
        const float second = std::abs (buffer.getSample (0, loudestFrom (buffer, 0, 4800 + 24000 + 100)));
        if (feedback == 0.0f)
            EXPECT_LT (second, 0.001f) << "a single echo";
        else
            EXPECT_NEAR (second, 0.25f, 0.01f) << "the second echo, one more delay time later";
    }
}

TEST_F (RerazTest, PingPongSpreadsTheDelayAcrossChannelsButNotAMonoBlock)
{
    // The offset reaches the delay times through their 1 s damped smoother (it starts from the
    // first sample's value), so the impulse comes once they have settled.
    setSync (true);
    constexpr int settle = 10 * 48000;
    auto effect = make ({{ids::pingpong, 1.0f}});
    auto buffer = signals::make (2, settle + 24000 + 4800);
    signals::impulse (buffer, settle, 0.5f);
    run (*effect, buffer);
    EXPECT_NEAR (loudestFrom (buffer, 0, settle + 1) - settle, 24000, 1) << "the first channel keeps the whole delay";
    EXPECT_NEAR (loudestFrom (buffer, 1, settle + 1) - settle, 960, 1)
        << "an offset of 1 shortens the last channel to 20 ms";

    auto monoEffect = make ({{ids::pingpong, 1.0f}}, 1);
    auto mono = signals::make (1, 4800 + 24000 + 4800);
    signals::impulse (mono, 4800, 0.5f);
    run (*monoEffect, mono);
    EXPECT_NEAR (loudestFrom (mono, 0, 4801) - 4800, 24000, 1);
}

TEST_F (RerazTest, PitchShiftingShortensTheReadsByTheShiftersLatency)
{
    // The echo of a shifted loop arrives one delay time less the latency SoundTouch reports, plus
    // whatever SoundTouch itself delays the burst by; a lone SoundTouch fed the same chunks tells.
    setSync (true);
    for (const int semitones : {12, -7})
    {
        soundtouch::SoundTouch lone;
        lone.setSampleRate (48000);
        lone.setChannels (2);
        lone.setPitchSemiTones (semitones);
        const int reported = lone.getSetting (SETTING_INITIAL_LATENCY);

        const int burstAt = 48000, length = 2400;
        auto reference = signals::make (2, 96000);
        toneBurst (reference, burstAt, length);
        std::vector<float> frames (2 * block);
        for (int start = 0; start < reference.getNumSamples(); start += block)
        {
            const int count = juce::jmin (block, reference.getNumSamples() - start);
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < 2; ++c)
                    frames[(size_t)(2 * i + c)] = reference.getSample (c, start + i);
            lone.putSamples (frames.data(), (unsigned) count);
            const auto got = static_cast<int> (lone.receiveSamples (frames.data(), (unsigned) count));
            for (int i = 0; i < count; ++i)
                reference.setSample (0, start + i, i < got ? frames[(size_t)(2 * i)] : 0.0f);
        }
        const int shifterDelay = onsetFrom (reference, 0, burstAt) - burstAt;

        for (const auto& [syncTime, delay] : {std::pair{2.0f, 24000}, std::pair{0.1f, 0}})
        {
            auto effect = make ({{ids::pitch, semitones}, {ids::syncTime, syncTime}});
            EXPECT_EQ (effect->delay.getPitchLatencySamples(), reported);

            auto buffer = signals::make (2, 48000 * 2);
            toneBurst (buffer, burstAt, length);
            run (*effect, buffer);

            const int readDistance = std::max (delay - reported, 512); // a 20 ms delay reads 512 samples back at least
            EXPECT_NEAR (onsetFrom (buffer, 0, burstAt) - burstAt, readDistance + shifterDelay, 2)
                << semitones << " semitones, sync " << syncTime;
        }
    }
}

TEST_F (RerazTest, PitchChangesReachSoundTouchOffTheAudioThread)
{
    auto effect = make();
    auto buffer = signals::make (2, 48000);
    EXPECT_EQ (effect->delay.getPitchLatencySamples(), 0) << "pitch 0 leaves the shifter idle";

    for (const float semitones : {7.0f, -12.5f, 24.0f, 0.0f})
    {
        element.setProperty (ids::pitch, semitones, nullptr);
        MorphableEffect::raiseFlag (effect->parametersPending);
        signals::noise (buffer, 4, 0.5f);
        run (*effect, buffer); // asks for the pitch, allocation-free

        ASSERT_TRUE (pumpUntil ([&] { return effect->delay.getAppliedPitch() == semitones; }, 2000)) << semitones;
        signals::noise (buffer, 5, 0.5f);
        run (*effect, buffer); // runs at the new pitch, still allocation-free
        EXPECT_TRUE (signals::allFinite (buffer));
    }
    EXPECT_EQ (effect->delay.getPitchLatencySamples(), 0);
}

TEST_F (RerazTest, ChewSilencesWhatStaysBelowItsThreshold)
{
    // Chew 1 keeps only the part of a loop sample beyond 0.75^10 (about 0.0563).
    setSync (true);
    for (const auto& [amplitude, audible] : {std::pair{0.05f, false}, std::pair{0.3f, true}})
    {
        auto effect = make ({{ids::chew, 1.0f}});
        auto buffer = signals::make (1, 4800 + 24000 + 4800);
        toneBurst (buffer, 4800, 2400, amplitude);
        run (*effect, buffer);
        const float echo = buffer.getMagnitude (0, 4800 + 24000, 2400);
        if (audible)
            EXPECT_GT (echo, 0.1f);
        else
            EXPECT_LT (echo, 1.0e-6f);
    }
}

TEST_F (RerazTest, ReverseOnePlaysTheLineBackwards)
{
    // Windows of U = 24000 samples restart every U / 2 output samples (the read runs back one
    // sample per output sample while the write runs forward). A ramp written at 30000 is played
    // back, reversed, from the window that starts at 36000: its last sample at 42000 - 99.
    setSync (true);
    auto effect = make ({{ids::reverse, 1.0f}}, 1);
    auto buffer = signals::make (1, 48000);
    for (int k = 0; k < 100; ++k)
        buffer.setSample (0, 30000 + k, 0.005f * k);
    run (*effect, buffer);

    const int loudest = loudestFrom (buffer, 0, 30100);
    EXPECT_NEAR (loudest, 42000 - 99, 2);
    for (int k = 1; k < 90; ++k)
    {
        // Falling by the ramp's step, less what the loop's DC blocker (a 5 Hz high-pass) takes.
        const float step = buffer.getSample (0, loudest + k - 1) - buffer.getSample (0, loudest + k);
        EXPECT_GT (step, 0.0045f) << k;
        EXPECT_LT (step, 0.0051f) << k;
    }
}

TEST_F (RerazTest, ChannelsBeyondSixteenAreLeftAlone)
{
    setSync (true);
    auto effect = make ({}, 18);
    auto buffer = signals::make (18, 4096);
    signals::noise (buffer, 6, 0.5f);
    auto input = buffer;
    run (*effect, buffer);
    for (int c = 16; c < 18; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));
    EXPECT_TRUE (signals::allFinite (buffer));
}

TEST (RerazChew, ShaperMatchesItsPowerFormAndNoChewLeavesTheLoop)
{
    // The shaper as first written, on std::pow (it was skipped for y = 0 or no chew).
    auto reference = [] (float y, float threshold, float exponent)
    {
        const float a = (y - std::clamp (y, -threshold, threshold)) / (1.0f - threshold);
        if (a == 0.0f)
            return 0.0f;
        const float rest = 1.0f - std::abs (a);
        const float r2 = rest * rest, r4 = r2 * r2, r12 = r4 * r4 * r4;
        const float inner = 1.0f - r12 * std::sqrt (rest);
        const float shaped = exponent == 0.0f ? a : a * std::pow (inner, exponent);
        return std::clamp (shaped, -1.0f, 1.0f);
    };

    double worst = 0.0;
    for (const float chew : {0.0f, 0.001f, 0.2f, 0.5f, 0.8f, 1.0f})
    {
        const float threshold = std::pow (0.75f * chew, 10.0f);
        const float exponent = 3.0f / (1.0f - 0.73f * chew) - 3.0f;
        std::vector<float> inputs{1.0e-30f, 1.0e-9f, threshold, std::nextafter (threshold, 1.0f), 1.0f};
        for (int i = 1; i <= 20000; ++i)
            inputs.push_back (static_cast<float> (i) / 20000.0f);
        for (const float magnitude : inputs)
            for (const float y : {magnitude, -magnitude})
            {
                const float fast = RerazDelay::shapeChew (y, threshold, exponent);
                ASSERT_TRUE (std::isfinite (fast)) << y;
                if (chew == 0.0f)
                {
                    ASSERT_EQ (fast, y);
                }
                worst = std::max (worst, std::abs (static_cast<double> (fast) - reference (y, threshold, exponent)));
            }
        // A silent loop skips the shaper and is set to +0, which is what the shaper gives for either zero.
        for (const float zero : {0.0f, -0.0f})
            EXPECT_EQ (std::bit_cast<std::uint32_t> (RerazDelay::shapeChew (zero, threshold, exponent)), 0u) << chew;
    }
    EXPECT_LT (worst, 1.0e-6); // measured about 2e-7
}

TEST (RerazSmoother, GlidesComeToRestAndSkippingThemMatchesTheirSteps)
{
    // The smoothing times of the delay, the depth, the limiter's release and the post ping-pong
    // factor, each from a start to a target and, half-way, to a second target. Stepping sample by
    // sample and skipping the chunks that rest must give the same values and states bit for bit,
    // and every glide must come to rest within its first half (25 s), even where rounding holds it
    // a hair off its target (the bench's delay of 0.4 ends 2.6e-13 short of its fraction).
    struct Glide
    {
        double seconds;
        float start, target, secondTarget;
    };
    const Glide glides[] = {{1.0, 0.0f, 0.159998611f, 0.2025f},
                            {0.5, 0.0f, 0.3f, 0.7f},
                            {0.1, 0.25f, 1.0f, 0.5f},
                            {0.3, 0.0f, 1.0f, 0.35f},
                            {1.0, 0.7f, 0.05f, 1.0f}};
    constexpr int chunk = 512, chunksPerHalf = 25 * 48000 / chunk;
    const juce::ScopedNoDenormals noDenormals;
    int heldOffTarget = 0;

    for (const auto& glide : glides)
    {
        SCOPED_TRACE (testing::Message() << glide.seconds << " s, to " << glide.target);
        const DampedSmoother::Coefficients c (glide.seconds, rate);
        DampedSmoother stepped{glide.start, 0.0}, skipping = stepped;
        int lastActiveChunk[2] = {-1, -1};
        for (int i = 0; i < 2 * chunksPerHalf; ++i)
        {
            const int half = i < chunksPerHalf ? 0 : 1;
            const float target = half == 0 ? glide.target : glide.secondTarget;
            const bool offTarget = skipping.current != static_cast<double> (target);
            const bool skipped = skipping.skipWhileResting (target, c, chunk);
            heldOffTarget += skipped && offTarget ? 1 : 0;
            if (!skipped)
                lastActiveChunk[half] = i;
            for (int j = 0; j < chunk; ++j)
            {
                const float expected = stepped.next (target, c);
                const float got = skipped ? target : skipping.next (target, c);
                ASSERT_EQ (std::bit_cast<std::uint32_t> (got), std::bit_cast<std::uint32_t> (expected))
                    << "chunk " << i << ", sample " << j;
            }
            ASSERT_EQ (std::bit_cast<std::uint64_t> (skipping.current), std::bit_cast<std::uint64_t> (stepped.current));
            ASSERT_EQ (std::bit_cast<std::uint64_t> (skipping.velocity),
                       std::bit_cast<std::uint64_t> (stepped.velocity));
        }
        EXPECT_LT (lastActiveChunk[0], chunksPerHalf - 1) << "the first glide never came to rest";
        EXPECT_LT (lastActiveChunk[1], 2 * chunksPerHalf - 1) << "the second glide never came to rest";
    }
    EXPECT_GT (heldOffTarget, 0); // the table holds glides that end a hair off their targets
}
