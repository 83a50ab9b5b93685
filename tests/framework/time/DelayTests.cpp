/*
 * Checks the ping-pong delay and the pre-delay as the chain runs them, from the attributes of a
 * ValueTree element to the samples that come out. A LoneEffect builds one effect from its element;
 * most tests prepare it, run blocks through it and look for an impulse at a computed sample. An
 * attribute changed later takes a raised flag before the effect is run again. The last test
 * rebuilds the delay loop from JUCE parts and compares both outputs sample by sample, with the two
 * sharing parameter values and delay length.
 */
#include "EffectTestSupport.h"

#include "framework/effects/saturation/ShaperCurves.h"
#include "framework/effects/time/EffectBlocks.h"
#include "framework/effects/time/MorphDelay.h"
#include "framework/effects/time/MorphPreDelay.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane;
using namespace orvane::test;

namespace ids = ChainIds;

namespace
{
/** A delay heard fully wet, without feedback unless asked, left output = left line alone. */
juce::ValueTree delayElement (float syncTime, float repeatsDb = -120.0f, float width = 1.0f)
{
    // The 100 ms time has no say while sync is on, when syncTime picks the length. Repeats at -120
    // dB mean no feedback: the level is zero from -100 dB down.
    return effectElement (ids::DunskDelay, { { ids::syncTime, syncTime }, { ids::time, 100.0f }, { ids::mix, 1.0f },
                                             { ids::repeats, repeatsDb }, { ids::pingPongWidth, width } });
}

/** Feeds an impulse (after the delay-time glide has settled) and returns the following samples. */
template <typename Effect>
juce::AudioBuffer<float> impulseResponse (LoneEffect<Effect>& lone, int length, int numChannels = 2)
{
    // The glide runs through a 1 kHz low-pass, about 8 samples of time constant at 48 kHz, so 4096
    // samples bring it to its target. An impulse sent earlier would meet a moving, fractional
    // delay and be smeared over several samples.
    lone.runSilence (4096, numChannels);
    auto buffer = signals::make (numChannels, length);
    signals::impulse (buffer, 0, 1.0f);
    lone.run (buffer);
    return buffer;
}
} // namespace

TEST (Delay, SyncedNoteValuesGiveTheirLengthsAt48kHzAndOneBarOutsideTheList)
{
    // Even indexes double from 3000 to 96000, and each odd one up to 9 is one and a half times the
    // one before it, such as 12000 and 18000. 11 and -1 lie outside and get 96000, the same as
    // index 10.
    const std::pair<int, int> cases[] = { { 0, 3000 },   { 1, 4500 },   { 2, 6000 },   { 3, 9000 },   { 4, 12000 },
                                          { 5, 18000 },  { 6, 24000 },  { 7, 36000 },  { 8, 48000 },  { 9, 72000 },
                                          { 10, 96000 }, { 11, 96000 }, { -1, 96000 } };
    for (const auto& [note, samples] : cases)
        EXPECT_EQ (PingPongDelay::syncedDelaySamples (48000.0, note), samples) << note;

    // Through the effect: no "SyncOnMacro" keeps sync on; a fractional index is truncated.
    LoneEffect<MorphDelay> synced (delayElement (4.7f));
    synced.prepare (48000.0);
    synced.runSilence (16);
    EXPECT_TRUE (synced.effect->syncOn);
    // 4.7 becomes index 4, 12000 samples; rounding would give index 5 and 18000.
    EXPECT_EQ (synced.effect->delaySamples, 12000);
}

TEST (Delay, FreeTimeIsTruncatedToWholeSamplesWhenSyncIsSwitchedOff)
{
    auto element = delayElement (4.0f);
    element.setProperty (ids::time, 151.3f, nullptr);
    element.setProperty (ids::SyncOnMacro, 2, nullptr); // switch 2 is off
    LoneEffect<MorphDelay> lone (element);
    lone.prepare (48000.0);
    lone.runSilence (16);
    EXPECT_FALSE (lone.effect->syncOn);
    // 151.3 ms at 48 samples a millisecond is 7262.4, cut to 7262. Had sync stayed on, index 4
    // would give 12000.
    EXPECT_EQ (lone.effect->delaySamples, 7262);
}

TEST (Delay, ImpulseLandsAtHalfTheTimeOnTheLeftAndTheFullTimeOnTheRight)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        LoneEffect<MorphDelay> lone (delayElement (4.0f));
        lone.prepare (rate);
        const auto full = PingPongDelay::syncedDelaySamples (rate, 4);
        const auto response = impulseResponse (lone, full + 100);

        EXPECT_EQ (peakIndex (response, 1), full) << rate;
        // The saturation maps 1 to 1.
        EXPECT_NEAR (response.getSample (1, full), 1.0f, 1.0e-4f) << rate;

        // Half an odd length (11025 at 44.1 kHz) falls between two samples, which share the impulse.
        const auto halfway = full % 2 == 0 ? 1.0f : 0.5f;
        // For an even length both indexes are the same sample. For 11025 they are 5512 and 5513,
        // each fed 0.5 by interpolation at 5512.5; the saturation is a curve, so 0.5 has to go
        // through it too, scaled so that 1 gives 1.
        for (const auto i : { full / 2, (full + 1) / 2 })
            EXPECT_NEAR (response.getSample (0, i), PingPongDelay::saturate (halfway, 1.0f, 1.0f / PingPongDelay::saturate (1.0f, 1.0f, 1.0f)), 1.0e-4f)
                << rate << " at " << i;
    }

    // Width 0: both outputs carry the right line.
    LoneEffect<MorphDelay> narrow (delayElement (4.0f, -120.0f, 0.0f));
    narrow.prepare (48000.0);
    const auto response = impulseResponse (narrow, 12100);
    EXPECT_EQ (peakIndex (response, 0), 12000);
    // The left line's echo would stand here, at half the time, if any of it still reached the
    // output.
    EXPECT_NEAR (response.getSample (0, 6000), 0.0f, 1.0e-6f);
}

TEST (Delay, FeedbackReturnsInvertedIntoTheRightLineAndStopsWithItsSwitch)
{
    struct Case
    {
        float repeatsDb;
        bool repeatsSwitchOn;
        float secondEcho;
    };
    // Width 0: both outputs are the right line; the right line is fed the (inverted) left output one
    // sample after it leaves the line, so the second echo comes one sample after twice the time.
    const Case cases[] = { { 0.0f, true, -1.0f }, { -100.0f, true, 0.0f }, { 0.0f, false, 0.0f } };
    for (const auto& c : cases)
    {
        auto element = delayElement (4.0f, c.repeatsDb, 0.0f);
        // Macro numbers in the element start at 1, so switch 2 is switches[1] below.
        element.setProperty (ids::RepeatsOnMacro, 2, nullptr);
        LoneEffect<MorphDelay> lone (element);
        ChainParameters::set (lone.parameters.switches[1], c.repeatsSwitchOn ? 1.0f : 0.0f);
        lone.prepare (48000.0);

        auto response = impulseResponse (lone, 24100);
        EXPECT_NEAR (response.getSample (1, 12000), 1.0f, 1.0e-4f);
        // 12000 twice plus one sample for the feedback gives 24001. At 0 dB the echo returns at
        // full size with its sign turned; with the level at -100 dB or the switch off nothing
        // measurable comes back.
        EXPECT_NEAR (response.getSample (1, 24001), c.secondEcho, 1.0e-3f) << c.repeatsDb << " " << c.repeatsSwitchOn;
    }
}

TEST (Delay, MonoBlocksCarryTheRightLineOnChannelZero)
{
    LoneEffect<MorphDelay> lone (delayElement (4.0f));
    lone.prepare (48000.0, 512, 1);
    const auto response = impulseResponse (lone, 12100, 1);
    EXPECT_EQ (peakIndex (response, 0), 12000);
    EXPECT_NEAR (response.getSample (0, 6000), 0.0f, 1.0e-6f);
}

TEST (Delay, OnSwitchOutsideTheListKeepsANewEffectOffUntilTheProductSwitchesItOn)
{
    auto element = delayElement (0.0f);
    // The parameter lists hold four switches, so 9 names none of them.
    element.setProperty (ids::OnMacro, 9, nullptr);
    LoneEffect<MorphDelay> lone (element);
    lone.prepare (48000.0);

    auto buffer = signals::make (2, 4096);
    signals::noise (buffer, 3);
    auto original = buffer;
    lone.run (buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));

    lone.effect->isOn = true; // as a product does for its slap echo
    lone.run (buffer);
    // The first run left the noise unchanged, so this run starts from the same input. Index 0 is
    // 3000 samples, so by sample 3001 the right line returns delayed noise.
    EXPECT_GT (std::abs (buffer.getSample (1, 3000 + 1) - original.getSample (1, 3000 + 1)), 0.0f);
}

TEST (Delay, LinesAreSizedForTheLongestTimeTheChainCanAskAndClampLongerTimes)
{
    auto shortTimes = delayElement (4.0f);
    addMorphs (shortTimes, ids::time, { 20.0f, 500.0f });
    // The longest morph, 500 ms, needs 24000 samples, less than the bar of 96000 that synced times
    // can ask for.
    EXPECT_EQ (LoneEffect<MorphDelay> (shortTimes).effect->lineSamplesFor (48000.0), 96000); // one bar

    auto longTimes = delayElement (4.0f);
    addMorphs (longTimes, ids::time, { 20.0f, 5000.0f });
    EXPECT_EQ (LoneEffect<MorphDelay> (longTimes).effect->lineSamplesFor (48000.0), 240000);

    auto absurd = delayElement (4.0f);
    absurd.setProperty (ids::time, 1.0e9f, nullptr);
    // 1e9 ms would be 4.8e10 samples, more than an int holds, so the size stops at the fixed
    // maximum.
    EXPECT_EQ (LoneEffect<MorphDelay> (absurd).effect->lineSamplesFor (48000.0), PingPongDelay::longestLineSamples);

    // A time beyond the line is the line's length; a negative one is no delay.
    PingPongDelay delay;
    delay.prepare ({ 48000.0, 512, 2 }, 1000);
    delay.setMix (1.0f);
    delay.setRepeatsDb (-120.0f);
    delay.setPingPongWidth (0.0f);
    for (const auto& [asked, expected] : { std::pair { 5000, 1000 }, std::pair { -300, 0 } })
    {
        // Clears the echoes of the case before; the silence below then carries the glide to the
        // new target.
        delay.reset();
        delay.setDelaySamples (asked);
        auto settle = signals::make (2, 4096);
        delay.process (juce::dsp::AudioBlock<float> (settle));
        auto buffer = signals::make (2, 2048);
        signals::impulse (buffer, 0);
        delay.process (juce::dsp::AudioBlock<float> (buffer));
        EXPECT_EQ (peakIndex (buffer, 1), expected) << asked;
    }
}

TEST (Delay, ADifferentSampleRateKeepsTheDelayUntilParametersAreReadAgain)
{
    LoneEffect<MorphDelay> lone (delayElement (4.0f));
    lone.prepare (48000.0);
    lone.runSilence (16);
    lone.prepare (96000.0);
    lone.runSilence (16);
    // prepare leaves delaySamples as it was, so at 96 kHz the same 12000 samples last half as
    // long. Reading the parameters again gives 24000 and the quarter second back.
    EXPECT_EQ (lone.effect->delaySamples, 12000);

    lone.effect->refreshAllParameterValues();
    lone.runSilence (16);
    EXPECT_EQ (lone.effect->delaySamples, 24000);
}

TEST (PreDelay, DelaysEveryChannelByItsTimeAndSizesItsLineFromTheChain)
{
    struct Case
    {
        float timeMs;
        int expectedSamples;
    };
    for (const auto& c : { Case { 0.0f, 0 }, Case { 10.0f, 480 }, Case { -5.0f, 0 } })
    {
        auto element = effectElement (ids::PreDelay, { { ids::time, c.timeMs } });
        // The first morph repeats the time under test; the second, 200 ms, is there to size the
        // line: 200 x 48 = 9600 samples.
        addMorphs (element, ids::time, { c.timeMs, 200.0f });
        LoneEffect<MorphPreDelay> lone (element);
        lone.prepare (48000.0);
        EXPECT_EQ (lone.effect->delayLine.getMaximumDelaySamples(), 9600);

        auto buffer = signals::make (2, 1024);
        signals::impulse (buffer, 0);
        lone.run (buffer);
        EXPECT_EQ (peakIndex (buffer, 0), c.expectedSamples) << c.timeMs;
        EXPECT_EQ (peakIndex (buffer, 1), c.expectedSamples) << c.timeMs;
        // time * rate * 0.001 in single precision lands a hair off the whole sample.
        EXPECT_NEAR (buffer.getSample (1, c.expectedSamples), 1.0f, 1.0e-4f);
    }
}

TEST (PreDelay, ATimeBeyondTheLineIsTheLinesLength)
{
    auto element = effectElement (ids::PreDelay, { { ids::time, 10.0f } });
    LoneEffect<MorphPreDelay> lone (element);
    lone.prepare (48000.0); // sized for 10 ms
    // A ValueTree is a handle to shared data, so the effect sees the new value, and the raised
    // flag makes it read it. 50 ms would be 2400 samples, beyond the buffer below, while the line
    // ends at 480.
    lone.element.setProperty (ids::time, 50.0f, nullptr);
    MorphableEffect::raiseFlag (lone.effect->parametersPending);

    auto buffer = signals::make (1, 2048);
    signals::impulse (buffer, 0);
    lone.run (buffer);
    EXPECT_EQ (peakIndex (buffer, 0), 480);
}

namespace
{
/** The chain delay in its plain sample-by-sample form: JUCE's linear delay lines, a 1 kHz glide from 0 to each
    line's clamped target, the feedback level ramped two steps a sample (50 ms of steps), steepness 1 + 19 x drive,
    the loop cleared after a non-finite block, and a linear dry/wet mixer. */
struct ReferenceChainDelay
{
    ReferenceChainDelay (double rate, int numChannels, int blockSize, int lineSamplesIn) : lineSamples (lineSamplesIn)
    {
        const juce::dsp::ProcessSpec mono { rate, static_cast<juce::uint32> (blockSize), 1 };
        for (auto* line : { &leftLine, &rightLine })
        {
            line->setMaximumDelayInSamples (lineSamples);
            line->prepare (mono);
        }
        for (auto* glide : { &leftGlide, &rightGlide })
        {
            glide->setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
            glide->prepare (mono);
            glide->setCutoffFrequency (1000.0);
        }
        // 50 ms are 2400 steps at 48 kHz. process takes two steps a sample, so a level change is
        // complete after 1200 samples, 25 ms.
        gain.reset (rate, 0.05);
        mixer.prepare ({ rate, static_cast<juce::uint32> (blockSize), static_cast<juce::uint32> (numChannels) });
        mixer.setWetMixProportion (0.5f);
    }

    void process (juce::AudioBuffer<float>& buffer, int delaySamples, float repeatsDb, float drive, float width,
                  float mix, bool repeatsOn)
    {
        // 10^(dB / 20), so -3 dB gives 0.708, and exactly 0 from -100 dB down. Setting an
        // unchanged target again in the next block doesn't restart a ramp.
        gain.setTargetValue (repeatsDb > -100.0f ? std::pow (10.0f, repeatsDb * 0.05f) : 0.0f);
        const auto k = 1.0f + 19.0f * juce::jmax (0.0f, drive);
        const auto inverse = 1.0f / waveshapers::padeTanh (k);
        const auto saturate = [k, inverse] (float x)
        { return waveshapers::padeTanh (juce::jlimit (-1.0e5f, 1.0e5f, k * waveshapers::fexp2 (x))) * inverse; };
        const auto leftTarget = juce::jlimit (0.0, (double) lineSamples, delaySamples * 0.5);
        const auto rightTarget = juce::jlimit (0.0, (double) lineSamples, (double) delaySamples);

        juce::dsp::AudioBlock<float> block (buffer);
        mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, mix));
        // The loop works in place, so the dry signal has to be taken before it.
        mixer.pushDrySamples (block);
        auto* left = buffer.getWritePointer (0);
        // In mono both pointers name channel 0. Both inputs are read before either output is
        // written, and the right is written last, so channel 0 ends up with the right line.
        auto* right = buffer.getNumChannels() == 2 ? buffer.getWritePointer (1) : left;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Pushing before popping lets a delay of 0 return the current sample. The feedback
            // added here was computed one sample ago, which is the extra sample in each round of
            // the loop.
            leftLine.pushSample (0, left[i] + leftFeedback);
            rightLine.pushSample (0, right[i] - rightFeedback);
            const auto a = saturate (leftLine.popSample (0, (float) leftGlide.processSample (0, leftTarget)));
            const auto b = saturate (rightLine.popSample (0, (float) rightGlide.processSample (0, rightTarget)));
            const auto leftOut = width * a + (1.0f - width) * b;
            left[i] = leftOut;
            right[i] = b;
            // The lines feed each other crosswise. Left takes its gain step before right, and
            // neither takes one while the switch is off, so the ramp stands still; a different
            // order would break the exact match.
            leftFeedback = repeatsOn ? gain.getNextValue() * b : 0.0f;
            rightFeedback = repeatsOn ? gain.getNextValue() * leftOut : 0.0f;
        }
        // Bad values in the block are zeroed and the loop is emptied, so that they can't go on
        // circulating. The dry copy taken earlier still holds a bad input sample.
        if (containsNonFinite (block))
        {
            zeroNonFinite (block);
            leftLine.reset();
            rightLine.reset();
            leftFeedback = rightFeedback = 0.0f;
        }
        mixer.mixWetSamples (block);
    }

    int lineSamples;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> leftLine, rightLine;
    juce::dsp::FirstOrderTPTFilter<double> leftGlide, rightGlide;
    juce::SmoothedValue<float> gain;
    juce::dsp::DryWetMixer<float> mixer { 0 };
    float leftFeedback = 0.0f, rightFeedback = 0.0f;
};
} // namespace

TEST (Delay, TheEffectGivesThePlainSampleBySampleLoopsOutputBitForBit)
{
    // Through time, level, drive, width, mix and switch changes, a non-finite sample, on noise and on the
    // silence after it; stereo and mono; echoes longer than a block, shorter, and under a sample.
    struct Case
    {
        float timeMs;
        int blockSize, numChannels;
    };
    // 150 ms is 7200 samples, far beyond a block of 512. 2 ms is 96, with the left line at 48
    // inside a block of 64, and 0.01 ms is 0.48 of a sample.
    for (const auto c : { Case { 150.0f, 512, 2 }, Case { 8.0f, 100, 2 }, Case { 2.0f, 64, 2 }, Case { 0.01f, 64, 2 },
                          Case { 8.0f, 512, 1 } })
    {
        SCOPED_TRACE (testing::Message() << c.timeMs << " ms in blocks of " << c.blockSize << " on " << c.numChannels);
        auto element = effectElement (ids::DunskDelay, { { ids::time, c.timeMs }, { ids::SyncOnMacro, 2 }, { ids::repeats, -3.0f },
                                                         { ids::mix, 0.7f }, { ids::pingPongWidth, 0.58f }, { ids::drive, 0.0f } });
        LoneEffect<MorphDelay> lone (element);
        lone.prepare (48000.0, c.blockSize, c.numChannels);
        auto& effect = *lone.effect;
        ReferenceChainDelay reference (48000.0, c.numChannels, c.blockSize, effect.lineSamplesFor (48000.0));
        ASSERT_EQ (effect.delay.getLineSamples(), reference.lineSamples);
        auto repeatsOn = true;

        // Changes come four blocks apart. In blocks of 64 that is 256 samples, so a 1200-sample
        // level ramp is still running when the next change arrives.
        for (int blockIndex = 0; blockIndex < 70; ++blockIndex)
        {
            const auto change = [&] (const juce::Identifier& id, float value)
            {
                lone.element.setProperty (id, value, nullptr);
                MorphableEffect::raiseFlag (effect.parametersPending);
            };
            if (blockIndex == 10)
                change (ids::repeats, -9.0f);
            if (blockIndex == 14)
                change (ids::drive, 0.3f);
            if (blockIndex == 18)
                change (ids::pingPongWidth, 0.2f);
            if (blockIndex == 22)
                change (ids::time, c.timeMs * 0.8f);
            if (blockIndex == 26)
                change (ids::mix, 1.0f);
            if (blockIndex == 30 || blockIndex == 34)
                effect.delay.setRepeatsOn (repeatsOn = blockIndex == 34);
            if (blockIndex == 38)
                change (ids::repeats, -120.0f);
            if (blockIndex == 42)
                change (ids::repeats, -1.0f);

            auto buffer = signals::make (c.numChannels, c.blockSize);
            // From block 50 on the input is silent, so the last 20 blocks compare the dying
            // echoes.
            if (blockIndex < 50)
                signals::noise (buffer, blockIndex + 1, 0.4f);
            if (blockIndex == 46)
                buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
            auto expected = buffer;
            lone.run (buffer, c.blockSize);
            if (blockIndex == 0)
            {
                ASSERT_EQ (effect.delaySamples, PingPongDelay::freeDelaySamples (48000.0, c.timeMs)) << "switch 2 is off: free times";
            }
            const auto value = [&] (const juce::Identifier& id) { return static_cast<float> (lone.element.getProperty (id)); };
            // The delay length comes from the effect itself, so the loop below judges the audio
            // path; the conversion from milliseconds is checked separately above, in the first
            // block.
            reference.process (expected, effect.delaySamples, value (ids::repeats), value (ids::drive), value (ids::pingPongWidth),
                               value (ids::mix), repeatsOn);

            for (int ch = 0; ch < c.numChannels; ++ch)
                for (int i = 0; i < c.blockSize; ++i)
                {
                    // NaN is unequal to itself, so a sample that is NaN on both sides would fail
                    // the comparison. The NaN put into the input can reach both outputs through
                    // the dry signal.
                    if (std::isnan (buffer.getSample (ch, i)) && std::isnan (expected.getSample (ch, i)))
                        continue;
                    ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i))
                        << "block " << blockIndex << ", channel " << ch << ", sample " << i;
                }
        }
    }
}
