/*
 * Drives the equaliser, the compressor and its core directly, with no processor around them, and
 * compares their output with values calculated here or with JUCE's own filter designs. The layers
 * hold the settings object by reference: the test writes it, a drift step writes it back, and the
 * test reads the result there. Drift has two halves: process counts blocks and marks a step as
 * pending, and handleAsyncUpdate carries the step out and restarts the count. The tests call that
 * second half themselves, so no message loop is needed. In each test prepare comes before the
 * first process.
 */
#include "CompressorEffect.h"
#include "ParametericEQ.h"

#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rendavo;
namespace signals = orvane::test::signals;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** A drift owner whose three triples a test sets. */
struct Owner final : orvane::LayerEffectOwner
{
    // Indexed by the enum value of the layer kind, so a kind with a value above 2 would reach past
    // the array.
    orvane::LayerDriftValues drift[3];
    orvane::LayerDriftValues& getDriftValues (LayerKind kind) override { return drift[static_cast<int> (kind)]; }
    bool isLoadingPreset() const override { return false; }

    void set (LayerKind kind, int interval, double minimum, double maximum)
    {
        // Taken by reference: a copy would leave the stored triple, which the layer reads through
        // the same getter, unchanged.
        auto& d = getDriftValues (kind);
        d.interval = interval;
        d.minimum = minimum;
        d.maximum = maximum;
    }
};

// Processes one buffer in place again and again, so each block starts from the output of the one
// before. The drift tests depend on the number of calls, not on the samples.
void runBlocks (orvane::VantrelEffectBase& layer, int count, int channels = 2)
{
    auto buffer = signals::make (channels, blockSize);
    for (int i = 0; i < count; ++i)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        layer.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
}

/** The equaliser's response to an impulse, from its own chain and from JUCE's designs. */
struct Reference
{
    juce::ReferenceCountedArray<juce::dsp::IIR::Coefficients<float>> lowCut, highCut;
    std::vector<juce::dsp::IIR::Coefficients<float>::Ptr> peaks;
};

// Builds the whole equaliser as one mono series: low cut sections, three peaks, high cut sections.
// The filters are created anew in each call, so no filter memory passes from one slope to the
// next. nyquistLimit caps every frequency before the design, since a filter cannot be designed
// above half the rate.
std::vector<float> referenceImpulse (const EqSettings& s, int slope, float nyquistLimit, int length)
{
    const auto limited = [nyquistLimit] (float hz) { return std::min (hz, nyquistLimit); };
    // Slope counts steps of 12 dB per octave from zero: slope 0 gives order 2, one second-order
    // section, and slope 7 gives order 16, eight sections.
    const auto order = 2 * slope + 2;
    auto low = juce::dsp::FilterDesign<float>::designIIRHighpassHighOrderButterworthMethod (
        limited (s.lowCutFreq.load()), rate, order);
    auto high = juce::dsp::FilterDesign<float>::designIIRLowpassHighOrderButterworthMethod (
        limited (s.highCutFreq.load()), rate, order);
    std::vector<juce::dsp::IIR::Filter<float>> filters;
    for (auto* c : low)
        filters.emplace_back (c);
    const float f[] = {s.peakFreq1.load(), s.peakFreq2.load(), s.peakFreq3.load()};
    const float q[] = {s.peakQuality1.load(), s.peakQuality2.load(), s.peakQuality3.load()};
    const float g[] = {s.peakGain1.load(), s.peakGain2.load(), s.peakGain3.load()};
    // makePeakFilter takes a linear gain, so the decibels are converted first: 6.56 dB becomes
    // 10^0.328, about 2.13.
    for (int i = 0; i < 3; ++i)
        filters.emplace_back (juce::dsp::IIR::Coefficients<float>::makePeakFilter (rate, limited (f[i]), q[i],
                                                                                   std::pow (10.0f, g[i] / 20.0f)));
    for (auto* c : high)
        filters.emplace_back (c);

    std::vector<float> out (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
    {
        auto x = i == 0 ? 1.0f : 0.0f;
        // Each sample passes through all filters before the next one enters, and each filter keeps
        // its own memory between samples.
        for (auto& filter : filters)
            x = filter.processSample (x);
        out[static_cast<size_t> (i)] = x;
    }
    return out;
}
} // namespace

TEST (RendavoEqualiser, FiltersLikeJuceButterworthCutsAndPeakFiltersForEverySlope)
{
    // The 60s settings, at every slope that has sections, with a high cut above half the rate
    // (designed just below it).
    for (const auto slope : {0, 1, 3, 7})
    {
        EqSettings settings;
        settings.lowCutFreq = 110.0f;
        settings.highCutFreq = 30000.0f;
        settings.peakFreq1 = 110.0f, settings.peakGain1 = 6.56f, settings.peakQuality1 = 0.78f;
        settings.peakFreq2 = 2390.0f, settings.peakGain2 = -0.02f, settings.peakQuality2 = 0.93f;
        settings.peakFreq3 = 5426.0f, settings.peakGain3 = 0.28f, settings.peakQuality3 = 10.0f;
        settings.lowCutSlope = static_cast<float> (slope);
        settings.highCutSlope = static_cast<float> (slope);

        ParametericEQ eq (nullptr, settings, nullptr, nullptr);
        eq.prepare ({rate, blockSize, 2});
        auto buffer = signals::make (2, blockSize);
        // The impulse goes into the left channel only, so the right channel can show that the two
        // chains share no signal.
        buffer.setSample (0, 0, 1.0f);
        juce::dsp::AudioBlock<float> block (buffer);
        eq.process (juce::dsp::ProcessContextReplacing<float> (block));

        // The cap comes from the equaliser's own ratio. With any other cap the 30000 Hz high cut,
        // which lies above the 24000 Hz limit, would be designed at a different frequency and the
        // responses would part.
        const auto expected = referenceImpulse (
            settings, slope, static_cast<float> (rate * ParametericEQ::highestDesignRatio), blockSize);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_NEAR (buffer.getSample (0, i), expected[static_cast<size_t> (i)], 1.0e-5f)
                << "slope " << slope << ", sample " << i;
        EXPECT_EQ (buffer.getSample (1, 10), 0.0f);

        const auto& chain = eq.getChain (0);
        // Slope s runs sections 0 to s and bypasses the rest: at slope 3 the first four run and
        // section 4 is the first one bypassed.
        for (int k = 0; k < ParametericEQ::maximumSections; ++k)
            EXPECT_EQ (chain.lowCut.sectionBypassed[static_cast<size_t> (k)], k > slope) << slope << " " << k;
    }
}

TEST (RendavoEqualiser, ASlopeAboveSevenCutsNothingAndAMonoBlockLeavesTheRightChainIdle)
{
    EqSettings settings;
    // One step past the highest slope. The expected result is that every section is bypassed, not
    // that the slope is held at 7.
    settings.lowCutSlope = 8.0f;
    settings.highCutSlope = 8.0f;
    // A peak of 0 dB has a linear gain of 1, which makes its numerator and denominator equal, so
    // it passes the signal whatever its frequency and quality are.
    settings.peakGain1 = settings.peakGain2 = settings.peakGain3 = 0.0f;
    ParametericEQ eq (nullptr, settings, nullptr, nullptr);
    eq.prepare ({rate, blockSize, 1});

    auto buffer = signals::make (1, blockSize);
    signals::sine (buffer, 50.0, rate, 0.5f);
    // A copy is needed because process overwrites the buffer in place.
    const auto input = buffer;
    juce::dsp::AudioBlock<float> block (buffer);
    eq.process (juce::dsp::ProcessContextReplacing<float> (block));
    // Only the three flat peaks remain: a 50 Hz sine passes unchanged.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_NEAR (buffer.getSample (0, i), input.getSample (0, i), 1.0e-5f) << i;
    for (const auto bypassed : eq.getChain (0).lowCut.sectionBypassed)
        EXPECT_TRUE (bypassed);
}

TEST (RendavoEqualiser, DriftsTheHighCutByFiftyHertzWithinItsBoundsAndNeverWithAnIntervalOfZero)
{
    Owner owner;
    owner.set (orvane::LayerEffectOwner::LayerKind::equaliser, 3, 4000.0, 4100.0);
    EqSettings settings;
    ParametericEQ eq (&owner, settings, nullptr, nullptr);
    eq.prepare ({rate, blockSize, 2});

    runBlocks (eq, 3);
    EXPECT_FALSE (eq.isDriftStepPending()) << "the first step comes with block n + 1";
    runBlocks (eq, 1);
    EXPECT_TRUE (eq.isDriftStepPending());

    settings.highCutFreq = 4424.0f; // above the range: the first step brings it to the maximum
    eq.handleAsyncUpdate();
    EXPECT_EQ (settings.highCutFreq.load(), 4100.0f);
    // With steps of 50 Hz in a range 100 Hz wide only 4000, 4050 and 4100 are possible, so 40
    // steps meet the bounds many times. These values are exact in a float, which is why the
    // remainder can be compared with exactly 0.
    for (int i = 0; i < 40; ++i)
    {
        eq.handleAsyncUpdate();
        const auto v = settings.highCutFreq.load();
        EXPECT_TRUE (v >= 4000.0f && v <= 4100.0f) << v;
        EXPECT_EQ (std::fmod (v, 50.0f), 0.0f) << v;
    }

    // A new equaliser is used so that its count starts fresh. With an interval of 0 the blocks are
    // not even counted, so the count is still 0 after 20 of them.
    owner.set (orvane::LayerEffectOwner::LayerKind::equaliser, 0, 4000.0, 4100.0);
    EqSettings still;
    ParametericEQ fixed (&owner, still, nullptr, nullptr);
    fixed.prepare ({rate, blockSize, 2});
    runBlocks (fixed, 20);
    EXPECT_FALSE (fixed.isDriftStepPending());
    EXPECT_EQ (fixed.getProcessCount(), 0);
}

//==============================================================================
namespace
{
// Attack and release of 0 ms give smoothing coefficients of 0, so the envelope follows the
// detector at once and one block is enough to see the result.
CompressorCore::Settings coreSettings (float threshold, float ratio, float knee)
{
    CompressorCore::Settings s;
    s.thresholdDb = threshold;
    s.ratio = ratio;
    s.knee = knee;
    s.attackMs = 0.0f;
    s.releaseMs = 0.0f;
    return s;
}
} // namespace

TEST (RendavoCompressorCore, FollowsItsCurveAcrossTheKneeAndTreatsRatiosAboveThirtyAsALimiter)
{
    CompressorCore core;
    core.prepare ({rate, blockSize, 2});
    // Knee 2.9 at -22 dB: width W = 0.25 x 2.9 x 38 = 27.55 dB, edge E = -49.55 dB. Below it no
    // reduction; from T + W / R on the full ratio: (L - E)(1 - 1 / R).
    core.setSettings (coreSettings (-22.0f, 4.0f, 2.9f));
    const auto width = 0.25f * 2.9f * 38.0f, edge = -22.0f - width;
    EXPECT_EQ (core.gainReductionFor (edge - 0.1f), 0.0f);
    EXPECT_NEAR (core.gainReductionFor (edge), 0.0f, 1.0e-5f);
    // The full ratio starts at -22 + 27.55 / 4, about -15.1 dB, and all three levels lie above it.
    // At 0 dB the reduction is 49.55 x 0.75, about 37.2 dB.
    for (const auto level : {-10.0f, -3.0f, 0.0f})
        EXPECT_NEAR (core.gainReductionFor (level), (level - edge) * 0.75f, 1.0e-3f) << level;
    // -35 dB lies inside the knee. The full ratio would take 14.55 x 0.75, about 10.9 dB, and the
    // curve must stay between 0 and that.
    const auto inside = core.gainReductionFor (-35.0f);
    EXPECT_GT (inside, 0.0f);
    EXPECT_LT (inside, (-35.0f - edge) * 0.75f);

    // No knee: the hard curve (L - T)(1 - 1 / R).
    core.setSettings (coreSettings (-20.0f, 4.0f, 0.0f));
    EXPECT_NEAR (core.gainReductionFor (-8.0f), 12.0f * 0.75f, 1.0e-4f);

    // The switch to a limiter comes strictly above 30: 31 acts as 200, while 30 is still used as
    // it stands.
    core.setSettings (coreSettings (-20.0f, 31.0f, 0.0f));
    EXPECT_FLOAT_EQ (core.getEffectiveRatio(), 200.0f);
    core.setSettings (coreSettings (-20.0f, 30.0f, 0.0f));
    EXPECT_FLOAT_EQ (core.getEffectiveRatio(), 30.0f);

    EXPECT_EQ (CompressorCore::coefficientFor (48000.0f, 0.0f), 0.0f);
    // The coefficient is exp (-1 / n), where n is the time in samples: 10 ms at 48000 Hz is 480.
    EXPECT_NEAR (CompressorCore::coefficientFor (48000.0f, 10.0f), std::exp (-1.0f / 480.0f), 1.0e-6f);

    // Auto gain gives back -T / (2 R) decibels: 22 / 9.8 is about 2.24 dB, a factor of about 1.29.
    auto settings = coreSettings (-22.0f, 4.9f, 2.9f);
    settings.autoGain = true;
    core.setSettings (settings);
    EXPECT_NEAR (core.getAutoGainFactor(), std::pow (10.0f, (22.0f / 9.8f) / 20.0f), 1.0e-6f);
}

TEST (RendavoCompressorCore, LiftsAnUncompressedSignalByOneDecibelAndDetectsTheMeanOfTheChannels)
{
    CompressorCore core;
    core.prepare ({rate, blockSize, 2});
    auto settings = coreSettings (-22.0f, 4.0f, 2.9f);
    // Makeup is a linear factor, not decibels. Together with the lift of 1 dB, a factor of about
    // 1.122, the output is about 1.31 times the input.
    settings.makeup = 1.17f;
    core.setSettings (settings);

    // Opposite halves: the mean is 0, the detector reads silence (-60 dB) and nothing is reduced.
    auto buffer = signals::make (2, blockSize);
    signals::sine (buffer, 1000.0, rate, 0.9f);
    juce::FloatVectorOperations::negate (buffer.getWritePointer (1), buffer.getReadPointer (0), blockSize);
    const auto input = buffer;
    juce::dsp::AudioBlock<float> block (buffer);
    core.process (block, juce::dsp::AudioBlock<const float> (input));
    EXPECT_EQ (core.getLastDetectorDb(), -60.0f);
    EXPECT_EQ (core.getEnvelopeDb(), 0.0f);
    const auto lift = std::pow (10.0f, 1.0f / 20.0f);
    // The sine repeats every 48 samples and 37 shares no factor with 48, so the few samples
    // checked fall on different phases of the wave.
    for (int i = 0; i < blockSize; i += 37)
        EXPECT_NEAR (buffer.getSample (0, i), input.getSample (0, i) * lift * 1.17f, 1.0e-5f) << i;

    // The same sine on both channels compresses.
    buffer.copyFrom (1, 0, input, 0, 0, blockSize);
    // Channel 0 still carries the lifted result of the first pass and channel 1 the plain sine.
    // They are in phase, so their mean no longer cancels.
    auto loud = buffer;
    juce::dsp::AudioBlock<float> loudBlock (loud);
    core.process (loudBlock, juce::dsp::AudioBlock<const float> (buffer));
    EXPECT_GT (core.getEnvelopeDb(), 1.0f);
}

TEST (RendavoCompressor, AMixOfZeroPassesTheInputWhileTheReadoutStillMoves)
{
    // The settings hold only a pointer to the mix, so the atomic must outlive the compressor.
    // Declaring it first makes it the last to be destroyed.
    std::atomic<float> mix{0.0f};
    CompressorSettings settings;
    settings.compressorMix = &mix;
    CompressorEffect compressor (nullptr, settings, nullptr, nullptr);
    compressor.prepare ({rate, blockSize, 1});

    auto buffer = signals::make (1, blockSize);
    signals::sine (buffer, 440.0, rate, 0.9f);
    const auto input = buffer;
    juce::dsp::AudioBlock<float> block (buffer);
    compressor.process (juce::dsp::ProcessContextReplacing<float> (block));
    // Compared for equality, not nearness: at a mix of 0 the input may not be scaled or delayed at
    // all.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i)) << i;
    EXPECT_LT (compressor.getGainReductionDb(), 0.5f) << "a loud mono sine is compressed below the lift";
    EXPECT_EQ (compressor.getNumSideChainFilters(), 1);
}

TEST (RendavoCompressor, DriftsTheRatioIntoItsRangeAndCountsUntilTheStepRuns)
{
    Owner owner;
    owner.set (orvane::LayerEffectOwner::LayerKind::compressor, 2, 3.6, 4.8);
    CompressorSettings settings;
    settings.stereoCompRatio = 2.6f; // the 60s ratio, below the range
    CompressorEffect compressor (&owner, settings, nullptr, nullptr);
    compressor.prepare ({rate, blockSize, 2});

    runBlocks (compressor, 2);
    EXPECT_FALSE (compressor.isDriftStepPending());
    runBlocks (compressor, 2);
    EXPECT_TRUE (compressor.isDriftStepPending());
    // With an interval of 2 the step becomes pending at block 3. Block 4 arrives while it waits
    // and is still counted.
    EXPECT_EQ (compressor.getProcessCount(), 4) << "only the step restarts the count";

    compressor.handleAsyncUpdate();
    EXPECT_FLOAT_EQ (settings.stereoCompRatio.load(), 3.6f);
    EXPECT_EQ (compressor.getProcessCount(), 0);
    // The range is set in doubles and read back as floats, so the bounds allow for a rounding
    // error of 1.0e-6.
    for (int i = 0; i < 40; ++i)
    {
        compressor.handleAsyncUpdate();
        const auto v = settings.stereoCompRatio.load();
        EXPECT_TRUE (v >= 3.6f - 1.0e-6f && v <= 4.8f + 1.0e-6f) << v;
    }
}
