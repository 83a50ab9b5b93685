#include "tests/framework/time/EffectTestSupport.h"

#include "framework/effects/lofi/FastTan.h"
#include "framework/effects/lofi/MorphWowFlutter.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

using namespace orvane;
using namespace orvane::test;

namespace ids = ChainIds;

namespace
{
juce::ValueTree wowFlutterElement (float wDepth = 0.0f)
{
    return effectElement (ids::WowFlutter, { { ids::fRate, 0.0f }, { ids::fDepth, 0.0f }, { ids::wRate, 0.0f },
                                             { ids::wDepth, wDepth }, { ids::wVar, 0.0f }, { ids::wDrift, 0.0f }, { ids::mix, 1.0f } });
}

/** Magnitude response of the high-pass at a frequency. */
float magnitudeAt (const ButterworthHighPass& filter, float frequency)
{
    std::complex<double> response = 1.0;
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / filter.sampleRate);
    for (const auto& s : filter.sections)
        response *= (double (s.b0) + double (s.b1) * z + double (s.b2) * z * z) / (1.0 + double (s.a1) * z + double (s.a2) * z * z);
    return static_cast<float> (std::abs (response));
}
} // namespace

TEST (WowFlutter, FastTangentFollowsTheTangentWhereFiltersUseIt)
{
    for (const auto x : { 0.0f, 0.001f, 0.1f, 0.5f, 1.0f })
        EXPECT_NEAR (fastTan (x), std::tan (x), 1.0e-6f + 1.0e-5f * std::tan (x)) << x;
}

TEST (WowFlutter, HighPassIsAFourthOrderButterworthAt15Hz)
{
    for (const auto rate : { 44100.0f, 96000.0f })
    {
        ButterworthHighPass filter;
        filter.setHighPass (rate, 15.0f);
        EXPECT_NEAR (magnitudeAt (filter, 15.0f), 1.0f / std::sqrt (2.0f), 1.0e-3f) << rate;
        EXPECT_NEAR (magnitudeAt (filter, 1000.0f), 1.0f, 1.0e-4f) << rate;
        // 24 dB per octave: an octave down is about 1/16 of the level an octave up loses nothing.
        EXPECT_NEAR (magnitudeAt (filter, 3.75f), 1.0f / 256.0f, 2.0e-4f) << rate;
    }
}

// All parameters at 0: the wow rate is 0 Hz and the depths sit at their 0.001 floor, so the input is
// delayed by 350 + 1000 * 0.001 * (1 + cos 0) = 352 samples at any rate (the flutter moves it by under
// a third of a sample). The right channel's drift starts at 0; the left's starts at 1.
TEST (WowFlutter, BaseDelayIs352SamplesAtAnySampleRate)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        LoneEffect<MorphWowFlutter> lone (wowFlutterElement());
        lone.prepare (rate);
        auto buffer = signals::make (2, 1024);
        signals::impulse (buffer, 0);
        lone.run (buffer);
        EXPECT_EQ (peakIndex (buffer, 1), 352) << rate;
        EXPECT_NEAR (lone.effect->wowFlutter.getLastDelaySamples(), 352.0f, 0.5f) << rate;
    }
}

TEST (WowFlutter, FullWowDepthAddsAbout2000Samples)
{
    LoneEffect<MorphWowFlutter> lone (wowFlutterElement (1.0f));
    lone.prepare (48000.0);
    lone.runSilence (9600); // past the 50 ms depth ramp
    // 350 base + 1000 * 1 * (1 + cos 0) wow (right channel: no drift), flutter below a sample.
    EXPECT_NEAR (lone.effect->wowFlutter.getLastDelaySamples(), 2350.0f, 1.0f);
}

TEST (WowFlutter, WowRateFollowsItsCurveAndDriftVariesItUpward)
{
    TapeWowFlutter processor;
    processor.prepare ({ 48000.0, 512, 2 }, TapeWowFlutter::shortestLineSamples);
    auto buffer = signals::make (2, 512);

    processor.setParameters (0.0f, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f);
    processor.process (juce::dsp::AudioBlock<float> (buffer));
    const auto plain = 3.5f * 6.2831855f / 48000.0f;
    EXPECT_NEAR (processor.getWow().getPhaseIncrement(), plain, 1.0e-9f);

    processor.setParameters (0.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f);
    for (int n = 0; n < 50; ++n)
    {
        processor.process (juce::dsp::AudioBlock<float> (buffer));
        ASSERT_GE (processor.getWow().getPhaseIncrement(), plain * 0.99999f);
        ASSERT_LT (processor.getWow().getPhaseIncrement(), 2.0f * plain);
    }
}

TEST (WowFlutter, LineIsSizedForTheChainsLargestDepths)
{
    EXPECT_EQ (TapeWowFlutter::lineSamplesFor (0.0f, 0.0f, 0.0f), TapeWowFlutter::shortestLineSamples);
    EXPECT_EQ (TapeWowFlutter::lineSamplesFor (1.0f, 1.0f, 1.0f), TapeWowFlutter::shortestLineSamples);
    EXPECT_EQ (TapeWowFlutter::lineSamplesFor (1.0f, 3.0f, 1.0f), 350 + 148 + 108000 + 8);
    EXPECT_EQ (TapeWowFlutter::lineSamplesFor (1.0f, 1.0e6f, 1.0f), TapeWowFlutter::longestLineSamples);

    auto element = wowFlutterElement (0.2f);
    addMorphs (element, ids::wDepth, { 0.2f, 3.0f });
    LoneEffect<MorphWowFlutter> lone (element);
    EXPECT_EQ (lone.effect->lineSamples(), TapeWowFlutter::lineSamplesFor (0.0f, 3.0f, 0.0f));
}

TEST (WowFlutter, MixZeroGivesTheDryInput)
{
    auto element = wowFlutterElement (0.5f);
    element.setProperty (ids::mix, 0.0f, nullptr);
    LoneEffect<MorphWowFlutter> lone (element);
    lone.prepare (48000.0);
    auto buffer = signals::make (2, 4096);
    signals::noise (buffer, 6);
    const auto original = buffer;
    lone.run (buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));
}

TEST (WowFlutter, UniformRunsAreJuceRandomsSequence)
{
    for (const auto seed : { juce::int64 { 1 }, juce::int64 { -77 }, juce::int64 { 0x7fffffffffffffff }, juce::int64 { 123456789 } })
    {
        UniformSequence sequence;
        sequence.setSeed (seed);
        juce::Random reference (seed);
        float run[130];
        for (const auto length : { 1, 3, 4, 5, 8, 64, 127, 130, 0, 2 })
        {
            sequence.next (run, length);
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (run[i], reference.nextFloat()) << seed << " " << length << " " << i;
        }
    }
}

namespace
{
/** The phases as the modulators added them before their runs: one single-precision addition a step. */
float phasesOneByOne (float phase, float increment, float* phases, int numSteps)
{
    for (int k = 0; k < numSteps; ++k)
    {
        phase += increment;
        phases[k] = phase;
    }
    return phase;
}

/** Expects accumulatePhases to give phasesOneByOne's phases, bit for bit (NaN included). */
void expectPhasesAsOneByOne (float phase, float increment, int numSteps)
{
    std::vector<float> expected (static_cast<size_t> (numSteps)), actual (static_cast<size_t> (numSteps));
    const auto expectedLast = phasesOneByOne (phase, increment, expected.data(), numSteps);
    const auto actualLast = accumulatePhases (phase, increment, actual.data(), numSteps);
    ASSERT_EQ (std::bit_cast<std::uint32_t> (actualLast), std::bit_cast<std::uint32_t> (expectedLast)) << phase << " + " << increment;
    for (size_t k = 0; k < expected.size(); ++k)
        ASSERT_EQ (std::bit_cast<std::uint32_t> (actual[k]), std::bit_cast<std::uint32_t> (expected[k]))
            << phase << " + " << increment << ", step " << k;
}
} // namespace

// The runs of phases hold the additions' values bit for bit: from zero and from tiny phases, across powers
// of two, at increments that fall halfway between two float spacings (where the rounding alternates), at
// increments too small to move the phase, larger than it, negative or subnormal, from non-finite phases,
// with and without the denormal flushing the effect runs under.
TEST (WowFlutter, PhaseRunsAreTheAdditionsOneByOne)
{
    struct Case
    {
        float phase, increment;
        int steps;
    };
    const auto half = std::ldexp (1.0f, -24); // half the spacing of the floats from 1 to 2
    const Case cases[] = {
        { 0.0f, 1.35e-4f, 600 },       { 0.0f, 0.0f, 9 },           { 1.0e-30f, 1.0e-3f, 600 },
        { 0.49999f, 1.0e-6f, 600 },     { 1.9999f, 3.7e-7f, 600 },     { 3.99f, 0.001f, 600 },
        { 1.0f, half, 600 },           { 1.0f + 2.0f * half, half, 600 }, { 1.0f, 3.0f * half, 600 },
        { 1.5f, half * 0.999f, 600 },   { 1.5f, half * 1.001f, 600 },  { 6.0f, 1.0e-9f, 600 },
        { 0.25f, 0.3f, 600 },          { 2.0f, 2.0f, 600 },           { 5.0f, -1.0e-4f, 600 },
        { 5.0f, -0.0f, 17 },           { 5.0f, 1.0e-40f, 17 },        { 1.0e-40f, 1.0e-40f, 17 },
        { std::numeric_limits<float>::quiet_NaN(), 0.1f, 9 },        { std::numeric_limits<float>::infinity(), 0.1f, 9 },
        { 6.0f, std::numeric_limits<float>::infinity(), 9 },         { 1.0e30f, 1.0e29f, 9 },
        { 6.2f, 0.05f, 1 },            { 6.2f, 0.05f, 0 },
    };
    for (const auto flushDenormals : { false, true })
    {
        std::optional<juce::ScopedNoDenormals> flushing;
        if (flushDenormals)
            flushing.emplace();
        for (const auto& [phase, increment, steps] : cases)
            expectPhasesAsOneByOne (phase, increment, steps);

        // Phases within the modulators' 0 .. 2 pi and rates from far below to far above theirs; every
        // fourth increment on a tie of its phase's spacing.
        juce::Random random (17);
        for (int n = 0; n < 20000; ++n)
        {
            const auto phase = n % 8 == 0 ? 0.0f : 6.2831855f * random.nextFloat();
            auto increment = std::ldexp (0.5f + 0.5f * random.nextFloat(), -30 + random.nextInt (30));
            if (n % 4 == 1 && phase > 0.0f)
            {
                const auto spacing = std::ldexp (1.0f, std::ilogb (phase) - 23);
                increment = (std::floor (increment / spacing) + 0.5f) * spacing;
            }
            expectPhasesAsOneByOne (phase, increment, 1 + random.nextInt (700));
        }
    }
}

namespace
{
/** The effect in its per-channel form: each channel's wow and flutter rendered on its own, its delay
    line pushed and read one sample at a time, its high-pass run on its own, as TapeWowFlutter did
    before its channels shared their modulation and ran side by side. */
struct PerChannelWowFlutter
{
    void prepare (const juce::dsp::ProcessSpec& spec, int lineLength, juce::int64 seed)
    {
        sampleRate = static_cast<float> (spec.sampleRate);
        wow.prepare (spec.sampleRate, static_cast<int> (spec.maximumBlockSize), static_cast<int> (spec.numChannels));
        flutter.prepare (spec.sampleRate, static_cast<int> (spec.maximumBlockSize), static_cast<int> (spec.numChannels));
        wow.setSeed (seed);
        lineSamples = lineLength;
        line.prepare (static_cast<int> (spec.numChannels), lineSamples);
        highPass.resize (spec.numChannels);
        for (auto& filter : highPass)
            filter.setHighPass (sampleRate, 15.0f);
        for (auto* run : { &wowRun, &depthRun, &flutterRun })
            run->assign (spec.maximumBlockSize, 0.0f);
        mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
        mixer.prepare (spec);
    }

    void process (const juce::dsp::AudioBlock<float>& channels, const std::array<float, 7>& p)
    {
        const auto numChannels = static_cast<int> (channels.getNumChannels());
        const auto numSamples = static_cast<int> (channels.getNumSamples());
        mixer.setWetMixProportion (p[6]);
        mixer.pushDrySamples (channels);
        wow.update (numSamples, p[3], p[2], p[4], p[5]);
        flutter.update (p[1], p[0]);
        const auto longest = static_cast<float> (lineSamples);
        for (int channel = 0; channel < numChannels; ++channel)
        {
            wow.render (channel, wowRun.data(), depthRun.data(), numSamples);
            flutter.render (channel, flutterRun.data(), numSamples);
            for (size_t k = 0; k < static_cast<size_t> (numSamples); ++k)
            {
                const auto delaySamples = (wowRun[k] + flutterRun[k] + flutter.getOffsetMs() + depthRun[k]) * (sampleRate / 1000.0f);
                wowRun[k] = delaySamples > 0.0f ? (longest < delaySamples ? longest : delaySamples) : 0.0f;
            }
            line.pushAndRead (channel, channels.getChannelPointer (static_cast<size_t> (channel)), wowRun.data(), numSamples);
            wow.wrapPhase (channel);
            flutter.wrapPhases (channel);
        }
        for (int channel = 0; channel < numChannels; ++channel)
            highPass[static_cast<size_t> (channel)].process (channels.getChannelPointer (static_cast<size_t> (channel)), numSamples);
        mixer.mixWetSamples (channels);
        wow.recoverNonFinite();
    }

    float sampleRate = 48000.0f;
    int lineSamples = 0;
    WowModulator wow;
    FlutterModulator flutter;
    DelayBuffer<DelayInterpolation::lagrange3rd> line; // no room for runs: sample by sample
    std::vector<ButterworthHighPass> highPass;
    juce::dsp::DryWetMixer<float> mixer { 0 };
    std::vector<float> wowRun, depthRun, flutterRun;
};
} // namespace

// The shared modulation, the paired drift and high-pass loops and the delay line read after a whole
// run is pushed do the same arithmetic as the per-channel form: the output is the same bit for bit,
// on noise and on silence, at changing settings and block sizes, with an odd channel count, and after
// a block that leaves out a channel (which then runs out of step with channel 0).
TEST (WowFlutter, MatchesItsPerChannelFormBitForBit)
{
    struct Case
    {
        int channels;
        bool silent;
        bool dropsAChannel;
    };
    for (const auto [numChannels, silent, dropsAChannel] :
         { Case { 2, false, false }, Case { 2, true, false }, Case { 3, false, false }, Case { 2, false, true } })
    {
        const juce::dsp::ProcessSpec spec { 48000.0, 512, static_cast<juce::uint32> (numChannels) };
        const auto lineSamples = TapeWowFlutter::lineSamplesFor (1.0f, 1.0f, 1.0f);
        TapeWowFlutter effect;
        effect.prepare (spec, lineSamples);
        effect.setSeed (42);
        PerChannelWowFlutter reference;
        reference.prepare (spec, lineSamples, 42);

        juce::Random random (5);
        std::array<float, 7> settings { 0.46f, 0.59f, 0.47f, 0.46f, 0.4f, 0.17f, 1.0f };
        for (int block = 0; block < 300; ++block)
        {
            if (block % 60 == 30) // new settings: the depth smoothers glide again
                for (auto& value : settings)
                    value = random.nextFloat();
            effect.setParameters (settings[0], settings[1], settings[2], settings[3], settings[4], settings[5]);
            effect.setMix (settings[6]);

            const auto numSamples = block % 3 == 0 ? 512 : 1 + random.nextInt (512);
            const auto channelsNow = dropsAChannel && block == 100 ? 1 : numChannels;
            auto buffer = signals::make (channelsNow, numSamples);
            if (! silent)
                signals::noise (buffer, block + 1, 0.5f);
            auto expected = buffer;

            effect.process (juce::dsp::AudioBlock<float> (buffer));
            reference.process (juce::dsp::AudioBlock<float> (expected), settings);
            for (int ch = 0; ch < channelsNow; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i))
                        << numChannels << " channels, silent " << silent << ", block " << block << ", channel " << ch << ", sample " << i;
        }
    }
}
