#include "tests/framework/engine/EngineFixture.h"

#include "framework/effects/reverb/MorphDevadara.h"
#include "framework/identifiers/ChainIds.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>

using namespace orvane;
using namespace orvane::test;

namespace
{
struct Parameters
{
    float time = 1.0f, delay = 0.0f, bass = 50.0f, treble = 100.0f, width = 100.0f, mix = 100.0f;
};

/** A reverb prepared at 48 kHz with its tap patterns drawn from a fixed seed. */
std::unique_ptr<DevadaraReverb> makeReverb (const Parameters& p, int maximumBlockSize = 512, std::uint32_t seed = 7,
                                            double sampleRate = 48000.0)
{
    auto reverb = std::make_unique<DevadaraReverb>();
    reverb->getTapGenerator().seed (seed);
    reverb->prepare (sampleRate, maximumBlockSize);
    reverb->setParameters (p.time, p.delay, p.bass, p.treble, p.width, p.mix);
    return reverb;
}

void run (DevadaraReverb& reverb, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::dsp::AudioBlock<float> block (buffer);
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        reverb.process (block.getSubBlock (static_cast<size_t> (start),
                                           static_cast<size_t> (juce::jmin (blockSize, buffer.getNumSamples() - start))));
}

double energy (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += static_cast<double> (buffer.getSample (channel, i)) * buffer.getSample (channel, i);
    return sum;
}

int firstNonZero (const juce::AudioBuffer<float>& buffer, int channel)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (channel, i) != 0.0f)
            return i;
    return -1;
}
} // namespace

TEST (DevadaraReverb, RingSizesFollowTheSampleRate)
{
    struct Case
    {
        double sampleRate;
        int msSamples, loopLength, lineLength, preDelaySize;
    };
    const Case cases[] = {
        { 48000.0, 48, 48000, 96000, 9601 },
        { 44100.0, 44, 44000, 88000, 8821 },
        { 96000.0, 96, 96000, 192000, 19201 },
    };

    for (const auto& c : cases)
    {
        auto reverb = makeReverb ({}, 512, 7, c.sampleRate);
        const auto& settings = reverb->getSettings();
        EXPECT_EQ (settings.msSamples, c.msSamples) << c.sampleRate;
        EXPECT_EQ (settings.loopLength, c.loopLength) << c.sampleRate;
        EXPECT_EQ (settings.lineLength, c.lineLength) << c.sampleRate;
        EXPECT_EQ (reverb->getLineRingSize(), c.lineLength) << c.sampleRate;
        EXPECT_EQ (reverb->getPreDelayRingSize(), c.preDelaySize) << c.sampleRate;
    }
}

TEST (DevadaraReverb, EachTapSetHasOneTapPerMillisecondFallingToMinus60DbAtTheReverbTime)
{
    auto reverb = makeReverb ({ .time = 1.0f });
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    run (*reverb, buffer, 512); // the gains follow the time at the first block

    const auto& taps = reverb->getTapGenerator().tapSets;
    for (const auto& set : taps)
    {
        ASSERT_EQ (set.size(), 1000u);
        for (size_t i = 0; i < set.size(); ++i)
        {
            ASSERT_GT (set[i].delay, static_cast<int> (i) * 48);
            ASSERT_LE (set[i].delay, static_cast<int> (i + 1) * 48);
            const auto expected = std::pow (0.001f, static_cast<float> (set[i].delay) / 48000.0f);
            ASSERT_NEAR (std::abs (set[i].gain), expected, 1.0e-6f);
            ASSERT_EQ (set[i].gain > 0.0f, set[i].positive);
        }
    }
    EXPECT_NEAR (juce::Decibels::gainToDecibels (std::abs (taps[0].back().gain)), -60.0f, 0.1f);
    EXPECT_NEAR (reverb->getSettings().feedback, 0.001f, 1.0e-6f);

    // The two sets are drawn one after the other: their patterns are independent.
    int sameDelays = 0;
    for (size_t i = 0; i < 1000; ++i)
        sameDelays += taps[0][i].delay == taps[1][i].delay ? 1 : 0;
    EXPECT_LT (sameDelays, 100);
}

TEST (DevadaraReverb, ThePreDelayHoldsBackTheTailAndIsLimitedToItsRing)
{
    struct Case
    {
        float delayMs;
        int preDelaySamples;
    };
    const Case cases[] = { { 0.0f, 0 }, { 100.0f, 4800 }, { 200.0f, 9600 }, { 500.0f, 9600 }, { -20.0f, 0 } };

    for (const auto& c : cases)
    {
        auto reverb = makeReverb ({ .delay = c.delayMs });
        juce::AudioBuffer<float> buffer (2, 12000);
        signals::impulse (buffer, 0);
        run (*reverb, buffer, 512);

        EXPECT_EQ (reverb->getSettings().preDelaySamples, c.preDelaySamples) << c.delayMs;
        // The earliest tap of the left line lies 1 to 48 samples after the pre-delayed input.
        const auto first = firstNonZero (buffer, 0);
        EXPECT_EQ (first, c.preDelaySamples + reverb->getTapGenerator().tapSets[0][0].delay) << c.delayMs;
        EXPECT_TRUE (signals::allFinite (buffer));
    }
}

TEST (DevadaraReverb, TheTailOutlastsOneSecondThroughTheLoopAndDecays)
{
    auto reverb = makeReverb ({ .time = 3.0f });
    juce::AudioBuffer<float> buffer (2, 48000 * 4);
    signals::impulse (buffer, 0);
    run (*reverb, buffer, 512);

    // The taps span the first second; every later second is the one before fed back with the loop
    // gain 0.001^(1/3) = 0.1, so its energy is a hundredth of the one before.
    const auto second1 = energy (buffer, 0, 1, 48000);
    const auto second2 = energy (buffer, 0, 48001, 96000);
    const auto second3 = energy (buffer, 0, 96001, 144000);
    EXPECT_NEAR (reverb->getSettings().feedback, 0.1f, 1.0e-5f);
    EXPECT_NEAR (second2 / second1, 0.01, 0.001);
    EXPECT_NEAR (second3 / second2, 0.01, 0.001);
}

TEST (DevadaraReverb, MixZeroPassesTheInputAndFullWidthKeepsTheSidesApart)
{
    auto dry = makeReverb ({ .mix = 0.0f });
    auto buffer = signals::make (2, 4096);
    signals::noise (buffer, 3, 0.5f);
    juce::AudioBuffer<float> input;
    input.makeCopyOf (buffer);
    run (*dry, buffer, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));

    // Width 100 and mix 100: the left output is the left line alone, the right the right line; the
    // two lines have independent patterns, so their first taps differ.
    auto wet = makeReverb ({});
    signals::impulse (buffer, 0);
    run (*wet, buffer, 512);
    const auto& taps = wet->getTapGenerator().tapSets;
    EXPECT_EQ (firstNonZero (buffer, 0), taps[0][0].delay);
    EXPECT_EQ (firstNonZero (buffer, 1), taps[1][0].delay);
}

TEST (DevadaraReverb, AMonoBlockReadsChannelZeroAndReceivesTheRightSide)
{
    const Parameters p { .width = 40.0f, .mix = 70.0f };
    auto stereo = makeReverb (p, 512, 11);
    auto mono = makeReverb (p, 512, 11);

    juce::AudioBuffer<float> both (2, 6000), one (1, 6000);
    signals::noise (one, 9, 0.5f);
    both.copyFrom (0, 0, one, 0, 0, 6000);
    both.copyFrom (1, 0, one, 0, 0, 6000);

    run (*stereo, both, 512);
    run (*mono, one, 512);
    for (int i = 0; i < 6000; ++i)
        ASSERT_NEAR (one.getSample (0, i), both.getSample (1, i), 1.0e-6f) << i;
}

TEST (DevadaraReverb, OneLargeBlockSoundsLikeManySmallOnes)
{
    // 60000 samples: longer than the one-second loop, so it is processed in parts.
    auto large = makeReverb ({ .time = 2.0f, .delay = 30.0f }, 60000, 5);
    auto small = makeReverb ({ .time = 2.0f, .delay = 30.0f }, 60000, 5);
    juce::AudioBuffer<float> a (2, 60000), b (2, 60000);
    signals::noise (a, 4, 0.5f);
    b.makeCopyOf (a);

    run (*large, a, 60000);
    run (*small, b, 100);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 60000; ++i)
            ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1.0e-5f) << ch << " " << i;
}

TEST (DevadaraReverb, UnusableParameterValuesAndNaNInputKeepTheOutputFinite)
{
    for (auto time : { 0.0f, -1.0f, std::nanf ("") })
    {
        auto reverb = makeReverb ({ .time = time, .treble = -500.0f });
        auto buffer = signals::make (2, 4096);
        signals::noise (buffer, 2, 0.5f);
        buffer.setSample (0, 100, std::nanf (""));
        buffer.setSample (1, 200, std::numeric_limits<float>::infinity());
        run (*reverb, buffer, 512);

        signals::noise (buffer, 3, 0.5f);
        run (*reverb, buffer, 512);
        EXPECT_TRUE (signals::allFinite (buffer)) << time;
    }
}

//==============================================================================
TEST (MorphDevadara, KeepsItsTailWhileOffAndAllocatesNothingWhileRunning)
{
    ChainParameters parameters;
    auto element = parseTree (R"(<Effect Type="Devadara" OnMacro="2" time="2" delay="0" bass="50" treble="50"
                                         width="100" mix="100"/>)");
    MorphDevadara effect (parameters.essentials, element);
    effect.setDeferred (false);
    effect.prepare ({ 48000.0, 512, 2 });
    ChainParameters::set (parameters.switches[1], 1.0f);

    auto buffer = signals::make (2, 512);
    signals::impulse (buffer, 0);
    {
        AllocationGuard guard;
        processBlock (effect, buffer);
        for (int i = 0; i < 20; ++i)
        {
            buffer.clear();
            processBlock (effect, buffer);
        }
        EXPECT_EQ (guard.allocations(), 0u);
    }
    EXPECT_GT (signals::peak (buffer), 0.0f);

    // Off: the block passes untouched; back on: the tail held in the rings resumes.
    ChainParameters::set (parameters.switches[1], 0.0f);
    buffer.clear();
    processBlock (effect, buffer);
    EXPECT_EQ (signals::peak (buffer), 0.0f);

    ChainParameters::set (parameters.switches[1], 1.0f);
    buffer.clear();
    processBlock (effect, buffer);
    EXPECT_GT (signals::peak (buffer), 0.0f);
}

//==============================================================================
// The tap line against its direct form: every tap reads and writes its own run of the ring. The same
// multiply-add per tap in the same tap order (fused where the tap line's AVX2 or AVX-512 copy runs, as
// the reference's AVX2 copy is), so the outputs are expected to agree exactly; 1e-6 of the peak leaves
// room only for a compiler fusing differently.
namespace
{
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ORVANE_TEST_TAP_CLONES __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
 #define ORVANE_TEST_TAP_CLONES
#endif

ORVANE_TEST_TAP_CLONES void referenceAddScaled (float* __restrict destination, const float* __restrict source,
                                                float gain, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] += gain * source[i];
}

struct ReferenceTapLine
{
    ReferenceTapLine (const DevadaraSettings& s, const std::vector<DevadaraTap>& t)
        : settings (s), taps (t), ring (static_cast<size_t> (s.lineLength), 0.0f), feedbackIndex (s.loopLength)
    {
    }

    void process (const float* input, float* output, int numSamples)
    {
        const auto length = static_cast<int> (ring.size());
        for (const auto& tap : taps)
        {
            auto start = readIndex + tap.delay;
            if (start >= length)
                start -= length;
            const auto firstRun = juce::jmin (numSamples, length - start);
            referenceAddScaled (ring.data() + start, input, tap.gain * 0.09f, firstRun);
            if (firstRun < numSamples)
                referenceAddScaled (ring.data(), input + firstRun, tap.gain * 0.09f, numSamples - firstRun);
        }
        for (int i = 0; i < numSamples; ++i)
        {
            const auto out = ring[(size_t) readIndex];
            output[i] = out;
            ring[(size_t) readIndex] = 0.0f;
            ring[(size_t) feedbackIndex] += settings.feedback * out;
            readIndex = (readIndex + 1) % length;
            feedbackIndex = (feedbackIndex + 1) % length;
        }
    }

    const DevadaraSettings& settings;
    const std::vector<DevadaraTap>& taps;
    std::vector<float> ring;
    int readIndex = 0, feedbackIndex = 0;
};

/** Seeded taps at a sample rate, with a tap line under test and the direct form beside it. */
struct TapLines
{
    TapLines (float sampleRate, std::uint32_t seed, size_t set, int maximumPart) : generator (settings)
    {
        // The generator keeps a reference to the settings and reads them only when it generates.
        settings.sampleRate = sampleRate;
        settings.msSamples = static_cast<int> (std::round (sampleRate / 1000.0f));
        settings.loopLength = 1000 * settings.msSamples;
        settings.lineLength = 2000 * settings.msSamples;
        generator.seed (seed);
        generator.generateBoth();
        line = std::make_unique<DevadaraTapLine> (settings, generator.tapSets[set]);
        line->prepare (maximumPart);
        reference = std::make_unique<ReferenceTapLine> (settings, generator.tapSets[set]);
    }

    DevadaraSettings settings;
    DevadaraTapGenerator generator;
    std::unique_ptr<DevadaraTapLine> line;
    std::unique_ptr<ReferenceTapLine> reference;
};
} // namespace

TEST (DevadaraTapLine, MatchesEveryTapWritingItsOwnRunOnNoiseSilenceAndChangingTimes)
{
    for (const auto sampleRate : { 48000.0f, 44100.0f, 8000.0f })
    {
        constexpr int maximumPart = 2048;
        TapLines lines (sampleRate, 11, 1, maximumPart);
        auto& [settings, generator, line, reference] = lines;

        juce::AudioBuffer<float> source (1, 4 * settings.loopLength);
        source.clear();
        juce::AudioBuffer<float> noise (1, settings.loopLength / 2);
        signals::noise (noise, 3, 0.5f);
        source.copyFrom (0, 100, noise, 0, 0, noise.getNumSamples()); // then silence, round the loop twice
        std::vector<float> expected ((size_t) maximumPart), actual ((size_t) maximumPart);

        float maxDifference = 0.0f, peak = 0.0f;
        const int blockSizes[] = { 512, 1, 7, 2048, 333, 64 };
        int block = 0;
        for (int start = 0; start < source.getNumSamples(); ++block)
        {
            // A reverb time that changes now and then changes every tap gain and the loop gain.
            settings.tapTime = 0.5f + 0.4f * static_cast<float> ((block / 40) % 4);
            settings.feedback = std::pow (0.001f, static_cast<float> (settings.loopLength) / (settings.tapTime * sampleRate));
            generator.updateGains();

            const auto length = juce::jmin (blockSizes[block % 6], source.getNumSamples() - start);
            reference->process (source.getReadPointer (0, start), expected.data(), length);
            line->process (source.getReadPointer (0, start), actual.data(), length);
            for (size_t i = 0; i < (size_t) length; ++i)
            {
                maxDifference = juce::jmax (maxDifference, std::abs (expected[i] - actual[i]));
                peak = juce::jmax (peak, std::abs (expected[i]));
            }
            start += length;
        }
        EXPECT_GT (peak, 0.01f) << sampleRate;
        EXPECT_LE (maxDifference, 1.0e-6f * peak) << sampleRate;
    }
}

// The tap line against the direct form while the reverb time holds, steps and glides, on input with a
// gap of silence that starts and ends inside blocks (the silent samples either side of a block's signal
// are not added into the ring). Held to 1e-6 of the peak of the signal and, separately, of the tail
// in silence, as above.
TEST (DevadaraTapLine, MatchesTheDirectFormWhileTheGainsHoldStepAndGlide)
{
    struct Case
    {
        const char* name;
        float (*time) (int block); // the reverb time for a block (220 samples on average)
    };
    const Case cases[] = {
        { "held", [] (int) { return 1.3f; } },
        { "a step each 0.3 s", [] (int block) { return 0.6f + 0.5f * static_cast<float> ((block / 65) % 3); } },
        { "gliding for 1.5 s, then held",
          [] (int block) { return block < 330 ? 0.5f + 0.004f * static_cast<float> (block % 300) : 1.9f; } },
        { "a step, then another after 1.2 s", [] (int block) { return block < 150 ? 0.8f : block < 420 ? 1.6f : 2.5f; } },
    };

    for (const auto& c : cases)
    {
        constexpr int maximumPart = 1024;
        TapLines lines (48000.0f, 5, 0, maximumPart);
        auto& [settings, generator, line, reference] = lines;

        // Noise for 2.5 s, silence for 0.2 s, noise for 0.5 s, then silence round the loop.
        juce::AudioBuffer<float> source (1, 5 * 48000);
        source.clear();
        juce::AudioBuffer<float> noise (1, 120000);
        signals::noise (noise, 8, 0.5f);
        source.copyFrom (0, 0, noise, 0, 0, 120000);
        source.copyFrom (0, 129600, noise, 0, 0, 24000);
        constexpr int signalEnd = 153600;
        std::vector<float> expected ((size_t) maximumPart), actual ((size_t) maximumPart);

        float signalDifference = 0.0f, signalPeak = 0.0f, tailDifference = 0.0f, tailPeak = 0.0f;
        const int blockSizes[] = { 96, 1, 130, 1024, 7, 64 };
        int block = 0;
        for (int start = 0; start < source.getNumSamples(); ++block)
        {
            settings.tapTime = c.time (block);
            settings.feedback = std::pow (0.001f, 48000.0f / (settings.tapTime * 48000.0f));
            generator.updateGains();

            const auto length = juce::jmin (blockSizes[block % 6], source.getNumSamples() - start);
            reference->process (source.getReadPointer (0, start), expected.data(), length);
            line->process (source.getReadPointer (0, start), actual.data(), length);
            for (int i = 0; i < length; ++i)
            {
                const auto difference = std::abs (expected[(size_t) i] - actual[(size_t) i]);
                const auto magnitude = std::abs (expected[(size_t) i]);
                auto [maxDifference, peak] = start + i < signalEnd ? std::tie (signalDifference, signalPeak)
                                                                    : std::tie (tailDifference, tailPeak);
                maxDifference = juce::jmax (maxDifference, difference);
                peak = juce::jmax (peak, magnitude);
            }
            start += length;
        }
        EXPECT_GT (signalPeak, 0.01f) << c.name;
        EXPECT_GT (tailPeak, 1.0e-4f) << c.name;
        EXPECT_LE (signalDifference, 1.0e-6f * signalPeak) << c.name;
        EXPECT_LE (tailDifference, 1.0e-6f * tailPeak) << c.name;
    }
}

//==============================================================================
// The whole reverb against its per-sample form: the tone filters, the pre-delay and the width and mix
// smoothers kept in the reverb's members sample by sample, and the direct tap lines above. The same
// arithmetic in the same order, so the outputs are expected to agree exactly; 1e-6 of the peak leaves
// room only for a compiler fusing differently.
namespace
{
struct ReferenceReverb
{
    explicit ReferenceReverb (DevadaraReverb& reverb)
        : settings (reverb.getSettings()),
          left (settings, reverb.getTapGenerator().tapSets[0]),
          right (settings, reverb.getTapGenerator().tapSets[1]),
          preDelay (static_cast<size_t> (settings.preDelaySize), 0.0f)
    {
    }

    /** After the reverb's own block, whose settings it reads. */
    void process (juce::AudioBuffer<float>& buffer, int start, int numSamples)
    {
        const auto size = static_cast<int> (preDelay.size());
        preDelayRead = preDelayWrite - settings.preDelaySamples;
        if (preDelayRead < 0)
            preDelayRead += size;

        auto* l = buffer.getWritePointer (0, start);
        auto* r = buffer.getWritePointer (1, start);
        std::vector<float> wet ((size_t) numSamples), wetLeft ((size_t) numSamples), wetRight ((size_t) numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            auto x = (l[i] + r[i]) * 0.5f;
            if (! std::isfinite (x))
                x = 0.0f;
            lowState += (x - lowState) * settings.lowCoefficient;
            x += lowState * settings.bassGain;
            for (auto& state : trebleStates)
            {
                x = (x - state) * settings.trebleCoefficient + state;
                state = x;
            }
            preDelay[(size_t) preDelayWrite] = x;
            wet[(size_t) i] = preDelay[(size_t) preDelayRead];
            preDelayWrite = (preDelayWrite + 1) % size;
            preDelayRead = (preDelayRead + 1) % size;
        }

        left.process (wet.data(), wetLeft.data(), numSamples);
        right.process (wet.data(), wetRight.data(), numSamples);

        if (! initialised)
        {
            width = settings.widthTarget;
            mix = settings.mixTarget;
            initialised = true;
        }
        for (int i = 0; i < numSamples; ++i)
        {
            const auto u = width += (settings.widthTarget - width) * settings.smoothCoefficient;
            const auto m = mix += (settings.mixTarget - mix) * settings.smoothCoefficient;
            const auto dryLeft = l[i], dryRight = r[i];
            const auto blended = u * wetLeft[(size_t) i] + (1.0f - u) * wetRight[(size_t) i];
            l[i] = m * blended + (1.0f - m) * dryLeft;
            r[i] = m * (u * wetRight[(size_t) i] + (1.0f - u) * blended) + (1.0f - m) * dryRight;
        }
    }

    const DevadaraSettings& settings;
    ReferenceTapLine left, right;
    std::vector<float> preDelay;
    int preDelayRead = 0, preDelayWrite = 0;
    float lowState = 0.0f;
    std::array<float, 3> trebleStates {};
    float width = 0.0f, mix = 0.0f;
    bool initialised = false;
};

/** Two channels of noise for noiseLength samples, then silence to the end. */
juce::AudioBuffer<float> noiseThenSilence (int length, int noiseLength, int seed)
{
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    juce::AudioBuffer<float> noise (2, noiseLength);
    signals::noise (noise, seed, 0.5f);
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, noise, ch, 0, noiseLength);
    return buffer;
}

/** The signal part and the silent tail, each held within 1e-6 of its own peak. */
void expectSignalAndTailWithinPeak (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& actual,
                                    int signalEnd, const juce::String& label)
{
    for (const auto& [begin, end] : { std::pair { 0, signalEnd }, std::pair { signalEnd, actual.getNumSamples() } })
    {
        float maxDifference = 0.0f, peak = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = begin; i < end; ++i)
            {
                maxDifference = juce::jmax (maxDifference, std::abs (expected.getSample (ch, i) - actual.getSample (ch, i)));
                peak = juce::jmax (peak, std::abs (expected.getSample (ch, i)));
            }
        EXPECT_GT (peak, 1.0e-4f) << label << " from " << begin;
        EXPECT_LE (maxDifference, 1.0e-6f * peak) << label << " from " << begin;
    }
}
} // namespace

TEST (DevadaraReverb, MatchesItsPerSampleFormOnNoiseAndSilence)
{
    struct Case
    {
        Parameters parameters;
        int blockSize;
    };
    const Case cases[] = {
        { { .time = 2.0f, .delay = 30.0f, .bass = 70.0f, .treble = 40.0f, .width = 60.0f, .mix = 40.0f }, 512 },
        { { .time = 0.7f, .delay = 0.0f, .bass = 20.0f, .treble = 90.0f, .width = 20.0f, .mix = 100.0f }, 333 },
        { { .time = 4.0f, .delay = 200.0f, .bass = 50.0f, .treble = 0.0f, .width = 100.0f, .mix = 70.0f }, 61 },
    };

    for (const auto& c : cases)
    {
        auto reverb = makeReverb (c.parameters, 512, 13);
        ReferenceReverb reference (*reverb);

        // Noise, then silence while the tail rings round the loop.
        auto actual = noiseThenSilence (80000, 24000, 5);
        juce::AudioBuffer<float> expected;
        expected.makeCopyOf (actual);

        juce::dsp::AudioBlock<float> block (actual);
        for (int start = 0; start < actual.getNumSamples(); start += c.blockSize)
        {
            const auto length = juce::jmin (c.blockSize, actual.getNumSamples() - start);
            reverb->process (block.getSubBlock ((size_t) start, (size_t) length));
            reference.process (expected, start, length);
        }

        expectSignalAndTailWithinPeak (expected, actual, 24000, "block " + juce::String (c.blockSize));
    }
}

TEST (DevadaraReverb, MatchesItsPerSampleFormWhileTheTimeMoves)
{
    // The time glides for 0.6 s, holds, steps twice within a second, then holds through the tail.
    const Parameters p { .time = 1.0f, .delay = 10.0f, .bass = 60.0f, .treble = 70.0f, .width = 70.0f, .mix = 80.0f };
    auto reverb = makeReverb (p, 512, 17);
    ReferenceReverb reference (*reverb);

    auto actual = noiseThenSilence (192000, 96000, 6);
    juce::AudioBuffer<float> expected;
    expected.makeCopyOf (actual);

    juce::dsp::AudioBlock<float> block (actual);
    for (int start = 0, index = 0; start < actual.getNumSamples(); start += 256, ++index)
    {
        const auto time = index < 112 ? 0.6f + 0.01f * static_cast<float> (index) : index < 250 ? 1.7f : index < 330 ? 0.9f : 2.2f;
        reverb->setParameters (time, p.delay, p.bass, p.treble, p.width, p.mix);
        reverb->process (block.getSubBlock ((size_t) start, 256));
        reference.process (expected, start, 256);
    }

    expectSignalAndTailWithinPeak (expected, actual, 96000, "moving time");
}
