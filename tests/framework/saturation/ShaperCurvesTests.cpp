/*
 * Checks the saturation curves from the outside in: single-sample shapers and clippers first, then
 * the block function that chains one shaper and one clipper, then the fast maths they are compared
 * with. Expected values come from closed forms, the standard library or a per-sample reference
 * written in the test. Block tests keep a copy of their input, since shapeBlock and the filter
 * overwrite the buffer they are given. The last test holds the multi-channel filter to a scalar
 * reference bit for bit, so there even a change in the order of arithmetic counts as a failure.
 */
#include "framework/effects/saturation/ShaperCurves.h"
#include "framework/effects/saturation/StageDsp.h"
#include "framework/identifiers/ChainIds.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

using namespace orvane::waveshapers;

namespace
{
// Curve values in single precision: a few ulps of the results near 1.
constexpr float tolerance = 1.0e-5f;
} // namespace

TEST (ShaperCurves, ShapersAtTheirSamplePoints)
{
    struct Case { int index; float x; float y; };
    // Index 0 is odd and scaled by e - 1, so that 1 maps to 1. Index 1 also maps 1 to 1 but is not
    // odd: -1 goes to -e. Indices 2 and 7 differ only in sign for negative input, as -0.5 gives
    // -0.25 and 0.25, and index 8 takes the root of the magnitude, so -0.25 gives 0.5.
    const Case cases[] = {
        { 0, 1.0f, 1.0f }, { 0, -1.0f, -1.0f }, { 0, 0.0f, 0.0f }, { 0, 0.5f, (std::exp (0.5f) - 1.0f) / 1.7182817f },
        { 1, 0.0f, 0.0f }, { 1, 1.0f, 1.0f }, { 1, -1.0f, -2.7182817f },
        { 2, 0.5f, 0.25f }, { 2, -0.5f, -0.25f },
        { 3, -0.5f, -0.125f },
        { 4, 0.3f, 0.3f }, { 4, 0.5f, 0.5f }, { 4, 0.7f, 0.5f }, { 4, -0.9f, -0.5f },
        { 5, 0.4f, 0.4f }, { 5, -0.4f, 0.0f },
        { 6, -0.4f, 0.4f },
        { 7, -0.5f, 0.25f },
        { 8, -0.25f, 0.5f }, { 8, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (shape (c.index, c.x), c.y, tolerance) << ChainIds::shaperNames[c.index] << " at " << c.x;

    // The names are looked up by shaper index, as in the message above, so table and count have to
    // grow together.
    EXPECT_EQ (ChainIds::shaperNames.size(), numShapers);
    // An index outside the table hands the input back unchanged; it neither mutes nor clamps.
    for (const auto index : { -1, 9, 42 })
        EXPECT_FLOAT_EQ (shape (index, 0.3f), 0.3f) << "no shaper for index " << index;
}

TEST (ShaperCurves, ClippersAreNormalisedWithTheNegativeSideAtMinusC)
{
    for (const auto k : { 1.0f, 4.0f, 20.0f })
    {
        // The negative side runs at steepness k / c, so k = 20 with c = 0.11 reaches about 182 and
        // tests the curve deep in saturation.
        for (const auto c : { 0.11f, 0.5f, 1.0f })
        {
            // Index 2 is left out because its positive side is not divided by its value at full
            // scale; it has its own two checks below.
            for (const int index : { 0, 1, 3 })
            {
                EXPECT_NEAR (clipCurve (index, 1.0f, k, c), 1.0f, tolerance) << index << " k " << k;
                EXPECT_NEAR (clipCurve (index, -1.0f, k, c), -c, tolerance) << index << " k " << k << " c " << c;
                EXPECT_FLOAT_EQ (clipCurve (index, 0.0f, k, c), 0.0f);
            }
            EXPECT_NEAR (clipCurve (2, -1.0f, k, c), -c, tolerance) << "SIG's negative side is normalised";
            // For k = 1 this is about 0.462, not 1, so full-scale positive input comes out quieter
            // through SIG than through the other clippers.
            EXPECT_NEAR (clipCurve (2, 1.0f, k, c), sigmoid (k), tolerance) << "SIG's positive side is not";
        }
    }
}

TEST (ShaperCurves, ClippersAgainstClosedForms)
{
    // TANH with the Pade approximant: at u = 1, T(1) = 152839 / 200683.
    EXPECT_NEAR (padeTanh (1.0f), 152839.0f / 200683.0f, 1.0e-6f);
    EXPECT_NEAR (padeTanh (0.5f), std::tanh (0.5f), 1.0e-6f) << "the approximant is close to tanh near 0";

    const float k = 3.0f, c = 0.5f;
    // The positive side is f(k x) / f(k): 3 x 0.4 = 1.2 over the value at 3. The level c plays no
    // part here.
    EXPECT_NEAR (tanhClip (0.4f, k, c), padeTanh (1.2f) / padeTanh (3.0f), tolerance);
    // The negative side is c f(k x / c) / f(k / c): steepness 3 / 0.5 = 6, argument 6 x -0.2 =
    // -1.2. Dividing by c inside and multiplying by it outside keeps the ungained slope at 0 equal
    // to k on both sides.
    EXPECT_NEAR (tanhClip (-0.2f, k, c), c * padeTanh (-1.2f) / padeTanh (6.0f), tolerance);
    EXPECT_NEAR (atanClip (0.4f, k, c), std::atan (1.2f) / std::atan (3.0f), tolerance);
    EXPECT_NEAR (atanClip (-0.2f, k, c), c * std::atan (-1.2f) / std::atan (6.0f), tolerance);
    EXPECT_NEAR (fexpClip (-0.2f, k, c), -c * (1.0f - std::exp (-1.2f)) / (1.0f - std::exp (-6.0f)), tolerance);

    // With k = 1 the positive value is 2 / (1 + 1/e) - 1 = 0.462117, whatever c is; the negative
    // side ends at -c.
    EXPECT_NEAR (sigmoidClip (1.0f, 1.0f, 0.3f), 0.462117f, 1.0e-5f);
    EXPECT_FLOAT_EQ (sigmoidClip (-1.0f, 1.0f, 0.3f), -0.3f);

    // FEXP is continuous at 0: a small positive value close to 0.00016 at x = 0.0001, k = 1.
    const auto small = fexpClip (0.0001f, 1.0f, 0.5f);
    EXPECT_GT (small, 0.0f);
    // Near 0 the curve is a line of slope k / (1 - exp(-k)), here 1 / 0.632, so 0.0001 gives about
    // 0.000158.
    EXPECT_NEAR (small, 0.0001f / (1.0f - std::exp (-1.0f)), 1.0e-7f);
    // With c = 1 both sides have the same steepness and level, so the curve is odd.
    EXPECT_NEAR (fexpClip (-0.0001f, 1.0f, 1.0f), -small, 1.0e-7f);

    for (const auto index : { -1, 4, 9 })
        EXPECT_FLOAT_EQ (clipCurve (index, -0.7f, k, c), -0.7f) << "no clipper for index " << index;
}

// Put straight into the formulas, c = 0 divides by zero in k / c, and k = 0 gives f(0) / f(0),
// which is 0 / 0. Both parameters must therefore yield the limit of the curve: a negative side of
// 0 for c = 0, and straight lines for k = 0.
TEST (ShaperCurves, DegenerateSteepnessAndLevelTakeTheirLimits)
{
    for (const int index : { 0, 1, 2, 3 })
    {
        for (const auto x : { -0.8f, -0.1f, 0.0f, 0.3f, 1.0f })
        {
            const auto zeroClip = clipCurve (index, x, 2.0f, 0.0f);
            EXPECT_TRUE (std::isfinite (zeroClip)) << index;
            // Only negative input is held to a value, because c shapes that side alone; positive
            // input just has to stay finite.
            if (x < 0.0f)
            {
                EXPECT_FLOAT_EQ (zeroClip, 0.0f) << index << " at " << x;
            }

            const auto zeroDrive = clipCurve (index, x, 0.0f, 0.5f);
            EXPECT_TRUE (std::isfinite (zeroDrive)) << index;
            // SIG's positive side is S(0 · x) = 0, not normalised.
            if (index != 2)
            {
                // As k goes to 0 the slope is 1 above zero and c below it: 0.3 stays 0.3, while
                // -0.8 becomes 0.5 x -0.8 = -0.4.
                EXPECT_NEAR (zeroDrive, x >= 0.0f ? x : 0.5f * x, tolerance) << index << " at " << x;
                // The limit joins the curve smoothly: a tiny steepness gives nearly the same value.
                EXPECT_NEAR (clipCurve (index, x, 1.0e-3f, 0.5f), zeroDrive, 2.0e-3f) << index << " at " << x;
            }
        }
    }
}

TEST (ShaperCurves, BlocksStayFiniteWhateverComesIn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Both loops start at -1 and run one past the last valid index, so every curve is also paired
    // with a stage that has none.
    for (int shaper = -1; shaper <= numShapers; ++shaper)
    {
        for (int clipper = -1; clipper <= numClippers; ++clipper)
        {
            // The array is built anew for each pair because the block is shaped in place. 200 is
            // past the range of a float exponential, the square of 1e30 overflows, and 1e-40 is
            // denormal.
            float samples[] = { 0.0f, 0.5f, -0.5f, 200.0f, -200.0f, 1.0e30f, nan, inf, -inf, 1.0e-40f };
            shapeBlock (samples, static_cast<int> (std::size (samples)), shaper, clipper, 20.0f, 0.11f);
            for (const auto s : samples)
                EXPECT_TRUE (std::isfinite (s)) << shaper << " " << clipper;
        }
    }

    float samples[] = { 0.25f, -0.25f };
    // Clipper 4 has no curve, so the cube arrives untouched: 0.25 cubed is 0.015625.
    shapeBlock (samples, 2, 3, 4, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ (samples[0], 0.015625f) << "CUBE then no clipper";
    EXPECT_FLOAT_EQ (samples[1], -0.015625f);
}

TEST (ShaperCurves, FastExponentialAgreesWithTheLibrary)
{
    float worst = 0.0f;
    // The range stays where exp(x) is a normal, finite float: about 1.6e-38 at -87 and 1.7e38 at
    // 88. Outside it a relative error would mean little.
    for (float x = -87.0f; x < 88.0f; x += 0.0137f)
        worst = std::max (worst, std::abs (fastExp (x) - std::exp (x)) / std::exp (x));
    EXPECT_LT (worst, 3.0e-7f) << "relative error, about 2 ulp";

    EXPECT_FLOAT_EQ (fastExp (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (fastExp (1.0f), e);
    EXPECT_GE (fastExp (-200.0f), 0.0f);
    // The library returns infinity here; fastExp has to stay finite, so callers can't use an
    // infinite result to detect overflow. NaN still passes through.
    EXPECT_TRUE (std::isfinite (fastExp (1000.0f)));
    EXPECT_TRUE (std::isnan (fastExp (std::numeric_limits<float>::quiet_NaN())));

    // The magnitude form ("FEXP2" at every oversampled sample) is fastExp within 4e-7 relative for x >= 0.
    std::vector<float> magnitudes{0.0f, 1.0e-40f, std::numeric_limits<float>::min(), 88.0f, 88.7f, 1.0e30f,
                                  std::numeric_limits<float>::infinity()};
    // Steps by a factor rather than a sum, so small and large magnitudes are sampled equally
    // densely. Past about 88.7 the two forms must agree on their finite ceiling too.
    for (float x = 1.0e-8f; x < 200.0f; x *= 1.0007f)
        magnitudes.push_back (x);
    for (const auto x : magnitudes)
        ASSERT_NEAR (orvane::fastmath::fastExpOfMagnitude (x), fastExp (x), 4.0e-7f * fastExp (x)) << x;
    EXPECT_EQ (orvane::fastmath::fastExpOfMagnitude (0.0f), 1.0f);
    EXPECT_TRUE (std::isnan (orvane::fastmath::fastExpOfMagnitude (std::numeric_limits<float>::quiet_NaN())));
}

TEST (ShaperCurves, Fexp2BlocksMatchThePerSampleCurve)
{
    // The block loop has its own cheaper exponential; it must give fexp2 (the per-sample form) within
    // 1e-6 of full scale, relative above full scale, alone and before a clipper, on a dense sweep with
    // the special values, on noise and on silence. What is not finite comes out 0 in both.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 88 and 89 stand on either side of the point, about 88.7, where a float exponential
    // overflows. Both zeros and two denormals cover the smallest inputs.
    std::vector<float> sweep{0.0f, -0.0f, 1.0e-40f, -1.0e-40f, 1.0f, -1.0f, 88.0f, -88.0f, 89.0f, 1.0e30f, -1.0e30f, inf, -inf, nan};
    for (float x = 1.0e-9f; x < 120.0f; x *= 1.0003f)
        sweep.insert (sweep.end(), { x, -x });
    std::vector<float> noise (8192), silence (4096, 0.0f);
    juce::Random random (11);
    for (auto& s : noise)
        s = (random.nextFloat() * 2.0f - 1.0f) * 4.0f;

    for (const auto* input : { &sweep, &noise, &silence })
    {
        // -1 runs the shaper alone; 0 and 3 put a clipper after it, so both routes through the
        // block are compared.
        for (const int clipper : { -1, 0, 3 })
        {
            auto shaped = *input;
            shapeBlock (shaped.data(), static_cast<int> (shaped.size()), 0, clipper, 3.0f, 0.7f);
            for (size_t i = 0; i < shaped.size(); ++i)
            {
                auto expected = clipper < 0 ? fexp2 ((*input)[i]) : clipCurve (clipper, fexp2 ((*input)[i]), 3.0f, 0.7f);
                // The block writes 0 where a result is not finite. The same rule is applied to the
                // per-sample value, as a comparison with NaN would fail.
                expected = std::isfinite (expected) ? expected : 0.0f;
                // The tolerance is absolute up to 1 and relative above: an expected 1000 may be
                // off by 0.001, an expected 0.01 by 1e-6.
                ASSERT_NEAR (shaped[i], expected, 1.0e-6f * std::max (1.0f, std::abs (expected))) << "clipper " << clipper << ", input " << (*input)[i];
            }
        }
    }
}

TEST (ShaperCurves, FastArcTangentLogarithmAndPowerAgreeWithTheLibrary)
{
    using namespace orvane::fastmath;

    float worstAtan = 0.0f;
    // Negative x shrinks towards 0 and positive x grows. Scaling alone would never cross zero, so
    // within 0.001 of it a step of 1.7e-5 is added; without that the loop would not reach the
    // positive half.
    for (float x = -1.0e4f; x < 1.0e4f; x = x * (x < 0.0f ? 0.999f : 1.001f) + (std::abs (x) < 1.0e-3f ? 1.7e-5f : 0.0f))
        worstAtan = std::max (worstAtan, std::abs (fastAtan (x) - std::atan (x)) / std::max (std::abs (std::atan (x)), 1.0e-30f));
    EXPECT_LT (worstAtan, 3.0e-7f) << "relative error of the arc tangent";
    EXPECT_FLOAT_EQ (fastAtan (std::numeric_limits<float>::infinity()), 1.5707964f);
    EXPECT_FLOAT_EQ (fastAtan (-std::numeric_limits<float>::infinity()), -1.5707964f);
    EXPECT_EQ (fastAtan (0.0f), 0.0f);
    EXPECT_TRUE (std::isnan (fastAtan (std::numeric_limits<float>::quiet_NaN())));

    float worstLog = 0.0f;
    // The error is divided by the size of the logarithm, but by no less than 1: log(x) passes
    // through 0 at x = 1, where a relative error would blow up.
    for (float x = 1.0e-37f; x < 1.0e38f; x *= 1.0037f)
        worstLog = std::max (worstLog, std::abs (fastLog (x) - std::log (x)) / std::max (std::abs (std::log (x)), 1.0f));
    EXPECT_LT (worstLog, 3.0e-7f) << "error of the logarithm (relative, absolute near 1)";
    EXPECT_EQ (fastLog (1.0f), 0.0f);
    // Zero gives NaN as well, unlike std::log, which returns minus infinity.
    for (const auto bad : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
        EXPECT_TRUE (std::isnan (fastLog (bad))) << bad;

    // The gain laws of the compressors: x >= 1, exponents from 1/ratio - 1.
    float worstPow = 0.0f;
    // A ratio of 2 gives 1/2 - 1 = -0.5 and a ratio of 4 gives -0.75; -0.999 corresponds to a
    // ratio of 1000.
    for (const auto p : { -0.999f, -0.75f, -0.5f, -0.3333333f, -0.05f })
        for (float x = 1.0f; x < 1.0e4f; x *= 1.00113f)
            worstPow = std::max (worstPow, std::abs (fastPow (x, p) - std::pow (x, p)) / std::pow (x, p));
    EXPECT_LT (worstPow, 1.0e-6f) << "relative error of the power";
}

TEST (ShaperCurves, AtanClipperBlocksMatchTheLibraryArcTangent)
{
    // The block form against a per-sample reference with std::atan, on a loud sweep of levels and on
    // silence: the curve is the same within 1e-6 relative (plus float rounding near 0).
    for (const auto& [k, c] : { std::pair { 8.17f, 0.99f }, std::pair { 1.0f, 0.11f }, std::pair { 40.0f, 0.5f } })
    {
        for (const bool silent : { false, true })
        {
            std::vector<float> block (4096);
            juce::Random random (7);
            for (auto& s : block)
                s = silent ? 0.0f : (random.nextFloat() * 2.0f - 1.0f) * 3.0f;
            const auto input = block;

            // -1 leaves the clipper alone in the block; 4 limits the input to 0.5 either way
            // first, which the reference repeats with halfClip.
            for (const int shaper : { -1, 4 })
            {
                auto shaped = input;
                shapeBlock (shaped.data(), static_cast<int> (shaped.size()), shaper, 1, k, c);
                for (size_t i = 0; i < input.size(); ++i)
                {
                    const auto x = shaper == 4 ? halfClip (input[i]) : input[i];
                    const auto expected = x >= 0.0f ? std::atan (k * x) / std::atan (k)
                                                    : c * std::atan (k / c * x) / std::atan (k / c);
                    // On silence the expected value is 0 and the relative part of the tolerance
                    // vanishes, so the constant 1e-7 keeps the bound above zero.
                    ASSERT_NEAR (shaped[i], expected, 1.0e-6f * std::abs (expected) + 1.0e-7f)
                        << "k " << k << ", c " << c << ", input " << input[i];
                }
            }
        }
    }
}

// The distortion's first-order filters run two channels in one loop; each channel must give what
// the one-channel form (below, as it was) gives, to the bit, on signal and on silence.
TEST (StageFilters, TwoChannelLoopMatchesTheOneChannelForm)
{
    // One channel of a trapezoidal first-order filter with a single state s. With G = 0.5 and s =
    // 0, an input of 1 gives v = 0.5, y = 0.5 and s = 1; the next 1 then gives y = 1. The highpass
    // is the input minus the lowpass.
    struct Reference
    {
        float G = 0.0f, s = 0.0f;
        bool lowpass = true;
        void process (float* x, int n)
        {
            for (int i = 0; i < n; ++i)
            {
                const auto input = x[i];
                const auto v = G * (input - s);
                const auto y = v + s;
                s = y + v;
                x[i] = lowpass ? y : input - y;
            }
            // Tiny states are cleared once per call, not per sample, so the output can depend on
            // block length. Both sides must be fed the same blocks to match exactly.
            s = std::abs (s) < 1.0e-15f ? 0.0f : s;
        }
    };

    constexpr double rate = 48000.0;
    for (const auto type : {FirstOrderTpt::Type::lowpass, FirstOrderTpt::Type::highpass})
        for (const auto channels : {1, 2, 3})
        {
            // One channel, a pair, and a pair with one left over: the third channel must not
            // depend on having a partner.
            FirstOrderTpt filter (type);
            filter.prepare (rate, channels);
            filter.setCutoffFrequency (1234.0f);
            // Worked out in double and rounded to float once, giving g of about 0.0809 and G of
            // about 0.0749. Rounding at another point could change the last bit and fail the exact
            // comparison.
            const auto g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * 1234.0 / rate));
            std::vector<Reference> references ((size_t) channels, Reference{g / (1.0f + g), 0.0f, type == FirstOrderTpt::Type::lowpass});

            juce::AudioBuffer<float> buffer (channels, 3000);
            juce::Random random (3);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 3000; ++i)
                    buffer.setSample (ch, i, i < 2000 ? random.nextFloat() - 0.5f : 0.0f); // then silence
            // Copied before any processing, because both filters work in place.
            auto expected = buffer;

            // Ten calls carry the state across block edges. In the final 1000 silent samples it
            // shrinks by about 0.85 per sample, passing 1e-15 after some 213 at most from a state
            // near 1, so the clearing step is reached.
            for (int start = 0; start < 3000; start += 300)
            {
                filter.process (juce::dsp::AudioBlock<float> (buffer).getSubBlock ((size_t) start, 300));
                for (int ch = 0; ch < channels; ++ch)
                    references[(size_t) ch].process (expected.getWritePointer (ch, start), 300);
            }
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 3000; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i)) << channels << " " << ch << " " << i;
        }
}
