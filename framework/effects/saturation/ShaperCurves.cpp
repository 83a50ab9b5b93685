#include "framework/effects/saturation/ShaperCurves.h"

#include <limits>

// The curves run per oversampled sample (8192 a block at 8x in stereo): on processors with AVX2 a second
// copy of each block loop, chosen once at load time, runs eight samples at a time instead of four. The
// copy has no FMA, so it does the same operations in the same order: its output is bit-identical.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ORVANE_CURVE_LOOP_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ORVANE_CURVE_LOOP_CLONES
#endif

namespace orvane::waveshapers
{
namespace
{
template <typename Curve>
void applyToBlock (float* samples, int n, Curve curve) noexcept
{
    for (int i = 0; i < n; ++i)
        samples[i] = curve (samples[i]);
}

ORVANE_CURVE_LOOP_CLONES void applyShaper (float* samples, int n, int index) noexcept
{
    constexpr auto inverseEMinusOne = 1.0f / eMinusOne;

    switch (index)
    {
        case 0: // fexp2 within 1e-6 of full scale (relative above it); the sign copied back by bit
            applyToBlock (samples, n, [] (float x) { return std::copysign ((fastmath::fastExpOfMagnitude (std::abs (x)) - 1.0f) * inverseEMinusOne, x); });
            break;
        case 1: applyToBlock (samples, n, [] (float x) { return (e - fastExp (1.0f - x)) * inverseEMinusOne; }); break;
        case 2: applyToBlock (samples, n, signedSquare); break;
        case 3: applyToBlock (samples, n, cube); break;
        case 4: applyToBlock (samples, n, halfClip); break;
        case 5: applyToBlock (samples, n, halfWave); break;
        case 6: applyToBlock (samples, n, fullWave); break;
        case 7: applyToBlock (samples, n, square); break;
        case 8: applyToBlock (samples, n, absSqrt); break;
        default: break;
    }
}

/** A normalised clipper as y = curve (slope · x) · scale, the slope and scale chosen per side
    once per block. Used only when neither k, c nor k / c is degenerate. */
struct Sides
{
    float positiveSlope, positiveScale, negativeSlope, negativeScale;
};

template <typename Curve>
void applySides (float* samples, int n, const Sides& s, Curve curve) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const auto x = samples[i];
        const bool positive = x >= 0.0f;
        samples[i] = curve (choose (positive, s.positiveSlope, s.negativeSlope) * x) * choose (positive, s.positiveScale, s.negativeScale);
    }
}

ORVANE_CURVE_LOOP_CLONES void applyClipper (float* samples, int n, int index, float k, float c) noexcept
{
    if (index < 0 || index >= numClippers)
        return;

    const bool regular = std::abs (k) >= degenerate && std::abs (c) >= degenerate && std::abs (k / c) >= degenerate;

    if (! regular)
    {
        applyToBlock (samples, n, [index, k, c] (float x) { return clipCurve (index, x, k, c); });
        return;
    }

    const auto kc = k / c;
    switch (index)
    {
        case 0:
            applySides (samples, n, { k, 1.0f / padeTanh (k), kc, c / padeTanh (kc) }, padeTanh);
            break;
        case 1:
            applySides (samples, n, { k, 1.0f / fastmath::fastAtan (k), kc, c / fastmath::fastAtan (kc) }, fastmath::fastAtan);
            break;
        case 2:
            applySides (samples, n, { k, 1.0f, kc, c / sigmoid (kc) }, sigmoid);
            break;
        case 3:
            applySides (samples, n, { k, 1.0f / (1.0f - fastExp (-k)), kc, -c / (1.0f - fastExp (-kc)) }, expSaturate);
            break;
        default:
            break;
    }
}
} // namespace

namespace
{
ORVANE_CURVE_LOOP_CLONES void silenceNonFinite (float* samples, int n) noexcept
{
    // A comparison is false for NaN, so NaN and infinities both become 0.
    constexpr auto largest = std::numeric_limits<float>::max();
    for (int i = 0; i < n; ++i)
        samples[i] = choose (std::abs (samples[i]) <= largest, samples[i], 0.0f);
}
} // namespace

void shapeBlock (float* samples, int n, int shaperIndex, int clipperIndex, float k, float c) noexcept
{
    applyShaper (samples, n, shaperIndex);
    applyClipper (samples, n, clipperIndex, k, c);
    silenceNonFinite (samples, n);
}
} // namespace orvane::waveshapers
