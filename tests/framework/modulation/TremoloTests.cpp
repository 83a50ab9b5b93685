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
    LoneEffect<MorphTremolo> lone (effectElement (ids::Tremolo, { { ids::time, 250.0f }, { ids::amount, 1.0f } }));
    lone.prepare (48000.0);
    lone.runSilence (48000); // past the 50 ms glide from the oscillator's start frequency
    EXPECT_FLOAT_EQ (lone.effect->tremolo.getFrequencyHz(), 4.0f);

    // Successive minima (gain 0 at phase 0) are 12000 samples apart; both channels carry the same curve.
    const auto curve = gainCurve (lone, 48000);
    std::vector<int> minima;
    for (int i = 1; i + 1 < curve.getNumSamples(); ++i)
        if (curve.getSample (0, i) < 1.0e-3f && curve.getSample (0, i) <= curve.getSample (0, i - 1)
            && curve.getSample (0, i) < curve.getSample (0, i + 1))
            minima.push_back (i);
    ASSERT_GE (minima.size(), 3u);
    for (size_t n = 1; n < minima.size(); ++n)
        EXPECT_NEAR (minima[n] - minima[n - 1], 12000, 1);
    for (int i = 0; i < curve.getNumSamples(); ++i)
        ASSERT_EQ (curve.getSample (0, i), curve.getSample (1, i));
}

TEST (Tremolo, AmountSetsTheSwingOfTheGain)
{
    for (const auto& [amount, lowest] : { std::pair { 0.0f, 1.0f }, std::pair { 0.69f, 0.31f }, std::pair { 1.0f, 0.0f } })
    {
        LoneEffect<MorphTremolo> lone (effectElement (ids::Tremolo, { { ids::time, 66.0f }, { ids::amount, amount } }));
        lone.prepare (48000.0);
        const auto curve = gainCurve (lone, 48000);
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
    element.setProperty (ids::OnMacro, 2, nullptr);
    LoneEffect<MorphTremolo> running (element.createCopy());
    LoneEffect<MorphTremolo> switched (element.createCopy());
    for (auto* lone : { &running, &switched })
    {
        ChainParameters::set (lone->parameters.switches[1], 1.0f);
        lone->prepare (48000.0);
        gainCurve (*lone, 1000);
    }

    ChainParameters::set (switched.parameters.switches[1], 0.0f);
    switched.runSilence (512);
    ChainParameters::set (switched.parameters.switches[1], 1.0f);

    // The switched one skipped no phase while off: it carries on where it stopped.
    const auto a = gainCurve (running, 512);
    const auto b = gainCurve (switched, 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_FLOAT_EQ (a.getSample (0, i), b.getSample (0, i));
}
