#include "PimbelDSP.h"
#include "PimbelProcessor.h"

#include "tests/support/AllocationGuard.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProductInstance.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace orvane::test;
using pimbel::EchoHead;
using pimbel::PimbelDSP;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

/** The five values one head reads, owned by the test. */
struct HeadValues
{
    std::atomic<float> on{1.0f}, single{0.0f}, repeatRate{0.0f}, intensity{-100.0f}, mix{1.0f};
    pimbel::EchoHeadParameters handles() { return {&on, &single, &repeatRate, &intensity, &mix}; }
};

/** Runs a buffer through a head in blocks. */
void run (EchoHead& head, juce::AudioBuffer<float>& buffer)
{
    for (int start = 0; start < buffer.getNumSamples(); start += block)
    {
        juce::dsp::AudioBlock<float> whole (buffer);
        head.process (whole.getSubBlock ((size_t)start, (size_t)juce::jmin (block, buffer.getNumSamples() - start)));
    }
}

/** A head prepared and run on silence until its delay time has glided to its target (the 1 Hz glide). */
std::unique_ptr<EchoHead> settledHead (const pimbel::EchoHeadSettings& row, HeadValues& values, int channels = 2)
{
    auto head = std::make_unique<EchoHead> (row, values.handles());
    head->prepare ({rate, (juce::uint32)block, (juce::uint32)channels});
    auto silence = signals::make (channels, (int)(4.0 * rate));
    run (*head, silence);
    return head;
}

/** The first sample at or after `from` whose magnitude reaches a tenth of the channel's peak there. */
int arrivalOf (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
{
    float peak = 0.0f;
    for (int i = from; i < to; ++i)
        peak = juce::jmax (peak, std::abs (buffer.getSample (channel, i)));
    for (int i = from; i < to; ++i)
        if (std::abs (buffer.getSample (channel, i)) >= 0.1f * peak && peak > 0.0f)
            return i;
    return -1;
}

const pimbel::EchoHeadSettings rows[] = {
    {182.0f, 65.0f, 6114.0f, 6114.0f, 179.0f, 179.0f},  {551.0f, 130.0f, 4681.0f, 7910.0f, 179.0f, 179.0f},
    {752.0f, 193.0f, 4681.0f, 6276.0f, 179.0f, 223.0f}, {238.0f, 66.0f, 3118.0f, 7590.0f, 39.0f, 206.0f},
    {415.0f, 141.0f, 3567.0f, 6941.0f, 206.0f, 206.0f}, {657.0f, 90.0f, 1962.0f, 8011.0f, 293.0f, 293.0f},
    {522.0f, 142.5f, 7867.0f, 7867.0f, 206.0f, 206.0f}, {262.0f, 86.0f, 5900.0f, 12000.0f, 293.0f, 293.0f},
    {498.2f, 1980.9f, 7897.0f, 3358.0f, 293.0f, 293.0f},
};

/** The echo of one head as it first ran: sample by sample on JUCE's delay lines, with the head's
    own tone filters (their per-sample form) copied from a prepared StereoDelay. */
struct ReferenceEcho
{
    ReferenceEcho (const pimbel::StereoDelay& model, const pimbel::EchoHeadSettings& row, HeadValues& values,
                   double rateHz, int blockSize)
        : settings (row), parameters (values), sampleRate (rateHz), capacity (model.getLineCapacity())
    {
        const juce::dsp::ProcessSpec lineSpec{rateHz, (juce::uint32)blockSize, 1};
        for (auto* line : {&leftLine, &rightLine})
        {
            line->setMaximumDelayInSamples (capacity);
            line->prepare (lineSpec);
        }
        for (auto* smoother : {&leftSmoother, &rightSmoother})
        {
            smoother->setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
            smoother->prepare (lineSpec);
            smoother->setCutoffFrequency (1.0);
            smoother->reset();
        }
        for (int k = 0; k < 4; ++k)
        {
            toneFilters[(size_t)k].prepare ({rateHz, (juce::uint32)blockSize, 2});
            toneFilters[(size_t)k].setParameters (model.getToneFilter (k).getSettings());
        }
        feedbackGain.reset ((int)std::floor (0.05 * rateHz));
        feedbackGain.setCurrentAndTargetValue (gainOf (values.intensity.load()));
    }

    static float gainOf (float intensity)
    {
        return intensity > -100.0f ? std::pow (10.0f, intensity * 0.05f) * 0.8f : 0.0f;
    }

    void process (float* left, float* right, int n)
    {
        feedbackGain.setTargetValue (gainOf (parameters.intensity.load()));
        const auto repeatRate = (double)parameters.repeatRate.load();
        const auto target = ((double)settings.timeAt0 + ((double)settings.timeAt1 - (double)settings.timeAt0) * repeatRate) /
                            1000.0 * sampleRate;
        const auto on = parameters.on.load() >= 0.5f;
        const auto single = parameters.single.load() != 0.0f;
        const auto stereo = left != right;

        for (int i = 0; i < n; ++i)
        {
            const auto xL = left[i] + leftFeedback;
            const auto xR = right[i] - rightFeedback;
            const auto dL = juce::jlimit (0.0, (double)capacity, leftSmoother.processSample (0, target));
            const auto dR = juce::jlimit (0.0, (double)capacity, rightSmoother.processSample (0, target));
            leftLine.pushSample (0, xL);
            rightLine.pushSample (0, xR);
            leftLine.setDelay ((float)dL);
            rightLine.setDelay ((float)dR);
            auto yL = leftLine.popSample (0);
            auto yR = rightLine.popSample (0);
            for (auto& f : toneFilters)
                f.processSample (yL, yR);
            if (!on)
                continue;
            left[i] = stereo ? yL : yR;
            if (stereo)
                right[i] = yR;
            if (!single)
            {
                leftFeedback = yL * feedbackGain.getNextValue();
                rightFeedback = yR * feedbackGain.getNextValue();
            }
        }
        for (auto& f : toneFilters)
            f.sanitise();
        if (!std::isfinite (leftFeedback) || std::abs (leftFeedback) < 1.0e-30f)
            leftFeedback = 0.0f;
        if (!std::isfinite (rightFeedback) || std::abs (rightFeedback) < 1.0e-30f)
            rightFeedback = 0.0f;
    }

    const pimbel::EchoHeadSettings settings;
    HeadValues& parameters;
    const double sampleRate;
    const int capacity;
    juce::SmoothedValue<float> feedbackGain;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> leftLine, rightLine;
    juce::dsp::FirstOrderTPTFilter<double> leftSmoother, rightSmoother;
    float leftFeedback = 0.0f, rightFeedback = 0.0f;
    std::array<pimbel::DelayToneFilter, 4> toneFilters;
};
} // namespace

TEST (PimbelEcho, EveryHeadEchoesAnImpulseAtItsTimeForTheRepeatRate)
{
    for (size_t h = 0; h < std::size (rows); ++h)
        for (const auto repeatRate : {0.0f, 0.5f, 1.0f})
        {
            const auto& row = rows[h];
            HeadValues values;
            values.repeatRate = repeatRate;
            auto head = settledHead (row, values);
            const auto ms = row.timeAt0 + (row.timeAt1 - row.timeAt0) * repeatRate;
            const auto expected = ms / 1000.0 * rate;
            EXPECT_NEAR (head->delay.getTargetDelaySamples(), expected, 0.01) << "head " << h + 1; // times are floats

            auto buffer = signals::make (2, (int)expected + 4096);
            buffer.setSample (0, 0, 1.0f);
            buffer.setSample (1, 0, 1.0f);
            run (*head, buffer);
            // Nothing before the echo; the echo within the tone filters' delay (2 ms) after its time.
            const auto arrival = arrivalOf (buffer, 0, 0, buffer.getNumSamples());
            EXPECT_GE (arrival, (int)expected - 1) << "head " << h + 1 << " at " << repeatRate;
            EXPECT_LE (arrival, (int)expected + 96) << "head " << h + 1 << " at " << repeatRate;
        }

    // Modes choose heads: 1-4 one each, 5 heads 5 and 6, 6 heads 7 and 8, anything else none.
    EXPECT_EQ (PimbelDSP::headsOfMode (1), (std::array<int, 2>{1, 0}));
    EXPECT_EQ (PimbelDSP::headsOfMode (4), (std::array<int, 2>{4, 0}));
    EXPECT_EQ (PimbelDSP::headsOfMode (5), (std::array<int, 2>{5, 6}));
    EXPECT_EQ (PimbelDSP::headsOfMode (6), (std::array<int, 2>{7, 8}));
    EXPECT_EQ (PimbelDSP::headsOfMode (-1), (std::array<int, 2>{0, 0}));
    EXPECT_EQ (PimbelDSP::headsOfMode (7), (std::array<int, 2>{0, 0}));
}

TEST (PimbelEcho, TheRightRepeatsAlternateInSignAndSingleGivesOneEcho)
{
    HeadValues values;
    values.intensity = 0.0f; // loop gain 0.8
    auto head = settledHead (rows[0], values);
    const auto d = (int)(0.182 * rate);

    auto buffer = signals::make (2, 4 * d + 512);
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    run (*head, buffer);

    // Both sides pass the same filters: each right repeat is the left one, with the sign alternating.
    const auto correlationAt = [&buffer] (int centre)
    {
        double sum = 0.0, energy = 0.0;
        for (int i = centre - 8; i < centre + 400; ++i)
        {
            sum += buffer.getSample (0, i) * buffer.getSample (1, i);
            energy += buffer.getSample (0, i) * buffer.getSample (0, i);
        }
        return energy > 0.0 ? sum / energy : 0.0;
    };
    for (int repeat = 1; repeat <= 3; ++repeat)
        EXPECT_NEAR (correlationAt (repeat * d), repeat % 2 == 1 ? 1.0 : -1.0, 1.0e-3) << "repeat " << repeat;

    // "Single" from the start: one echo and then silence.
    HeadValues once;
    once.intensity = 0.0f;
    once.single = 1.0f;
    auto single = settledHead (rows[0], once);
    auto impulse = signals::make (2, 3 * d + 512);
    impulse.setSample (0, 0, 1.0f);
    run (*single, impulse);
    float first = 0.0f, later = 0.0f;
    for (int i = 0; i < d + 2000; ++i)
        first = juce::jmax (first, std::abs (impulse.getSample (0, i)));
    for (int i = d + 2000; i < impulse.getNumSamples(); ++i)
        later = juce::jmax (later, std::abs (impulse.getSample (0, i)));
    EXPECT_GT (first, 0.1f);
    EXPECT_LT (later, 1.0e-3f) << "each echo is heard once";

    // Switched on while echoes run, "Single" freezes the feedback samples at their last values.
    HeadValues running;
    running.intensity = 0.0f;
    auto frozen = settledHead (rows[0], running);
    auto tone = signals::make (2, d + 2048);
    signals::sine (tone, 300.0, rate, 0.5f);
    run (*frozen, tone);
    running.single = 1.0f;
    auto silence = signals::make (2, block);
    run (*frozen, silence);
    const auto held = frozen->delay.getLeftFeedbackSample();
    EXPECT_NE (held, 0.0f);
    run (*frozen, silence);
    EXPECT_EQ (frozen->delay.getLeftFeedbackSample(), held);
    frozen->clear();
    EXPECT_EQ (frozen->delay.getLeftFeedbackSample(), 0.0f);
}

TEST (PimbelEcho, AOneChannelBlockFeedsBothLinesAndEndsWithTheRightResult)
{
    HeadValues values;
    values.intensity = 0.0f;
    auto head = settledHead (rows[0], values, 1);
    const auto d = (int)(0.182 * rate);
    HeadValues stereoValues;
    stereoValues.intensity = 0.0f;
    auto stereo = settledHead (rows[0], stereoValues, 2);

    // Channel 0 of a mono block holds what the right side of a stereo block fed the same gives.
    auto mono = signals::make (1, 3 * d);
    auto pair = signals::make (2, 3 * d);
    mono.setSample (0, 0, 1.0f);
    pair.setSample (0, 0, 1.0f);
    pair.setSample (1, 0, 1.0f);
    run (*head, mono);
    run (*stereo, pair);
    for (int i = 0; i < mono.getNumSamples(); i += 7)
        ASSERT_FLOAT_EQ (mono.getSample (0, i), pair.getSample (1, i)) << i;

    // The lines are sized for the head at the prepared rate, not for the largest possible delay.
    EXPECT_LT (head->delay.getLineMemoryBytes(), 2u * 10000u * sizeof (float));
    EXPECT_GE (head->delay.getLineCapacity(), (int)(0.182 * rate));
}

TEST (PimbelEcho, AModeChangeRunsNoHeadUntilTheThreadHasClearedTheNewOnes)
{
    ProductInstance<pimbel::PimbelAudioProcessor> pimbel;
    auto& dsp = *pimbel.processor.dsp;
    EXPECT_TRUE (pumpUntil ([&] { return dsp.currentEchoMode.load() == 1; }, 1000));
    EXPECT_TRUE (dsp.isThreadRunning());

    for (const auto* id : {"ChorusOn", "SonSOn", "ReverbOn", "WidthOn"})
        pimbel.set (id, 0.0f);
    auto& noise = pimbel.parameter ("NoiseAmount");
    noise.setValueNotifyingHost (0.0f);
    pimbel.set ("DelayMix", 1.0f);
    pimbel.set ("BlendAmount", 1.0f);
    auto& mode = pimbel.parameter ("EchoMode");
    mode.setValueNotifyingHost (mode.convertTo0to1 (5.0f));
    EXPECT_EQ (dsp.currentEchoMode.load(), -1) << "no head runs until the thread has cleared mode 5";
    EXPECT_TRUE (pumpUntil ([&] { return dsp.currentEchoMode.load() == 5; }, 1000));

    // Fill heads 5 and 6, go to mode 2 and back: the heads come back empty.
    pimbel.prepare();
    auto loud = signals::make (2, 8 * block);
    signals::noise (loud, 5, 0.5f);
    pimbel.run (loud);
    mode.setValueNotifyingHost (mode.convertTo0to1 (2.0f));
    EXPECT_TRUE (pumpUntil ([&] { return dsp.currentEchoMode.load() == 2; }, 1000));
    mode.setValueNotifyingHost (mode.convertTo0to1 (5.0f));
    EXPECT_TRUE (pumpUntil ([&] { return dsp.currentEchoMode.load() == 5; }, 1000));
    auto silence = signals::make (2, (int)(0.8 * rate));
    pimbel.run (silence);
    EXPECT_LT (signals::peak (silence), 1.0e-4f) << "no echoes of the audio before the change";

    // Other parameters leave the mode alone.
    pimbel.set ("RepeatRate", 0.4f);
    EXPECT_EQ (dsp.currentEchoMode.load(), 5);

    // Destroying the processor while the thread waits returns at once (it is woken).
    const auto before = std::chrono::steady_clock::now();
    pimbel.processor.dsp.reset();
    EXPECT_LT (std::chrono::steady_clock::now() - before, std::chrono::milliseconds (500));
    pimbel.processor.dsp = std::make_unique<PimbelDSP> (pimbel.processor.apvts, *pimbel.processor.presetManager);
}

TEST (PimbelEcho, TheBlockFormGivesTheSampleBySampleEchoBitForBit)
{
    // Echo times longer than a block run as loops over the block, shorter ones (and blocks longer
    // than prepared) sample by sample: both must give exactly what the first form gave, through
    // glides, feedback ramps, "Single" and the switch, on noise and on the silence after it.
    struct Case
    {
        size_t row;
        double sampleRate;
        int preparedBlock, channels;
        std::vector<int> blockSizes;
    };
    const Case cases[] = {
        {0, 48000.0, 512, 2, {512, 509, 1, 77}},   // 147 ms, then 65 ms (blocks of one and odd sizes)
        {8, 48000.0, 512, 2, {512, 333}},          // the SonS head, the longest times
        {0, 48000.0, 4096, 2, {4096, 3001, 1500}}, // 65 ms: shorter than the larger blocks
        {3, 8000.0, 1024, 2, {1024, 700, 256}},    // 66 ms at 8 kHz: 528 samples
        {5, 48000.0, 256, 2, {256, 700, 255}},     // blocks longer than prepared
        {6, 48000.0, 512, 1, {512, 129}},          // a one-channel block
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "row " << c.row << " at " << c.sampleRate << " Hz, prepared for "
                                         << c.preparedBlock << ", " << c.channels << " channel(s)");
        HeadValues values;
        values.intensity = 0.0f;
        values.repeatRate = 0.3f;
        EchoHead head (rows[c.row], values.handles());
        head.prepare ({c.sampleRate, (juce::uint32)c.preparedBlock, (juce::uint32)c.channels});
        ReferenceEcho reference (head.delay, rows[c.row], values, c.sampleRate, c.preparedBlock);

        const auto blocks = (int)(5.0 * c.sampleRate / c.preparedBlock) + 8;
        for (int b = 0; b < blocks; ++b)
        {
            const auto phase = (double)b / blocks;
            if (b == blocks / 10)
                values.repeatRate = 1.0f; // the shortest time: a glide through the block lengths
            if (b == blocks / 5)
                values.intensity = -6.0f; // a feedback ramp
            if (b == blocks / 4)
                values.single = 1.0f;
            if (b == blocks / 4 + 3)
                values.single = 0.0f;
            if (b == blocks / 3)
                values.on = 0.0f;
            if (b == blocks / 3 + 2)
                values.on = 1.0f;
            if (b == blocks / 2)
                values.repeatRate = 0.0f;

            const auto n = c.blockSizes[(size_t)b % c.blockSizes.size()];
            auto buffer = signals::make (c.channels, n);
            if (phase < 0.4)
                signals::noise (buffer, b + 1, 0.5f);
            auto expected = buffer;
            {
                AllocationGuard guard;
                juce::dsp::AudioBlock<float> audio (buffer);
                head.delay.process (juce::dsp::ProcessContextReplacing<float> (audio));
                ASSERT_EQ (guard.allocations(), 0u);
            }
            reference.process (expected.getWritePointer (0), expected.getWritePointer (c.channels - 1), n);

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i))
                        << "block " << b << ", channel " << ch << ", sample " << i;
        }
        EXPECT_EQ (head.delay.getLeftFeedbackSample(), reference.leftFeedback);
        EXPECT_EQ (head.delay.getRightFeedbackSample(), reference.rightFeedback);
    }
}

TEST (PimbelEcho, PrepareAndOfflineBlocksTakeAModeChangeWithoutWaitingForTheThread)
{
    ProductInstance<pimbel::PimbelAudioProcessor> pimbel;
    auto& dsp = *pimbel.processor.dsp;
    pimbel.set ("EchoOn", 1.0f);
    auto& mode = pimbel.parameter ("EchoMode");
    mode.setValueNotifyingHost (mode.convertTo0to1 (5.0f));
    pimbel.prepare();
    EXPECT_EQ (dsp.currentEchoMode.load(), 5) << "prepare takes a change still pending";

    pimbel.processor.setNonRealtime (true);
    mode.setValueNotifyingHost (mode.convertTo0to1 (2.0f));
    auto audio = signals::make (2, block);
    pimbel.run (audio);
    EXPECT_EQ (dsp.currentEchoMode.load(), 2) << "an offline block takes it itself";
}
