/*
 * Checks the biquad code at three levels: the design functions, a single filter, and whole
 * cascades. Designs are compared with analogue prototype formulas and with known Butterworth
 * values, and out-of-range arguments must still give finite, stable coefficients. BiquadFilter is
 * compared with JUCE's IIR filter. processCascade, which takes a list of stages pointing at
 * coefficients and per-channel states owned by the caller, is compared first with separate filters
 * run one after another and then with a double-precision loop. States persist from block to block
 * in those comparisons, so an error in carrying them over would show.
 */
#include "framework/effects/filters/Biquad.h"

#include <gtest/gtest.h>

#include <complex>

using namespace orvane::filters;

namespace
{
// Selects both the prototype formula and the design function under test, so a new shape needs a
// case in each switch.
enum Shape
{
    lowPass,
    highPass,
    peak,
    lowShelf,
    highShelf
};

/** The analogue prototypes of the second-order designs (Audio EQ Cookbook), evaluated at the pre-warped
    frequency: a bilinear design matches them exactly, so they are an independent reference. */
double prototypeMagnitude (Shape shape, double rate, double f0, double q, double gainFactor, double f)
{
    // Ratio of warped frequencies, which puts the design frequency at w = 1 for any rate. The
    // bilinear transform bends the axis by this same tangent, so the comparison holds close to
    // Nyquist too.
    const auto w =
        std::tan (juce::MathConstants<double>::pi * f / rate) / std::tan (juce::MathConstants<double>::pi * f0 / rate);
    const std::complex<double> s (0.0, w);
    // The cookbook's A is the square root of the linear gain: 6 dB is a factor of 1.995, so a =
    // 1.4125.
    const auto a = std::sqrt (gainFactor);
    switch (shape)
    {
    case lowPass:
        // At w = 1 the terms s * s and 1 cancel, leaving a magnitude of q; the high-pass behaves
        // alike.
        return std::abs (1.0 / (s * s + s / q + 1.0));
    case highPass:
        return std::abs (s * s / (s * s + s / q + 1.0));
    case peak:
        // At w = 1 what remains is (a / q) / (1 / (a * q)) = a * a, the full gain whatever q is.
        return std::abs ((s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0));
    case lowShelf:
        // For s near 0 this tends to a * a, the full gain, and for large s to 1; the high shelf is
        // its mirror image.
        return std::abs (a * (s * s + (std::sqrt (a) / q) * s + a) / (a * s * s + (std::sqrt (a) / q) * s + 1.0));
    case highShelf:
        return std::abs (a * (a * s * s + (std::sqrt (a) / q) * s + 1.0) / (s * s + (std::sqrt (a) / q) * s + a));
    }
    return 0.0;
}
} // namespace

TEST (BiquadDesign, MatchesTheAnaloguePrototypesAtProbeFrequencies)
{
    struct Case
    {
        Shape shape;
        double rate;
        float frequency, q, gainDb;
    };
    // The Q values 0.50191, 1.93185 and 5.73686 are the first, eighth and ninth Butterworth
    // section values. The 12 and 15 kHz designs at 44.1 kHz lie where frequency warping is strong.
    const Case cases[] = {
        {lowPass, 44100.0, 1000.0f, 0.7071f, 0.0f}, {highPass, 48000.0, 80.0f, 0.50191f, 0.0f},
        {highPass, 96000.0, 20.0f, 5.73686f, 0.0f}, {lowPass, 44100.0, 15000.0f, 1.93185f, 0.0f},
        {peak, 44100.0, 1000.0f, 1.0f, 6.0f},       {peak, 48000.0, 3000.0f, 4.0f, -12.0f},
        {lowShelf, 44100.0, 20.0f, 0.707f, 2.69f},  {lowShelf, 96000.0, 250.0f, 0.5f, -6.0f},
        {highShelf, 48000.0, 6874.0f, 0.71f, 1.0f}, {highShelf, 44100.0, 12000.0f, 1.2f, -9.0f},
    };

    for (const auto& c : cases)
    {
        // The gain functions take a linear factor, not decibels; the low-pass and high-pass cases
        // have no use for it.
        const auto gain = juce::Decibels::decibelsToGain (c.gainDb);
        BiquadCoefficients ours;
        switch (c.shape)
        {
        case lowPass:
            ours = design::lowPass (c.rate, c.frequency, c.q);
            break;
        case highPass:
            ours = design::highPass (c.rate, c.frequency, c.q);
            break;
        case peak:
            ours = design::peak (c.rate, c.frequency, c.q, gain);
            break;
        case lowShelf:
            ours = design::lowShelf (c.rate, c.frequency, c.q, gain);
            break;
        case highShelf:
            ours = design::highShelf (c.rate, c.frequency, c.q, gain);
            break;
        }
        for (const auto factor : {0.1, 0.5, 1.0, 2.0, 4.0})
        {
            const auto probe = c.frequency * factor;
            // The tangent in the prototype has its pole at Nyquist, so probes from there up are
            // skipped: 15 kHz times 2 is 30 kHz, beyond 22.05 kHz.
            if (probe >= c.rate * 0.5)
                continue;
            const auto expected = prototypeMagnitude (c.shape, c.rate, c.frequency, c.q, gain, probe);
            // The tolerance is relative, with a small absolute term so that it does not vanish
            // where the expected magnitude approaches zero.
            EXPECT_NEAR (ours.magnitudeAt (probe, c.rate), expected, 1e-6 * expected + 1e-9)
                << "shape " << c.shape << ", " << c.frequency << " Hz design, at " << probe << " Hz";
        }
    }

    // The analytic values at the design frequency.
    EXPECT_NEAR (design::peak (48000.0, 1000.0f, 1.0f, 2.0f).magnitudeAt (1000.0, 48000.0), 2.0, 1e-5);
    // A cut's magnitude at its design frequency equals its Q, as the equaliser's section tests
    // assume.
    EXPECT_NEAR (design::highPass (48000.0, 500.0f, 0.50191f).magnitudeAt (500.0, 48000.0), 0.50191, 1e-5);
}

TEST (BiquadDesign, ButterworthSectionQualities)
{
    // These are 1 / (2 * cos ((2k + 1) * 5 degrees)): k = 0 gives 0.50191, k = 4 (45 degrees)
    // gives 0.70711 and k = 8 (85 degrees) gives 5.73686. The order is rising, so a shorter
    // cascade uses the lower values.
    const double expected[] = {0.50191, 0.51764, 0.55169, 0.61039, 0.70711, 0.87172, 1.18310, 1.93185, 5.73686};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR (design::butterworth18SectionQ (i), expected[i], 1e-5) << i;
}

TEST (BiquadDesign, OutOfRangeValuesGiveStableFinitePasses)
{
    // Frequencies at or above Nyquist, zero or negative, zero Q, NaN: all come out finite and stable
    // (poles inside the unit circle: |a2| < 1 and |a1| < 1 + a2).
    const float frequencies[] = {0.0f, -5.0f, 22050.0f, 30000.0f, std::numeric_limits<float>::quiet_NaN()};
    const float qualities[] = {0.0f, -1.0f, 0.707f, std::numeric_limits<float>::quiet_NaN()};
    // Every frequency meets every quality in all five designs, 100 in total. The shelves also get
    // extreme gains: zero for the low shelf, infinity for the high shelf.
    for (const auto f : frequencies)
        for (const auto q : qualities)
            for (const auto& c : {design::lowPass (44100.0, f, q), design::highPass (44100.0, f, q),
                                  design::peak (44100.0, f, q, 4.0f), design::lowShelf (44100.0, f, q, 0.0f),
                                  design::highShelf (44100.0, f, q, std::numeric_limits<float>::infinity())})
            {
                for (const auto v : {c.b0, c.b1, c.b2, c.a1, c.a2})
                    ASSERT_TRUE (std::isfinite (v)) << f << " " << q;
                EXPECT_LT (std::abs (c.a2), 1.0f) << f << " " << q;
                // Equivalent to 1 + a1 + a2 and 1 - a1 + a2 both being positive, so the
                // denominator has no zero at z = 1 or z = -1.
                EXPECT_LT (std::abs (c.a1), 1.0f + c.a2) << f << " " << q;
            }

    // The upper limit is 0.49 of the rate, 21609 Hz here, which keeps the design's frequency below
    // Nyquist; the lower limit is 2 Hz, and values between pass unchanged.
    EXPECT_EQ (design::soundFrequency (30000.0f, 44100.0), (float)(0.49 * 44100.0));
    EXPECT_EQ (design::soundFrequency (0.0f, 44100.0), 2.0f);
    EXPECT_EQ (design::soundFrequency (1000.0f, 44100.0), 1000.0f);
}

TEST (BiquadFilter, FiltersOnlyPreparedChannelsAndMatchesJuceSampleBySample)
{
    BiquadFilter ours;
    // Prepared for two channels on purpose, while the buffer below has three.
    ours.prepare (2);
    ours.setCoefficients (design::peak (48000.0, 1500.0f, 2.0f, 3.0f));

    // JUCE's filter holds the state of one channel, so each channel needs its own instance.
    juce::dsp::IIR::Filter<float> left, right;
    for (auto* f : {&left, &right})
    {
        f->coefficients = juce::dsp::IIR::Coefficients<float>::makePeakFilter (48000.0, 1500.0f, 2.0f, 3.0f);
        // Reset follows the assignment because JUCE sizes the filter's state from the order of its
        // current coefficients.
        f->reset();
    }

    juce::AudioBuffer<float> buffer (3, 2048);
    juce::Random random (5);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 2048; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    // Copied before the in-place run, as it feeds the JUCE filters and shows what the third
    // channel held.
    const juce::AudioBuffer<float> input (buffer);

    ours.process (juce::dsp::AudioBlock<float> (buffer));
    for (int i = 0; i < 2048; ++i)
    {
        ASSERT_NEAR (buffer.getSample (0, i), left.processSample (input.getSample (0, i)), 1e-5f) << i;
        ASSERT_NEAR (buffer.getSample (1, i), right.processSample (input.getSample (1, i)), 1e-5f) << i;
        ASSERT_EQ (buffer.getSample (2, i), input.getSample (2, i)); // a channel it was not prepared for
    }
}

TEST (BiquadCascade, SampleBySampleEqualsSectionAfterSection)
{
    const BiquadCoefficients designs[] = {
        design::highPass (48000.0, 40.0f, 0.50191f), design::lowShelf (48000.0, 150.0f, 0.7f, 1.5f),
        design::peak (48000.0, 900.0f, 1.3f, 0.6f), design::highShelf (48000.0, 8000.0f, 0.7f, 1.4f),
        design::lowPass (48000.0, 16000.0f, 0.7071f)};
    for (const auto channels : {1, 2})
    {
        std::vector<BiquadFilter> sequential (5);
        // Sized once and never resized, because the stages keep pointers to these elements.
        std::vector<BiquadState> left (5), right (5);
        std::vector<BiquadStage> stages;
        for (int k = 0; k < 5; ++k)
        {
            sequential[(size_t)k].prepare (channels);
            sequential[(size_t)k].setCoefficients (designs[k]);
            // In mono the right state is null, matching the null right channel passed to
            // processCascade.
            stages.push_back ({&designs[k], &left[(size_t)k], channels == 2 ? &right[(size_t)k] : nullptr});
        }

        juce::AudioBuffer<float> fused (channels, 1000);
        juce::Random random (channels);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 1000; ++i)
                fused.setSample (ch, i, random.nextFloat() - 0.5f);
        juce::AudioBuffer<float> reference (fused);

        for (int block = 0; block < 4; ++block) // states carry over between calls
        {
            auto f = juce::dsp::AudioBlock<float> (fused).getSubBlock ((size_t)block * 250, 250);
            auto r = juce::dsp::AudioBlock<float> (reference).getSubBlock ((size_t)block * 250, 250);
            // The fused buffer passes through the five stages in one call; the reference buffer
            // passes through one whole filter at a time. Both advance in four blocks of 250
            // samples.
            processCascade (stages.data(), 5, f.getChannelPointer (0),
                            channels == 2 ? f.getChannelPointer (1) : nullptr, 250);
            for (auto& s : sequential)
                s.process (r);
        }
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 1000; ++i)
                ASSERT_NEAR (fused.getSample (ch, i), reference.getSample (ch, i), 1e-6f) << channels << " " << i;
    }
}

TEST (BiquadCascade, FusedArithmeticStaysWithinRoundingOfTheExactForm)
{
    // The equaliser's longest cascades: eight-section Butterworth cuts at the low and high ends around
    // shelves and peaks, on noise and then silence, with the designs moving between blocks as a glide
    // does. The reference is the exact form, section after section in double precision per sample.
    struct Case
    {
        double rate;
        int cutSections;
        float amplitude;
    };
    for (const auto& c :
         {Case{48000.0, 1, 0.25f}, Case{44100.0, 8, 1.0f}, Case{96000.0, 8, 0.5f}, Case{48000.0, 3, 0.0f}})
    {
        auto designsAt = [&] (int block)
        {
            // Climbs from 1.00 to 1.30 in steps of 0.05, then drops back to 1.00 every seventh
            // block, so the designs see small moves and a larger jump.
            const auto move = 1.0f + 0.05f * (float)(block % 7);
            std::vector<BiquadCoefficients> designs;
            for (int k = 0; k < c.cutSections; ++k)
                designs.push_back (design::highPass (c.rate, 20.0f * move, design::butterworth18SectionQ (k)));
            designs.push_back (design::lowShelf (c.rate, 120.0f * move, 0.7f, 1.26f));
            designs.push_back (design::peak (c.rate, 700.0f, 1.0f * move, 0.71f));
            designs.push_back (design::peak (c.rate, 3000.0f * move, 8.0f, 1.33f));
            designs.push_back (design::highShelf (c.rate, 9000.0f, 0.7f, 1.19f * move));
            // Divided by move where the other frequencies are multiplied: 18000 * 1.3 = 23400
            // would pass Nyquist at 44.1 kHz, while 18000 / 1.3 is about 13846.
            for (int k = 0; k < c.cutSections; ++k)
                designs.push_back (design::lowPass (c.rate, 18000.0f / move, design::butterworth18SectionQ (k)));
            return designs;
        };

        // Four shelves and peaks plus a cut at each end: 8 cut sections make 20 stages. It must
        // match what designsAt returns, since it also sizes the states.
        const auto count = 4 + 2 * c.cutSections;
        std::vector<BiquadState> left ((size_t)count), right ((size_t)count);
        std::vector<std::array<BiquadState, 2>> reference ((size_t)count);
        juce::Random random (count);
        double largestError = 0.0, peak = 0.0;

        for (int block = 0; block < 40; ++block)
        {
            // Every fifth block has 77 samples, an odd length, so the cascade must also cope with
            // a remainder after any even grouping.
            const auto length = block % 5 == 3 ? 77 : 512;
            const auto amplitude = block < 30 ? c.amplitude : 0.0f; // then the tail into silence
            juce::AudioBuffer<float> fused (2, length);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    fused.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
            auto expected = fused;

            // Has to outlive the call to processCascade, because the stages point into this
            // vector.
            const auto designs = designsAt (block);
            std::vector<BiquadStage> stages;
            for (int k = 0; k < count; ++k)
                stages.push_back ({&designs[(size_t)k], &left[(size_t)k], &right[(size_t)k]});
            processCascade (stages.data(), count, fused.getWritePointer (0), fused.getWritePointer (1), length,
                            CascadeArithmetic::fused);

            for (int ch = 0; ch < 2; ++ch)
            {
                auto* samples = expected.getWritePointer (ch);
                for (int i = 0; i < length; ++i)
                {
                    // The sample stays in double through all the stages and is rounded to float
                    // once, at the end.
                    double x = samples[i];
                    for (int k = 0; k < count; ++k)
                        x = processBiquad (designs[(size_t)k], reference[(size_t)k][(size_t)ch], x);
                    samples[i] = (float)x;
                }
                // Runs after the channel's last sample, so it affects what the next block starts
                // from and not the arithmetic within this one.
                for (auto& s : reference)
                    s[(size_t)ch].sanitise();
            }

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    // The loudest reference sample of the run sets the scale, as rounding error
                    // grows with level; the bound of 1e-6 is about 120 dB below it.
                    peak = std::max (peak, (double)std::abs (expected.getSample (ch, i)));
                    largestError = std::max (largestError,
                                             (double)std::abs (fused.getSample (ch, i) - expected.getSample (ch, i)));
                }
        }
        if (c.amplitude == 0.0f)
            EXPECT_EQ (largestError, 0.0) << "silence stays exactly silent";
        else
            EXPECT_LE (largestError, 1.0e-6 * peak) << c.rate << " Hz, " << c.cutSections << " cut sections";
    }
}
