/*
 * Runs the stereo effects through EffectHarness: effects are added with their parameters, prepared
 * for a rate, block size and channel count, then run over a buffer in place. Most tests keep a
 * copy of the input and compare the output with it or with mid and side values computed by hand.
 * The encoder and decoder are tested as a pair because they share state: what the encoder
 * withholds, the decoder adds back. Fields that are not parameters are reached through the
 * harness's typed access and set before prepare.
 */
#include "tests/framework/dynamics/EffectHarness.h"

#include "framework/effects/stereo/StereoEffects.h"

using namespace orvane;
using namespace orvane::test;
namespace ids = ChainIds;

namespace
{
/** Two channels of independent noise. */
juce::AudioBuffer<float> stereoNoise (int samples, juce::int64 seed = 1)
{
    // A fixed seed makes each run repeat the same samples; callers pass another seed when they
    // want different noise.
    auto buffer = signals::make (2, samples);
    signals::noise (buffer, seed, 0.5f);
    return buffer;
}

void expectEqual (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, float tolerance,
                  const char* what)
{
    // A fatal check here leaves only this helper, not the calling test. Lengths are not compared:
    // the loop runs over the samples of a, so b must be at least as long. A tolerance of 0 asks
    // for equal values.
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), tolerance)
                << what << ", channel " << ch << ", sample " << i;
}
} // namespace

TEST (StereoEffects, EveryTypeStaysFiniteAllocationFreeAndInsideItsChannels)
{
    checkRobustness (ids::Width, {{ids::width, 1.0}});
    checkRobustness (ids::PellomWidth, {{ids::amount, 0.7}});
    checkRobustness (ids::MSEncoder, {{ids::amount, 0.3}});
    checkRobustness (ids::MSEncoderSplit, {{ids::mid, 0.5}, {ids::side, 1.5}});
    checkRobustness (ids::MSGain, {{ids::mid, -3.0}, {ids::side, 6.0}});
    // MSDecoder is missing from this list because it can't be added without an earlier encoder; it
    // is covered by the pair below.
    for (const auto& type : {ids::Width, ids::PellomWidth, ids::MSEncoder, ids::MSEncoderSplit, ids::MSGain})
    {
        checkRobustness (type, {});
        // The same four settings go to every type, whichever of them it uses.
        checkRecoversAfterNaN (type, {{ids::width, 0.8}, {ids::amount, 0.6}, {ids::mid, 0.0}, {ids::side, 0.0}});
    }

    // A decoder after its encoder, prepared for 4096 and for more channels than it gets or more than two.
    for (const auto rate : {44100.0, 96000.0})
        for (const auto blockSize : {1, 64, 4096})
            for (const auto channels : {2, 4})
            {
                EffectHarness pair;
                pair.add (ids::MSEncoder, {{ids::amount, 0.2}});
                ASSERT_NE (pair.add (ids::MSDecoder, {}), nullptr);
                // Prepared once for the largest block and then run with blocks of 1, 64 and 4096,
                // so shorter blocks than announced must also work without allocating.
                pair.prepare (rate, 4096, channels);
                auto buffer = signals::make (4, 8192);
                signals::noise (buffer, 2, 1.0f);
                pair.run (buffer, blockSize);
                EXPECT_TRUE (signals::allFinite (buffer));
                EXPECT_EQ (pair.allocations, 0u);
            }
}

// Mid is (L + R) / 2 and side is (L - R) / 2, so L = mid + side and R = mid - side. The amount
// only decides how much of each is passed on and how much is withheld; at 0.25 half of the side is
// held back. The decoder has to add that half again, or the sum would not return the input.
TEST (MidSide, EncoderDecoderPairIsTheIdentityForEveryAmount)
{
    for (const auto amount : {0.0, 0.25, 0.5, 0.8, 1.0})
        for (const auto blockSize : {1, 64, 512})
        {
            EffectHarness pair;
            pair.add (ids::MSEncoder, {{ids::amount, amount}});
            // The value differs from the encoder's on purpose: were it read, the result would no
            // longer be the input.
            pair.add (ids::MSDecoder, {{ids::amount, 0.9}}); // a decoder reads no parameter
            pair.prepare (48000.0, 512, 2);
            const auto input = stereoNoise (4096);
            auto output = input;
            pair.run (output, blockSize);
            expectEqual (output, input, 1e-6f, "encode then decode");
        }

    // The split encoder pairs with a decoder just the same.
    EffectHarness split;
    split.add (ids::MSEncoderSplit, {{ids::mid, 0.3}, {ids::side, 1.7}});
    split.add (ids::MSDecoder, {});
    split.prepare (44100.0, 256, 2);
    const auto input = stereoNoise (2048, 4);
    auto output = input;
    split.run (output, 256);
    expectEqual (output, input, 1e-6f, "split encoder then decoder");
}

TEST (MidSide, EncoderPassesAndWithholdsByAmount)
{
    // The expected scales follow min(1, 2 (1 - amount)) for mid and min(1, 2 amount) for side. At
    // 0.25 that is 1 and 0.5, at 0.75 it is 0.5 and 1, and at 0.5 both pass whole.
    struct Case
    {
        double amount;
        float midScale, sideScale;
    };
    for (const auto& c : {Case{0.5, 1.0f, 1.0f}, Case{0.0, 1.0f, 0.0f}, Case{1.0, 0.0f, 1.0f}, Case{0.25, 1.0f, 0.5f},
                          Case{0.75, 0.5f, 1.0f}})
    {
        EffectHarness h (ids::MSEncoder, {{ids::amount, c.amount}});
        // Three channels, so that the one beyond the stereo pair can be checked as well.
        h.prepare (48000.0, 256, 3);
        auto buffer = signals::make (3, 256);
        signals::noise (buffer, 9, 0.5f);
        const auto input = buffer;
        h.run (buffer, 256);
        for (int i = 0; i < 256; ++i)
        {
            const auto l = input.getSample (0, i), r = input.getSample (1, i);
            // After the encoder, channel 0 carries mid and channel 1 carries side; they are no
            // longer left and right until a decoder follows.
            ASSERT_NEAR (buffer.getSample (0, i), (l + r) * 0.5f * c.midScale, 1e-6f) << c.amount;
            ASSERT_NEAR (buffer.getSample (1, i), (l - r) * 0.5f * c.sideScale, 1e-6f) << c.amount;
            ASSERT_EQ (buffer.getSample (2, i), 0.0f); // further channels fall silent
        }
    }

    // A one-channel block is left unchanged.
    EffectHarness mono (ids::MSEncoder, {{ids::amount, 0.0}});
    mono.prepare (48000.0, 256, 1);
    auto one = signals::make (1, 256);
    signals::noise (one, 2, 0.5f);
    const auto before = one;
    mono.run (one, 256);
    expectEqual (one, before, 0.0f, "mono block");
}

TEST (MidSide, DecoderNeedsAnEarlierEncoderAndTheWithheldPartFollowsTheCompensation)
{
    EffectHarness alone;
    EXPECT_EQ (alone.add (ids::MSDecoder, {}), nullptr); // the chain stands a pass-through in its place

    // With a compensation of 10 samples, the withheld side comes back 10 samples late.
    EffectHarness pair;
    pair.add (ids::MSEncoder, {{ids::amount, 0.0}}); // all of the side withheld
    pair.add (ids::MSDecoder, {});
    // Index 0 is the encoder, the first effect added. Nothing between the pair delays the passed
    // part here, so mid and withheld side come out 10 samples apart and the delay can be seen
    // directly.
    pair.as<MorphMidSide> (0).compensationLatency = 10;
    pair.prepare (48000.0, 256, 2);
    auto buffer = signals::make (2, 256);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f); // L only: mid 0.5, side 0.5
    pair.run (buffer, 256);
    EXPECT_NEAR (buffer.getSample (0, 0), 0.5f, 1e-6f); // mid now
    EXPECT_NEAR (buffer.getSample (1, 0), 0.5f, 1e-6f);
    // The side returns with opposite signs, +0.5 on the left and -0.5 on the right. Without the
    // delay both parts would meet at sample 0 as 1 and 0, the original impulse.
    EXPECT_NEAR (buffer.getSample (0, 10), 0.5f, 1e-6f); // side 10 samples later
    EXPECT_NEAR (buffer.getSample (1, 10), -0.5f, 1e-6f);
}

TEST (MorphWidth, IdentitiesAndDoubledSide)
{
    const auto input = stereoNoise (4096);

    // Width 0, and identical channels at any width, leave the input as it is; so does a mono block.
    EffectHarness zero (ids::Width, {{ids::width, 0.0}});
    zero.prepare (48000.0, 512, 2);
    auto out = input;
    zero.run (out, 512);
    expectEqual (out, input, 1e-6f, "width 0");

    auto centred = input;
    // Copying left over right makes the side zero, so even full width has nothing to widen.
    centred.copyFrom (1, 0, centred, 0, 0, 4096);
    const auto centredInput = centred;
    EffectHarness full (ids::Width, {{ids::width, 1.0}});
    full.prepare (48000.0, 512, 2);
    full.run (centred, 512);
    expectEqual (centred, centredInput, 1e-6f, "no side");

    EffectHarness mono (ids::Width, {{ids::width, 1.0}});
    mono.prepare (48000.0, 512, 1);
    auto one = signals::make (1, 1024);
    signals::noise (one, 3, 0.5f);
    const auto oneInput = one;
    mono.run (one, 512);
    expectEqual (one, oneInput, 0.0f, "mono");

    // Width 1 at 100 Hz (where the 0 dB filters pass and the shelf has not risen): left only x gives
    // left 1.5 x and right -0.5 x: the side doubled.
    EffectHarness wide (ids::Width, {{ids::width, 1.0}});
    wide.prepare (48000.0, 512, 2);
    auto tone = sineBuffer (2, 48000, 100.0, 48000.0, 0.5f);
    // With the right channel silent, mid and side are both x / 2. Doubling the side to x gives
    // left x / 2 + x = 1.5 x and right x / 2 - x = -0.5 x.
    tone.clear (1, 0, 48000);
    wide.run (tone, 512);
    // A sine of peak 0.5 has an RMS of 0.5 / sqrt(2), so each ratio is the channel's gain. RMS
    // drops the sign, which is why the right channel is checked against 0.5 and not -0.5.
    EXPECT_NEAR (tailRms (tone, 0, 9600) / (0.5 / std::sqrt (2.0)), 1.5, 0.01);
    EXPECT_NEAR (tailRms (tone, 1, 9600) / (0.5 / std::sqrt (2.0)), 0.5, 0.01);

    // A blend scale (2.25 in one build) keeps width 0 an identity.
    EffectHarness scaled (ids::Width, {{ids::width, 0.0}});
    scaled.as<MorphWidth>().blendScale = 2.25f;
    scaled.prepare (48000.0, 512, 2);
    auto scaledOut = input;
    scaled.run (scaledOut, 512);
    expectEqual (scaledOut, input, 1e-6f, "scaled width 0");
}

TEST (MorphPellomWidth, DelayLengthsAndTheMonoSumAddedAndSubtracted)
{
    struct Case
    {
        double rate;
        int delay, ring;
    };
    // The lengths match 4.3 ms rounded down: 44100 x 0.0043 = 189.6 gives 189, and 192000 x 0.0043
    // = 825.6 gives 825. Each ring is the next power of two above its delay, such as 512 for 412.
    for (const auto& c :
         {Case{44100.0, 189, 256}, Case{48000.0, 206, 256}, Case{96000.0, 412, 512}, Case{192000.0, 825, 1024}})
    {
        EffectHarness h (ids::PellomWidth, {{ids::amount, 0.5}});
        h.prepare (c.rate, 512, 2);
        auto& widener = h.as<MorphPellomWidth>();
        EXPECT_EQ (widener.delaySamples, c.delay) << c.rate;
        EXPECT_EQ ((int)widener.delayRing.size(), c.ring) << c.rate;

        // 1024 samples leave room for the longest delay, 825, which falls in the second block of
        // 512 and so also needs the ring to survive a block edge.
        auto impulse = signals::make (2, 1024);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f); // L only
        h.run (impulse, 512);
        // The sum of the channels is scaled by 1 / sqrt(2) and then by the amount: 1 x 0.7071 x
        // 0.5 = 0.3536, added on the left and subtracted on the right.
        const auto delayed = 0.5f / 1.4142135f;
        EXPECT_NEAR (impulse.getSample (0, c.delay), delayed, 1e-6f);
        EXPECT_NEAR (impulse.getSample (1, c.delay), -delayed, 1e-6f);
        EXPECT_NEAR (impulse.getSample (0, 0), 1.0f, 1e-6f);
    }

    // Mono: L - amount sqrt2 L, delayed. Amount 0: unchanged.
    EffectHarness mono (ids::PellomWidth, {{ids::amount, 0.5}});
    mono.prepare (48000.0, 512, 1);
    auto one = signals::make (1, 512);
    one.clear();
    one.setSample (0, 0, 1.0f);
    mono.run (one, 512);
    // One channel counts as both inputs, so its sum is 2 L / sqrt(2) = sqrt(2) L. At amount 0.5
    // the delayed impulse is -0.7071.
    EXPECT_NEAR (one.getSample (0, 206), -0.5f * std::sqrt (2.0f), 1e-5f);

    EffectHarness none (ids::PellomWidth, {{ids::amount, 0.0}});
    none.prepare (48000.0, 512, 2);
    const auto input = stereoNoise (2048);
    auto out = input;
    none.run (out, 512);
    expectEqual (out, input, 0.0f, "amount 0");
}

TEST (MorphMidSideGain, SideOnlyAtMinus100DbAndIdentityAtZero)
{
    EffectHarness flat (ids::MSGain, {{ids::mid, 0.0}, {ids::side, 0.0}});
    flat.prepare (44100.0, 512, 2);
    const auto input = stereoNoise (4096);
    auto out = input;
    flat.run (out, 512);
    expectEqual (out, input, 1e-6f, "0 dB");

    // floor(0.05 / 512 x 44100) = 4 blocks of glide, then left = side and right = -side.
    EffectHarness sideOnly (ids::MSGain, {{ids::mid, -100.0}, {ids::side, 0.0}});
    sideOnly.prepare (44100.0, 512, 2);
    auto& gain = sideOnly.as<MorphMidSideGain>();
    // Exactly the four blocks of the glide, 2048 samples. They have to run before the comparison,
    // since the mid gain is still moving during them.
    auto glide = stereoNoise (512 * 4, 2);
    sideOnly.run (glide, 512);
    EXPECT_FALSE (gain.smoothedMid.isSmoothing());
    auto settled = stereoNoise (512, 3);
    const auto settledInput = settled;
    sideOnly.run (settled, 512);
    for (int i = 0; i < 512; ++i)
    {
        // Taken literally, -100 dB is a gain of 1e-5, and a mid of 0.5 would leave 5e-6, above the
        // 1e-6 allowed. The lowest setting therefore has to switch mid off entirely.
        const auto side = (settledInput.getSample (0, i) - settledInput.getSample (1, i)) * 0.5f;
        ASSERT_NEAR (settled.getSample (0, i), side, 1e-6f);
        ASSERT_NEAR (settled.getSample (1, i), -side, 1e-6f);
    }
}
