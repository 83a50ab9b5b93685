/*
 * Tests AutoPitch at two levels. The static pieces, which are the low-pass taps, the block filter
 * and the coarse minimum search, are compared with plain reference loops or fixed figures. The
 * whole processor is then fed tones or noise through run, and the tests look at its lock state,
 * its period and the pitch or delay of the output. A tone has to lock before it is corrected, so
 * pitch is measured in the later part of a buffer, while unlocked input is expected to come out as
 * a pure delay.
 */
#include "framework/effects/pitch/AutoPitch.h"
#include "tests/framework/pitch/PitchTestSupport.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/NullTest.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstring>

using namespace orvane;
using namespace orvane::test;
using namespace orvane::test::pitch;

namespace
{
// Full correction without vibrato, so a locked tone settles on one steady pitch that can be
// measured. Tests that need a different amount change the returned copy.
AutoPitch::Settings correcting (float tune = 440.0f)
{
    AutoPitch::Settings settings;
    settings.amount = 1.0f;
    settings.speed = 1.0f;
    settings.rate = 0.0f; // no vibrato
    settings.tune = tune;
    return settings;
}

/** Runs a buffer through AutoPitch in blocks of 512, checking that nothing is allocated. */
void run (AutoPitch& autoPitch, juce::AudioBuffer<float>& buffer, const AutoPitch::Settings& settings)
{
    // The guard spans the whole loop, so an allocation in a later block, for instance when the
    // pitch locks, is counted as well.
    AllocationGuard guard;
    for (int start = 0; start < buffer.getNumSamples(); start += 512)
    {
        // The last block is shorter when the length is no multiple of 512: 48000 samples make 93
        // full blocks and one of 384.
        const int n = std::min (512, buffer.getNumSamples() - start);
        // Entries beyond the buffer's channels stay null, and the array limits this helper to 16
        // channels.
        float* channels[16]{};
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            channels[c] = buffer.getWritePointer (c, start);
        autoPitch.process (channels, buffer.getNumChannels(), n, settings);
    }
    EXPECT_EQ (guard.allocations(), 0u);
}

juce::AudioBuffer<float> toneBuffer (int channels, const std::vector<float>& tone)
{
    juce::AudioBuffer<float> buffer (channels, static_cast<int> (tone.size()));
    for (int c = 0; c < channels; ++c)
        buffer.copyFrom (c, 0, tone.data(), static_cast<int> (tone.size()));
    return buffer;
}

// Evaluates the filter's transfer function at one frequency, given as a fraction of the sample
// rate: 0.5 is the Nyquist frequency. At 0 the sum is just the sum of the taps, so 1.0004 reads as
// about 0.0035 dB.
double magnitudeDb (const std::array<float, AutoPitch::lowpassLength>& taps, double frequency)
{
    std::complex<double> sum;
    for (int k = 0; k < AutoPitch::lowpassLength; ++k)
        sum += static_cast<double> (taps[(size_t)k]) * std::polar (1.0, -2.0 * 3.14159265358979323846 * frequency * k);
    return 20.0 * std::log10 (std::abs (sum));
}
} // namespace

TEST (AutoPitch, SizesAt44100Hz)
{
    AutoPitch autoPitch;
    autoPitch.prepare (44100.0f, 2);
    // The coarse lags are the fine periods on a grid eight times wider, rounded up: 17 / 8 = 2.1
    // becomes 3 and 679 / 8 = 84.9 becomes 85. One millisecond is 44.1 samples, cut to 44, and the
    // delay is 43 + 2 * 44 = 131.
    EXPECT_EQ (autoPitch.minPeriod, 17);
    EXPECT_EQ (autoPitch.maxPeriod, 679);
    EXPECT_EQ (autoPitch.minLagCoarse, 3);
    EXPECT_EQ (autoPitch.maxLagCoarse, 85);
    EXPECT_EQ (autoPitch.msSamples, 44);
    EXPECT_EQ (autoPitch.lockCount, 16);
    EXPECT_EQ (autoPitch.getDelaySamples(), 131);
}

TEST (AutoPitch, LowpassMeetsItsResponse)
{
    const auto& taps = AutoPitch::lowpassTaps();

    for (int k = 0; k < AutoPitch::lowpassLength; ++k)
        EXPECT_EQ (taps[(size_t)k], taps[(size_t)(AutoPitch::lowpassLength - 1 - k)]) << "linear phase: tap " << k;
    // Exact comparison is intended: these pin the stored float values, so even a change in the
    // last bit of a recomputed tap shows up.
    EXPECT_EQ (taps[0], 6.218110803830304e-06f);
    EXPECT_EQ (taps[1], 2.3380793546134297e-05f);
    EXPECT_EQ (taps[2], 5.82799784683224e-05f);
    EXPECT_EQ (taps[41], 0.14097242169641236f);
    EXPECT_EQ (taps[42], 0.16654335166780093f);
    EXPECT_EQ (taps[43], 0.1756586558346894f);

    double dc = 0.0;
    for (const auto tap : taps)
        dc += tap;
    // The gain at 0 Hz is 0.0004 above one, which already uses most of the 0.0005 deviation
    // allowed in the pass band below.
    EXPECT_NEAR (dc, 1.0004, 1.0e-6);

    // Frequencies as fractions of the sample rate, on a grid much finer than the ripple.
    double passDeviation = 0.0, stopPeak = -400.0, halfPower = 0.0;
    // The grid step is 0.000025 of the sample rate. Since halfPower starts at 0 as a mark for "not
    // found", it keeps the first grid point that drops below half power and ignores later ones in
    // the stop band.
    for (int i = 0; i <= 20000; ++i)
    {
        const double f = 0.5 * i / 20000.0;
        const double db = magnitudeDb (taps, f);
        if (f <= 0.0625)
            passDeviation = std::max (passDeviation, std::abs (std::pow (10.0, db / 20.0) - 1.0));
        // With a decimation of 8 the new sample rate is 0.125 of the old one, so a component at
        // 0.125 would fold down to 0 Hz. The stop band is measured from there upwards.
        if (f >= 0.125)
            stopPeak = std::max (stopPeak, db);
        if (halfPower == 0.0 && db < -3.0103)
            halfPower = f;
    }
    EXPECT_LE (passDeviation, 0.0005) << "flat up to the decimated Nyquist frequency";
    EXPECT_NEAR (halfPower, 0.082, 0.002);
    // Between the pass band and 0.125 the response is still falling; this pins the slope at one
    // point near its end.
    EXPECT_NEAR (magnitudeDb (taps, 0.12), -70.0, 3.0);
    EXPECT_LT (stopPeak, -115.0);
}

TEST (AutoPitch, LowpassRunIsBitIdenticalToThePerSampleForm)
{
    // The former per-sample form: a newest-first window, the symmetric halves folded into four
    // partial sums, added as (0 + 1) + (2 + 3).
    auto reference = [] (const float* window)
    {
        const auto& taps = AutoPitch::lowpassTaps();
        constexpr int length = AutoPitch::lowpassLength, delay = AutoPitch::lowpassDelay;
        // The centre tap has no mirror partner, so it is added once and starts the first partial
        // sum. Float addition depends on order, so moving it to another lane could change the last
        // bit.
        float partial[4] = {taps[delay] * window[delay], 0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 40; k += 4)
            for (int lane = 0; lane < 4; ++lane)
                partial[lane] += taps[(size_t)(k + lane)] * (window[k + lane] + window[length - 1 - k - lane]);
        // The 40 pairs above fill the four lanes evenly; the pairs left before the centre all go
        // into lane 0, which is part of the order being compared.
        for (int k = 40; k < delay; ++k)
            partial[0] += taps[(size_t)k] * (window[k] + window[length - 1 - k]);
        return (partial[0] + partial[1]) + (partial[2] + partial[3]);
    };

    // A filtered sample needs this many samples before it, so the first start index is the
    // earliest at which the window still begins at sample 0 of the signal.
    constexpr int history = AutoPitch::lowpassLength - 1;
    constexpr int length = 2048;
    juce::Random random (3);
    const auto tone = harmonicTone (196.0, 48000.0, length);
    std::vector<float> noise (length), silence (length, 0.0f), tiny (length);
    for (int i = 0; i < length; ++i)
    {
        noise[(size_t)i] = 2.0f * random.nextFloat() - 1.0f;
        // 1e-39 lies below the smallest normal float, about 1.18e-38. If one of the two forms
        // flushed such values to zero and the other did not, their bits would differ.
        tiny[(size_t)i] = 1.0e-39f * (2.0f * random.nextFloat() - 1.0f); // denormal input
    }

    for (const std::vector<float>* signal :
         std::initializer_list<const std::vector<float>*>{&tone, &noise, &silence, &tiny})
        for (const int run : {1, 7, 8, 9, 100, AutoPitch::maxRun})
        {
            std::vector<float> out ((size_t)run);
            // The step of 331 is odd, so successive starts fall on different alignments in memory.
            // The run lengths 7, 8 and 9 lie just below, on and just above a multiple of eight.
            for (int start = history; start + run <= length; start += 331)
            {
                AutoPitch::lowpassRun (signal->data() + start, out.data(), run);
                for (int j = 0; j < run; ++j)
                {
                    std::array<float, AutoPitch::lowpassLength> window{};
                    // The window is newest first: entry 0 is the sample at start + j and higher
                    // entries go back in time. lowpassRun gets a pointer to the newest sample of
                    // its first output and reads the history before it.
                    for (int m = 0; m < AutoPitch::lowpassLength; ++m)
                        window[(size_t)m] = (*signal)[(size_t)(start + j - m)];
                    const float expected = reference (window.data());
                    // Comparing bytes also tells -0.0 from 0.0, which a float comparison would
                    // treat as equal.
                    ASSERT_EQ (std::memcmp (&out[(size_t)j], &expected, sizeof (float)), 0)
                        << "run " << run << " at " << start + j;
                }
            }
        }
}

TEST (AutoPitch, CoarseSearchFindsWhatTheOrderedScanFound)
{
    // The former scan: upward, taking each candidate strictly below the best so far.
    auto reference = [] (const double* difference, const double* energy, int from, int count)
    {
        int bestLag = -1;
        double bestDifference = 0.0;
        // The strict comparison keeps the lowest lag on a tie: with 0.0005 at lags 5 and 9, lag 5
        // stays. A NaN in either array makes its test false, so that lag is passed over, and -1 is
        // returned when no lag qualifies.
        for (int r = from; r < count; ++r)
            if (difference[r] < 0.002 && energy[r] > 0.001 && (bestLag < 0 || difference[r] < bestDifference))
            {
                bestLag = r;
                bestDifference = difference[r];
            }
        return bestLag;
    };

    juce::Random random (11);
    // The values sit on and around the limits: 0.0019 passes while 0.002 itself does not. 0.0 and
    // -0.0 compare equal, so the earlier of the two has to win.
    const double levels[] = {0.0, -0.0, 0.0005, 0.001, 0.0019, 0.002, 0.003, -1.0e-6, std::nan ("")};
    for (int trial = 0; trial < 4000; ++trial)
    {
        const int count = 1 + random.nextInt (100);
        std::vector<double> difference ((size_t)count), energy ((size_t)count);
        // Even trials draw from the nine levels. Odd trials draw from -0.001 up to 0.003, so about
        // three quarters of their differences are below the 0.002 limit and ties are rare.
        for (int r = 0; r < count; ++r)
        {
            // few distinct values, so ties between lanes and within a lane are common
            difference[(size_t)r] = trial % 2 == 0 ? levels[random.nextInt (9)] : 0.004 * random.nextDouble() - 0.001;
            // About a fifth of the energies are too low and about a ninth are NaN, so the smallest
            // difference often belongs to a lag that must be refused.
            energy[(size_t)r] = random.nextInt (5) == 0 ? 0.0005 : (random.nextInt (7) == 0 ? std::nan ("") : 0.5);
        }
        // The start may equal count, which leaves nothing to search and must give -1.
        const int from = random.nextInt (count + 1);
        ASSERT_EQ (AutoPitch::coarseMinimum (difference.data(), energy.data(), from, count),
                   reference (difference.data(), energy.data(), from, count))
            << "trial " << trial;
    }
}

TEST (AutoPitch, LocksOntoSyntheticTonesAtTheirPeriod)
{
    // A tone locks after lockCount + 2 agreeing coarse detections; the fine stage then refines the
    // period at the full rate. Sines and harmonic tones at whole-number multiples of the coarse step
    // lock on one period: 0.05 % (under a cent) of the true period.
    struct Case
    {
        float rate;
        double frequency;
        bool harmonic;
    };
    for (const auto c : {Case{44100.0f, 98.0, false}, Case{44100.0f, 196.0, true}, Case{44100.0f, 261.6, true},
                         Case{48000.0f, 110.0, true}, Case{48000.0f, 146.8, true}, Case{48000.0f, 261.6, false}})
    {
        // A new processor for each case, so a lock from the previous tone cannot help or hinder
        // this one.
        AutoPitch autoPitch;
        autoPitch.prepare (c.rate, 1);
        auto buffer = toneBuffer (1, c.harmonic ? harmonicTone (c.frequency, c.rate, static_cast<int> (c.rate / 2))
                                                : sineTone (c.frequency, c.rate, static_cast<int> (c.rate / 2)));
        run (autoPitch, buffer, correcting());

        EXPECT_FALSE (autoPitch.unlocked) << c.frequency << " Hz at " << c.rate;
        // 44100 / 98 is a period of 450 samples, which allows an error of 0.225 samples: the
        // result has to be finer than whole samples.
        EXPECT_NEAR (autoPitch.period, c.rate / c.frequency, 0.0005 * c.rate / c.frequency)
            << c.frequency << " Hz at " << c.rate;
        EXPECT_NEAR (autoPitch.published[0].load(), c.frequency, 0.0005 * c.frequency);
    }
}

TEST (AutoPitch, CorrectsAToneBetweenTwoSemitonesOntoTheNearerOne)
{
    struct Case
    {
        double inputNote;
        double expectedNote;
        float tune;
    };
    // The last case is in tune at 440 Hz but not at 446: the reference lies 23 cents higher, so
    // 220 Hz has to move up to 223 Hz.
    for (const auto c : {Case{45.4, 45.0, 440.0f}, Case{45.6, 46.0, 440.0f}, Case{55.3, 55.0, 440.0f},
                         Case{57.0, 57.0 + 12.0 * std::log2 (446.0 / 440.0), 446.0f}})
    {
        const double rate = 48000.0;
        AutoPitch autoPitch;
        autoPitch.prepare (static_cast<float> (rate), 2);
        auto buffer = toneBuffer (2, harmonicTone (noteFrequency (c.inputNote), rate, 48000));
        run (autoPitch, buffer, correcting (c.tune));

        for (int channel = 0; channel < 2; ++channel)
        {
            // The first half second is skipped, since it contains the search for a lock and the
            // move to the corrected pitch.
            const double measured = estimateFrequency (buffer.getReadPointer (channel, 24000), 12000, rate);
            EXPECT_NEAR (cents (measured, noteFrequency (c.expectedNote)), 0.0, 3.0)
                << "note " << c.inputNote << ", channel " << channel;
        }
    }
}

TEST (AutoPitch, OutputTrailsTheInputByItsDelayWhileTheRatioIsOne)
{
    // Noise never locks, and a tone corrected by amount 0 without vibrato keeps the ratio at one:
    // either way the output is the input 43 + 2 ms samples later, exactly.
    for (const float rate : {44100.0f, 48000.0f})
    {
        AutoPitch autoPitch;
        autoPitch.prepare (rate, 2);
        EXPECT_EQ (autoPitch.getDelaySamples(), 43 + 2 * static_cast<int> (rate / 1000.0f));

        auto input = signals::make (2, static_cast<int> (rate));
        signals::noise (input, 9, 0.5f);
        auto output = input;
        run (autoPitch, output, correcting());
        EXPECT_TRUE (autoPitch.unlocked);
        EXPECT_TRUE (compareDelayed (input, output, autoPitch.getDelaySamples()).within (1.0e-6f)) << rate;

        AutoPitch untouched;
        untouched.prepare (rate, 2);
        auto settings = correcting();
        // This half covers the other way to a ratio of one: the tone does lock, as checked below,
        // but none of the correction is applied.
        settings.amount = 0.0f;
        auto tone = toneBuffer (2, harmonicTone (noteFrequency (45.4), rate, static_cast<int> (rate)));
        auto shifted = tone;
        run (untouched, shifted, settings);
        EXPECT_FALSE (untouched.unlocked);
        EXPECT_TRUE (compareDelayed (tone, shifted, untouched.getDelaySamples()).within (1.0e-6f)) << rate;
    }
}

TEST (AutoPitch, ShiftsChannelZeroAloneUnlessTheBlockIsStereo)
{
    AutoPitch autoPitch;
    autoPitch.prepare (44100.0f, 1); // prepared for mono, then given stereo and wider blocks
    auto stereoInput = signals::make (2, 4096);
    signals::noise (stereoInput, 2, 0.5f);
    auto stereo = stereoInput;
    run (autoPitch, stereo, correcting());
    EXPECT_TRUE (compareDelayed (stereoInput, stereo, 131).within (1.0e-6f)) << "both channels of a stereo block";

    AutoPitch wide;
    wide.prepare (44100.0f, 3);
    auto input = signals::make (3, 4096);
    signals::noise (input, 3, 0.5f);
    auto output = input;
    run (wide, output, correcting());

    // These buffers only refer to the first channel's samples, without copying them. The
    // comparison is thereby limited to channel 0, as the other two channels are not delayed.
    juce::AudioBuffer<float> first (output.getArrayOfWritePointers(), 1, 4096),
        firstIn (input.getArrayOfWritePointers(), 1, 4096);
    EXPECT_TRUE (compareDelayed (firstIn, first, 131).within (1.0e-6f));
    for (int c = 1; c < 3; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i)) << "channel " << c << " is left as it is";
}

TEST (AutoPitch, AMissingReferenceIs440Hz)
{
    for (const float tune : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        AutoPitch autoPitch;
        autoPitch.prepare (48000.0f, 1);
        // Note 45.4 should end on note 45, which is 110 Hz for a 440 Hz reference. A tune value
        // that got into the calculation as zero, negative or NaN could not give that result.
        auto buffer = toneBuffer (1, harmonicTone (noteFrequency (45.4), 48000.0, 48000));
        run (autoPitch, buffer, correcting (tune));
        const double measured = estimateFrequency (buffer.getReadPointer (0, 24000), 12000, 48000.0);
        EXPECT_NEAR (cents (measured, 110.0), 0.0, 3.0) << tune;
    }
}

TEST (AutoPitch, ExtremeSettingsStayFinite)
{
    AutoPitch autoPitch;
    autoPitch.prepare (48000.0f, 2);
    AutoPitch::Settings settings;
    settings.speed = 5.0f; // glide time would be negative
    settings.amount = 3.0f;
    settings.rate = 24.0f;
    // 300 Hz is note 62.37, so there is a real error for the oversized amount to act on; a tone
    // already on a semitone would show little.
    auto buffer = toneBuffer (2, harmonicTone (300.0, 48000.0, 48000));
    run (autoPitch, buffer, settings);
    EXPECT_TRUE (signals::allFinite (buffer));
    // A loose bound that catches runaway output; the pitch itself is not checked here.
    EXPECT_LT (signals::peak (buffer), 2.0f);
}
