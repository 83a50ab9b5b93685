/*
 * Checks a distortion effect that holds a plain and an oversampled stage and blends between them
 * when oversamplingRequested changes. make() writes a value tree, builds the effect from it and
 * prepares it; run() then pushes a buffer through in place, block by block, and the test reads the
 * audio or the effect's fields. Order matters: a request made after prepare is taken up by the
 * next block and fades if the stage really oversamples, while one made before prepare is in force
 * from the first block.
 */
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "framework/core/EffectFactory.h"
#include "framework/identifiers/ChainIds.h"
#include "tests/framework/engine/EngineFixture.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr int fadeSamples = 4800; // 0.1 s at 48 kHz

/** A distortion bound to the always-on "Bypass" switch, with transparent filters and no curves
    unless a test sets them. */
class DistortionTest : public ::testing::Test
{
protected:
    // Defaults go in first and the test's values second; setProperty replaces a property of the
    // same name, so { oversamplingFactor, 3 } overrides the 2 below. prepare has already run on
    // return, so a test that changes what prepare reads must call it again.
    std::unique_ptr<MorphDistortionWithOS> make (std::initializer_list<std::pair<juce::Identifier, juce::var>> values = {},
                                                 int channels = 2, int maximumBlock = block)
    {
        // A new tree for each effect: a juce::ValueTree refers to shared data, so writing into the
        // old one would also change the element of an effect built earlier in the same test.
        element = juce::ValueTree (ChainIds::Effect);
        element.setProperty (ChainIds::Type, "Distortion", nullptr);
        element.setProperty (ChainIds::OnMacro, 1, nullptr);
        for (const auto& [id, v] : std::initializer_list<std::pair<juce::Identifier, juce::var>> {
                 { ChainIds::inGain, 1.0f }, { ChainIds::clip, 1.0f }, { ChainIds::mix, 1.0f }, { ChainIds::outGain, 0.0f },
                 { ChainIds::lowpass, 23900 }, { ChainIds::highpass, 1 }, { ChainIds::shapers, 9 }, { ChainIds::clippers, 4 },
                 { ChainIds::oversamplingFactor, 2 } })
            element.setProperty (id, v, nullptr);
        for (const auto& [id, v] : values)
            element.setProperty (id, v, nullptr);

        auto effect = std::make_unique<MorphDistortionWithOS> (parameters.essentials, element);
        effect->prepare ({ rate, static_cast<juce::uint32> (maximumBlock), static_cast<juce::uint32> (channels) });
        return effect;
    }

    /** Runs the whole buffer through the effect in blocks of the given size. */
    static void run (MorphDistortionWithOS& effect, juce::AudioBuffer<float>& buffer, int blockSize = block)
    {
        // The last block takes what is left: 10240 samples in blocks of 37 give 276 full blocks
        // and one of 28.
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const auto n = std::min (blockSize, buffer.getNumSamples() - start);
            // The block only points into the buffer, so the result overwrites the input; tests
            // that compare the two keep a copy.
            juce::dsp::AudioBlock<float> sub (buffer.getArrayOfWritePointers(), (size_t) buffer.getNumChannels(), (size_t) start, (size_t) n);
            effect.process (juce::dsp::ProcessContextReplacing<float> (sub));
        }
    }

    static float rmsOver (const juce::AudioBuffer<float>& buffer, int channel, int start)
    {
        return buffer.getRMSLevel (channel, start, buffer.getNumSamples() - start);
    }

    ChainParameters parameters;
    juce::ValueTree element;
};
} // namespace

TEST_F (DistortionTest, ReadsItsValuesAsTheElementStatesThem)
{
    // Whole-number settings drop their fraction instead of rounding: 19293.64 must give 19293, not
    // 19294, and 80.9 gives 80. The text "2" counts as the number 2. Drive and clip keep their
    // fractions.
    auto effect = make ({ { ChainIds::shapers, 1.7 }, { ChainIds::clippers, "2" }, { ChainIds::lowpass, 19293.64 },
                          { ChainIds::highpass, 80.9 }, { ChainIds::inGain, 12.5 }, { ChainIds::clip, 0.11 } });
    auto buffer = signals::make (2, block);
    run (*effect, buffer);

    EXPECT_EQ (effect->plainStage.getShaperIndex(), 1) << "1.7 selects EXP2";
    EXPECT_EQ (effect->oversampledStage.getClipperIndex(), 2);
    EXPECT_EQ (effect->plainStage.getLowpassHz(), 19293);
    EXPECT_EQ (effect->plainStage.getHighpassHz(), 80);
    EXPECT_FLOAT_EQ (effect->drive, 12.5f);
    EXPECT_FLOAT_EQ (effect->clip, 0.11f);
}

TEST_F (DistortionTest, FactoryBuildsItUnderDistortion)
{
    const auto* row = findEffectRegistration (ChainIds::Distortion);
    ASSERT_NE (row, nullptr);
    EXPECT_TRUE (row->traits.usesOversampling);
    EXPECT_FALSE (row->traits.passThrough);

    juce::ValueTree e (ChainIds::Effect);
    e.setProperty (ChainIds::Type, "Distortion", nullptr);
    juce::OwnedArray<MorphableEffect> earlier;
    auto effect = row->create ({ parameters.essentials, e, earlier });
    EXPECT_NE (dynamic_cast<MorphDistortionWithOS*> (effect.get()), nullptr);
}

TEST_F (DistortionTest, OversamplingLatencyGrowsWithTheFactorInWholeSamples)
{
    int previous = -1;
    for (int factor = 0; factor <= 3; ++factor)
    {
        auto effect = make ({ { ChainIds::oversamplingFactor, factor } });
        // The factor is an exponent: 3 means three doublings, hence eight times, as 1 << factor
        // checks below. The last argument asks JUCE for whole-sample latency, so the cast to int
        // loses nothing.
        juce::dsp::Oversampling<float> reference (2, (size_t) factor, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, true);
        reference.initProcessing (block);

        const auto latency = effect->getOversamplingLatencySamples();
        EXPECT_EQ (latency, factor == 0 ? 0 : static_cast<int> (reference.getLatencyInSamples())) << factor;
        EXPECT_GE (latency, previous) << factor;
        EXPECT_EQ (latency > 0, factor > 0) << factor;
        EXPECT_LE (latency, waveshapers::WaveShapers::maximumWetLatency);
        EXPECT_EQ (effect->oversampledStage.getOversamplingRatio(), 1 << factor);
        previous = latency;
    }
}

// With mix at 0 curve 3 must not be heard, and each output sample has to equal the input from
// latency samples earlier. The request comes after prepare, so the first 4800 samples are a fade;
// comparing from 9600 on skips it and keeps i - latency from going negative.
TEST_F (DistortionTest, DryPathOfTheOversampledStageIsDelayedByItsLatency)
{
    for (int factor = 1; factor <= 3; ++factor)
    {
        auto effect = make ({ { ChainIds::mix, 0.0f }, { ChainIds::oversamplingFactor, factor }, { ChainIds::shapers, 3 } });
        effect->oversamplingRequested = true;
        const auto latency = effect->getOversamplingLatencySamples();

        auto input = signals::make (2, 4 * fadeSamples);
        signals::noise (input, 7, 0.5f);
        auto output = input;
        run (*effect, output);

        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 2 * fadeSamples; i < output.getNumSamples(); ++i)
                worst = std::max (worst, std::abs (output.getSample (ch, i) - input.getSample (ch, i - latency)));
        EXPECT_LT (worst, 1.0e-6f) << "factor " << factor << ", latency " << latency;
    }
}

TEST_F (DistortionTest, WithoutCurvesBothStagesPassASineAtItsLevel)
{
    for (const bool oversampled : { false, true })
    {
        auto effect = make ({ { ChainIds::oversamplingFactor, 3 } });
        effect->oversamplingRequested = oversampled;
        auto buffer = signals::make (2, 4 * fadeSamples);
        signals::sine (buffer, 1000.0, rate, 0.5f);
        // Samples 9600 to 19200 lie after the fade and hold 200 whole periods of 1 kHz. The RMS is
        // then independent of phase, and the latency of the oversampled stage needs no correction.
        // The 0.1 dB allowed is about 1.2 % in level.
        const auto inputRms = rmsOver (buffer, 0, 2 * fadeSamples);
        run (*effect, buffer);

        // First-order filters at 1 Hz and just below 24 kHz, and the half-band filters: within 0.1 dB.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (rmsOver (buffer, 0, 2 * fadeSamples) / inputRms), 0.0f, 0.1f) << oversampled;
    }
}

TEST_F (DistortionTest, SelectedCurveShapesTheSignal)
{
    // "HWR" (index 5) removes the negative half; "HCLIP" (4) limits the peaks to 0.5.
    auto rectifier = make ({ { ChainIds::shapers, 5 }, { ChainIds::highpass, 1 } });
    auto buffer = signals::make (2, 8 * block);
    signals::sine (buffer, 200.0, rate, 0.8f);
    run (*rectifier, buffer);
    // An unshaped sine would reach -0.8 here, so the lower bound allows a tenth of that; the upper
    // one shows that the positive half still comes through near its peak.
    EXPECT_GT (buffer.findMinMax (0, block, 7 * block).getEnd(), 0.7f);
    EXPECT_GT (buffer.findMinMax (0, block, 7 * block).getStart(), -0.08f);

    auto clipper = make ({ { ChainIds::shapers, 4 } });
    signals::sine (buffer, 200.0, rate, 0.8f);
    run (*clipper, buffer);
    EXPECT_NEAR (buffer.getMagnitude (0, block, 7 * block), 0.5f, 0.03f);

    // An index outside the lists selects nothing: the sine passes.
    auto none = make ({ { ChainIds::shapers, -1 }, { ChainIds::clippers, 4 } });
    signals::sine (buffer, 200.0, rate, 0.8f);
    run (*none, buffer);
    EXPECT_NEAR (buffer.getMagnitude (0, block, 7 * block), 0.8f, 0.02f);
}

TEST_F (DistortionTest, SilencedWetLeavesOnlyTheDryShare)
{
    // Taken literally, -100 dB is a factor of 0.00001, and at a half share that would exceed 1e-6
    // once the wet peak passed 0.2. The wet has to be cut further than that. The plain stage is in
    // use, with no latency, so both buffers are compared at the same index.
    auto effect = make ({ { ChainIds::outGain, -100.0f }, { ChainIds::mix, 0.5f }, { ChainIds::shapers, 3 } });
    auto input = signals::make (2, 16 * block);
    signals::noise (input, 3, 0.5f);
    auto output = input;
    run (*effect, output);

    float worst = 0.0f;
    for (int i = 8 * block; i < output.getNumSamples(); ++i) // after the blend's own 50 ms smoothing
        worst = std::max (worst, std::abs (output.getSample (0, i) - 0.5f * input.getSample (0, i)));
    EXPECT_LT (worst, 1.0e-6f);
}

TEST_F (DistortionTest, OffLeavesTheBlockUntouched)
{
    // OnMacro 2 ties the effect to switches[1] in place of the default from make(). The switch
    // goes off before the effect is built, so no block runs with it on and the comparison can be
    // exact.
    parameters.switches[1]->setValueNotifyingHost (0.0f);
    auto effect = make ({ { ChainIds::OnMacro, 2 }, { ChainIds::shapers, 3 } });
    auto input = signals::make (2, 4 * block);
    signals::noise (input, 11, 0.9f);
    auto output = input;
    run (*effect, output);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i));
}

TEST_F (DistortionTest, SwitchingStagesFadesOverATenthOfASecond)
{
    auto effect = make ({ { ChainIds::oversamplingFactor, 2 } });
    auto buffer = signals::make (2, block);
    signals::sine (buffer, 440.0, rate);

    // Requested before the first block: the first 0.1 s fade from the plain stage.
    effect->oversamplingRequested = true;
    // A block runs before isCrossfading is first asked, since processing is what takes up the
    // request. The cap of 48000 samples ends the loop if a fade does not finish. The buffer is
    // processed over its own output, which is fine as only the fade state is checked.
    int faded = 0;
    do
    {
        run (*effect, buffer);
        faded += block;
    } while (effect->isCrossfading() && faded < 10 * fadeSamples);
    // The end of the fade is seen at a block boundary: 4800 / 256 is 18 in integer division, so
    // the 19th block is the first to end past it, at 4864.
    EXPECT_EQ (faded, (fadeSamples / block + 1) * block);
    EXPECT_TRUE (effect->oversamplingActive);

    // Off and on again within the fade: the ramps turn round from where they are.
    effect->oversamplingRequested = false;
    run (*effect, buffer);
    EXPECT_TRUE (effect->isCrossfading());
    // One block is 256 of the 4800 fade samples, so the plain stage has regained only part of its
    // weight. The next block must lower that weight again from where it stands, and the fade still
    // runs afterwards: the way back may take longer than the one block the way out took.
    const auto plainShare = effect->plainWeight.getGainLinear();
    effect->oversamplingRequested = true;
    run (*effect, buffer);
    EXPECT_TRUE (effect->isCrossfading());
    EXPECT_LT (effect->plainWeight.getGainLinear(), plainShare);
}

TEST_F (DistortionTest, WithoutOversamplingStagesTheFirstSwitchIsImmediate)
{
    auto effect = make ({ { ChainIds::oversamplingFactor, 0 } });
    // Checked before any block: with a factor of 0 the weights already stand on the oversampled
    // side, so the first request has nothing to ramp. With a factor above 0 the plain weight
    // starts at 1 and that switch fades.
    EXPECT_FLOAT_EQ (effect->plainWeight.getGainLinear(), 0.0f);
    EXPECT_FLOAT_EQ (effect->oversampledWeight.getGainLinear(), 1.0f);
    EXPECT_EQ (effect->getOversamplingLatencySamples(), 0);

    auto plain = signals::make (2, 4 * block);
    signals::noise (plain, 5, 0.4f);
    auto viaOversampled = plain;
    auto viaPlain = plain;

    effect->oversamplingRequested = true;
    run (*effect, viaOversampled);
    EXPECT_FALSE (effect->isCrossfading());

    auto second = make ({ { ChainIds::oversamplingFactor, 0 } });
    run (*second, viaPlain);
    for (int i = 0; i < plain.getNumSamples(); ++i)
        ASSERT_FLOAT_EQ (viaOversampled.getSample (1, i), viaPlain.getSample (1, i)) << "a factor of 0 sounds like the plain stage";
}

// One effect gets 1024 samples per call though prepared for 256, the other 37. The request starts
// a 4800-sample fade within the 10240 compared, so ramps as well as filters must advance by
// sample; anything updated once per call would step at different places in the two.
TEST_F (DistortionTest, OneLargeBlockEqualsManySmallOnes)
{
    auto large = make ({ { ChainIds::shapers, 0 }, { ChainIds::clippers, 0 }, { ChainIds::inGain, 4.0f }, { ChainIds::clip, 0.5f } });
    auto small = make ({ { ChainIds::shapers, 0 }, { ChainIds::clippers, 0 }, { ChainIds::inGain, 4.0f }, { ChainIds::clip, 0.5f } });
    large->oversamplingRequested = small->oversamplingRequested = true;

    auto a = signals::make (2, 40 * block);
    signals::noise (a, 9, 0.7f);
    auto b = a;
    run (*large, a, 4 * block); // longer than the prepared maximum: processed in pieces
    run (*small, b, 37);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1.0e-6f) << ch << " " << i;
}

TEST_F (DistortionTest, HarshInputStaysFiniteAndProcessingNeverAllocates)
{
    auto effect = make ({ { ChainIds::shapers, 0 }, { ChainIds::clippers, 3 }, { ChainIds::inGain, 20.0f },
                          { ChainIds::clip, 0.0f }, { ChainIds::oversamplingFactor, 3 } },
                        3);
    auto buffer = signals::make (3, block);
    signals::noise (buffer, 2, 50.0f);
    buffer.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (1, 20, std::numeric_limits<float>::infinity());

    auto copy = buffer;
    for (int i = 0; i < 200; ++i)
    {
        // The request flips every 30 rounds, or 7680 samples, so each 4800-sample fade can end
        // before the next begins. Rounds 180 to 199 ask for the oversampled stage again.
        effect->oversamplingRequested = (i / 30) % 2 == 0; // fades included
        // The last round overwrote copy in place, so this brings back the NaN and the infinity. It
        // stands before the guard so that only the processing is counted.
        copy.makeCopyOf (buffer, true);
        AllocationGuard guard;
        run (*effect, copy, i % 2 == 0 ? block : 100);
        EXPECT_EQ (guard.allocations(), 0u) << i;
        ASSERT_TRUE (signals::allFinite (copy)) << i;
    }

    // Then a clean signal comes out clean: no state stayed broken.
    auto clean = signals::make (3, block);
    signals::sine (clean, 300.0, rate, 0.3f);
    // A NaN kept in a filter or delay line would spread into this block, and a stage stuck at zero
    // would give no peak.
    run (*effect, clean);
    EXPECT_TRUE (signals::allFinite (clean));
    EXPECT_GT (clean.getMagnitude (0, 0, block), 0.0f);
}

TEST_F (DistortionTest, AProductsFactorAndEnableFlagOverrideTheElementAndTheActiveStageGivesTheLatency)
{
    // The element says no oversampling; the product asks for four times before prepare.
    auto reference = make ({ { ChainIds::oversamplingFactor, 2 } });
    const auto fourTimes = reference->getOversamplingLatencySamples();
    ASSERT_GT (fourTimes, 0);

    auto effect = make ({ { ChainIds::oversamplingFactor, 0 } });
    effect->setOversampledStageFactor (2);
    EXPECT_EQ (effect->getOversampledStageFactor(), 2);
    EXPECT_FLOAT_EQ (effect->plainWeight.getGainLinear(), 1.0f) << "the first switch to it fades";
    // make() has already prepared with the element's factor of 0, so prepare runs again before the
    // latency of the new factor is read.
    effect->prepare ({ rate, static_cast<juce::uint32> (block), 2 });
    EXPECT_EQ (effect->getOversamplingLatencySamples(), fourTimes);
    EXPECT_EQ (effect->getActiveLatencySamples(), 0) << "the plain stage is in force";

    auto buffer = signals::make (2, block);
    signals::sine (buffer, 440.0, rate);
    effect->oversamplingRequested = true;
    run (*effect, buffer);
    // Only 256 samples of the fade have passed, yet the new latency is already reported: it
    // follows the stage being switched to, not the end of the fade.
    EXPECT_EQ (effect->getActiveLatencySamples(), fourTimes);
    effect->setOversampledStageFactor (-1);
    EXPECT_EQ (effect->getOversampledStageFactor(), 0) << "back to the element's";

    // Switched off by the product, it leaves the block as it is and keeps its stage.
    effect->processingEnabled = false;
    auto input = signals::make (2, 4 * block);
    signals::noise (input, 12, 0.9f);
    auto output = input;
    run (*effect, output);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i));
    effect->processingEnabled = true;
    run (*effect, output);
    // output still equalled input before this run, so a difference shows that the effect is
    // working again.
    EXPECT_GT (std::abs (output.getSample (0, 100) - input.getSample (0, 100)), 0.0f);

    // Asked for before prepare, the oversampled stage is in force from the first block.
    auto early = make ({ { ChainIds::oversamplingFactor, 2 } });
    early->oversamplingRequested = true;
    // make() prepared without a request, so prepare has to run again for this one to count; it
    // then selects the stage directly, with no fade.
    early->prepare ({ rate, static_cast<juce::uint32> (block), 2 });
    EXPECT_TRUE (early->oversamplingActive);
    EXPECT_EQ (early->getActiveLatencySamples(), fourTimes);
    run (*early, buffer);
    EXPECT_FALSE (early->isCrossfading());
}
