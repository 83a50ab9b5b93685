/*
 * Checks a tremolo either by reading its gain directly or by comparing it with a reference. Three
 * tests run the effect inside LoneEffect and feed it a constant 1 through gainCurve, so the output
 * is the gain over time. The other three use Tremolo itself, for its period limit, its cosine and
 * its output over blocks of varying length. Phase carries over from one run to the next, so the
 * order and length of earlier runs decide what a later one returns.
 */
#include "tests/framework/time/EffectTestSupport.h"

#include "framework/effects/modulation/MorphTremolo.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace ids = ChainIds;

namespace
{
/** The tremolo's gain curve: a steady 1 through the effect. */
juce::AudioBuffer<float> gainCurve (LoneEffect<MorphTremolo>& lone, int numSamples)
{
    juce::AudioBuffer<float> ones (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, numSamples);
    lone.run (ones);
    return ones;
}
} // namespace

TEST (Tremolo, APeriodOf250MillisecondsModulatesAt4Hz)
{
    // 1000 / 250 ms gives 4 Hz, and 48000 / 4 gives the 12000 samples expected between minima.
    LoneEffect<MorphTremolo> lone (effectElement (ids::Tremolo, { { ids::time, 250.0f }, { ids::amount, 1.0f } }));
    lone.prepare (48000.0);
    lone.runSilence (48000); // past the 50 ms glide from the oscillator's start frequency
    EXPECT_FLOAT_EQ (lone.effect->tremolo.getFrequencyHz(), 4.0f);

    // Successive minima (gain 0 at phase 0) are 12000 samples apart; both channels carry the same curve.
    const auto curve = gainCurve (lone, 48000);
    // The comparison is loose to the left and strict to the right, so a flat bottom such as 0.1,
    // 0, 0, 0.1 counts once, at its last zero.
    std::vector<int> minima;
    for (int i = 1; i + 1 < curve.getNumSamples(); ++i)
        if (curve.getSample (0, i) < 1.0e-3f && curve.getSample (0, i) <= curve.getSample (0, i - 1)
            && curve.getSample (0, i) < curve.getSample (0, i + 1))
            minima.push_back (i);
    // One second holds four periods, so three minima remain even if one falls on an edge the loop
    // leaves out. With fewer than two, the spacing loop would pass without checking anything.
    ASSERT_GE (minima.size(), 3u);
    for (size_t n = 1; n < minima.size(); ++n)
        EXPECT_NEAR (minima[n] - minima[n - 1], 12000, 1);
    for (int i = 0; i < curve.getNumSamples(); ++i)
        ASSERT_EQ (curve.getSample (0, i), curve.getSample (1, i));
}

TEST (Tremolo, AmountSetsTheSwingOfTheGain)
{
    // The gain spans 1 - amount to 1, so an amount of 0.69 dips to 0.31 and an amount of 0 leaves
    // the signal alone.
    for (const auto& [amount, lowest] : { std::pair { 0.0f, 1.0f }, std::pair { 0.69f, 0.31f }, std::pair { 1.0f, 0.0f } })
    {
        LoneEffect<MorphTremolo> lone (effectElement (ids::Tremolo, { { ids::time, 66.0f }, { ids::amount, amount } }));
        lone.prepare (48000.0);
        const auto curve = gainCurve (lone, 48000);
        // The arguments are a start and a count: samples 4800 to 47999. This skips the first 100
        // ms and still covers over 13 periods of 3168 samples, enough to reach both extremes.
        auto range = curve.findMinMax (0, 4800, 43200);
        EXPECT_NEAR (range.getStart(), lowest, 1.0e-3f) << amount;
        EXPECT_NEAR (range.getEnd(), 1.0f, 1.0e-3f) << amount;
    }
}

TEST (Tremolo, PeriodsOfZeroOrBelowAreTheShortestPeriod)
{
    for (const auto time : { 0.0f, -20.0f, 0.25f })
    {
        Tremolo tremolo;
        tremolo.prepare ({ 48000.0, 512, 2 });
        tremolo.setPeriodMs (time);
        EXPECT_FLOAT_EQ (tremolo.getFrequencyHz(), 1000.0f / Tremolo::shortestPeriodMs) << time;
    }
}

TEST (Tremolo, SwitchingOffAndOnContinuesThePhase)
{
    auto element = effectElement (ids::Tremolo, { { ids::time, 100.0f }, { ids::amount, 1.0f } });
    // The macro number counts from 1 and the switch array from 0, so macro 2 is switches[1] below.
    element.setProperty (ids::OnMacro, 2, nullptr);
    LoneEffect<MorphTremolo> running (element.createCopy());
    LoneEffect<MorphTremolo> switched (element.createCopy());
    for (auto* lone : { &running, &switched })
    {
        ChainParameters::set (lone->parameters.switches[1], 1.0f);
        lone->prepare (48000.0);
        // 1000 samples end inside the 50 ms (2400-sample) glide, so the later comparison needs the
        // gliding frequency to pause as well as the phase.
        gainCurve (*lone, 1000);
    }

    ChainParameters::set (switched.parameters.switches[1], 0.0f);
    // Had the phase run on here, the switched curve would be about a tenth of a 4800-sample period
    // ahead.
    switched.runSilence (512);
    ChainParameters::set (switched.parameters.switches[1], 1.0f);

    // The switched one skipped no phase while off: it carries on where it stopped.
    const auto a = gainCurve (running, 512);
    const auto b = gainCurve (switched, 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_FLOAT_EQ (a.getSample (0, i), b.getSample (0, i));
}

TEST (Tremolo, MatchesTheLibraryOscillatorWithStdCosOnSignalAndSilence)
{
    // The reference: juce::dsp::Oscillator with the curve 0.5 cos (x) + 0.5 through std::cos, scaled and
    // offset as the gain. The tremolo's polynomial cosine is within 5e-7 of std::cos, so on samples of at
    // most 1 the outputs agree within 1e-6; silence stays exactly silent.
    juce::dsp::Oscillator<float> lfo ([] (float x) { return 0.5f * std::cos (x) + 0.5f; });
    const juce::dsp::ProcessSpec spec { 48000.0, 512, 2 };
    lfo.prepare (spec);
    Tremolo tremolo;
    tremolo.prepare (spec);

    juce::Random random (9);
    juce::AudioBuffer<float> gains (1, 512);
    float worst = 0.0f;
    for (int block = 0; block < 400; ++block)
    {
        if (block % 50 == 0) // a new period every 50 blocks: the frequency glides, then holds
        {
            // Periods lie between 5 and 305 ms, which is 200 Hz down to about 3.3 Hz.
            const auto periodMs = 5.0f + 300.0f * random.nextFloat();
            const auto amount = random.nextFloat();
            lfo.setFrequency (1000.0f / periodMs);
            tremolo.setPeriodMs (periodMs);
            tremolo.setAmount (amount);
        }
        // Read back from the tremolo so that the reference scales by the amount actually held,
        // also in the 49 blocks that set nothing.
        const auto amount = tremolo.getAmount();
        const auto numSamples = 1 + random.nextInt (512);
        // Both oscillators run through the silent blocks too; if the tremolo stopped its phase
        // there, the next audible block would differ.
        const auto silent = block % 7 == 3;

        auto signal = signals::make (2, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                signal.setSample (ch, i, silent ? 0.0f : 2.0f * random.nextFloat() - 1.0f);
        auto expected = signal;

        auto gainBlock = juce::dsp::AudioBlock<float> (gains).getSubBlock (0, static_cast<size_t> (numSamples));
        // The library oscillator adds its output to what the block holds, so the gains of the
        // previous block must go first.
        gainBlock.clear();
        lfo.process (juce::dsp::ProcessContextReplacing<float> (gainBlock));
        // Maps the 0 to 1 curve onto 1 - amount to 1: with amount 0.25, a curve value of 0 becomes
        // 0.75.
        gainBlock.multiplyBy (amount).add (1.0f - amount);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::multiply (expected.getWritePointer (ch), gains.getReadPointer (0), numSamples);

        tremolo.process (juce::dsp::AudioBlock<float> (signal));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
            {
                if (silent)
                {
                    ASSERT_EQ (signal.getSample (ch, i), 0.0f);
                }
                worst = std::max (worst, std::abs (signal.getSample (ch, i) - expected.getSample (ch, i)));
            }
    }
    EXPECT_LT (worst, 1.0e-6f);
}

TEST (Tremolo, PolynomialCosineIsWithinItsBoundOverTheWholePhase)
{
    float worst = 0.0f;
    for (int i = 0; i <= 200000; ++i)
    {
        const auto x = -juce::MathConstants<float>::pi + juce::MathConstants<float>::twoPi * static_cast<float> (i) / 200000.0f;
        worst = std::max (worst, std::abs (Tremolo::cosineOfPhase (x) - std::cos (x)));
    }
    EXPECT_LT (worst, 5.0e-7f);
}
