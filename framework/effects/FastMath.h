#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

/** Single-precision elementary functions without library calls or branches, so that a loop over
    them vectorises: the effects call these per (oversampled) sample. Each one states its accuracy
    against the standard library; all are allocation-free and real-time safe. */
namespace orvane::fastmath
{
/** condition ? a : b, without a branch. GCC (with its default -ftrapping-math) leaves a choice
    between a value and a constant as a branch, and a loop with a branch and arithmetic is not
    vectorised; a choice by bit mask is plain arithmetic, so loops over the functions below vectorise. */
inline float choose (bool condition, float a, float b) noexcept
{
    const auto mask = 0u - static_cast<std::uint32_t> (condition);
    return std::bit_cast<float> ((std::bit_cast<std::uint32_t> (a) & mask) | (std::bit_cast<std::uint32_t> (b) & ~mask));
}

/** e^x: the argument is reduced to r = x - n ln 2 with |r| <= ln 2 / 2 (ln 2 split in two parts for
    accuracy), e^r comes from a degree-7 polynomial (the classic Cephes minimax coefficients) and
    2^n is put into the exponent bits. Within about 2 ulp of std::exp over the float range;
    limited to e^-87.3 below and e^88 above; NaN gives NaN. */
inline float fastExp (float x) noexcept
{
    x = choose (x < -87.33654f, -87.33654f, x);
    x = choose (x > 88.0f, 88.0f, x);
    auto t = x * 1.44269504088896341f;
    t = choose (t == t, t, 0.0f); // NaN stays in r below
    const auto ni = static_cast<std::int32_t> (t + choose (t >= 0.0f, 0.5f, -0.5f));
    const auto n = static_cast<float> (ni);
    const auto r = (x - n * 0.693359375f) - n * -2.12194440e-4f;
    auto p = 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    const auto er = p * r * r + r + 1.0f;

    // 2^n for n in -126..127: split as 2^(n/2) · 2^(n - n/2) so every factor stays normal.
    const auto half = ni >> 1;
    const auto scaleA = std::bit_cast<float> (static_cast<std::uint32_t> (half + 127) << 23);
    const auto scaleB = std::bit_cast<float> (static_cast<std::uint32_t> (ni - half + 127) << 23);
    return er * scaleA * scaleB;
}

/** e^x for x >= 0 (a magnitude), cheaper than fastExp for the per-sample shaper loops: rounding to
    n by the 1.5 · 2^23 trick (n lands in the low mantissa bits, so 2^n needs no conversion), the same
    two-part reduction to |r| <= ln 2 / 2, and a degree-5 polynomial 1 + r + r^2 (c2 + c3 r + c4 r^2
    + c5 r^3) fitted for least maximum relative error (about 1.1e-7). Within about 4e-7 relative of
    fastExp (and of std::exp) for 0 <= x <= 88; limited to e^88 above; NaN gives NaN; a negative x is
    wrong. */
inline float fastExpOfMagnitude (float x) noexcept
{
    constexpr auto roundingShift = 12582912.0f; // 1.5 · 2^23
    x = choose (x > 88.0f, 88.0f, x);
    const auto shifted = x * 1.44269504088896341f + roundingShift;
    const auto n = shifted - roundingShift; // round to nearest, 0 to 127 (NaN stays NaN)
    const auto r = (x - n * 0.693359375f) - n * -2.12194440e-4f;
    auto p = 8.3125269568e-3f;
    p = p * r + 4.1890116253e-2f;
    p = p * r + 1.6667114452e-1f;
    p = p * r + 4.9999231762e-1f;
    const auto er = p * r * r + r + 1.0f;

    // The low bits of shifted hold n; shifted left by 23 they leave n alone in the exponent field.
    return er * std::bit_cast<float> ((std::bit_cast<std::uint32_t> (shifted) << 23) + 0x3f800000u);
}

/** The natural logarithm of a positive normal x: x = m 2^e with m in [sqrt(1/2), sqrt(2)), log (m)
    from the Cephes degree-9 polynomial in m - 1, e ln 2 added in two parts. Within about 2 ulp of
    std::log for normal x > 0; NaN for x <= 0 or NaN; infinity gives about 88.7 (finite); a
    subnormal x is not handled exactly (it reads as about 2^-127). */
inline float fastLog (float x) noexcept
{
    const auto bits = std::bit_cast<std::uint32_t> (x);
    auto exponent = static_cast<float> (static_cast<std::int32_t> (bits >> 23) - 126);
    const auto m = std::bit_cast<float> ((bits & 0x007fffffu) | 0x3f000000u); // in [0.5, 1)
    const bool low = m < 0.707106781186547524f;
    exponent = choose (low, exponent - 1.0f, exponent);
    const auto f = choose (low, m + m - 1.0f, m - 1.0f);
    const auto z = f * f;

    auto p = 7.0376836292e-2f;
    p = p * f - 1.1514610310e-1f;
    p = p * f + 1.1676998740e-1f;
    p = p * f - 1.2420140846e-1f;
    p = p * f + 1.4249322787e-1f;
    p = p * f - 1.6668057665e-1f;
    p = p * f + 2.0000714765e-1f;
    p = p * f - 2.4999993993e-1f;
    p = p * f + 3.3333331174e-1f;
    auto y = p * f * z;
    y += exponent * -2.12194440e-4f;
    y -= 0.5f * z;
    const auto result = f + y + exponent * 0.693359375f;
    return choose (x > 0.0f, result, std::numeric_limits<float>::quiet_NaN());
}

/** x^p for x >= 1 (the gain laws of the compressors): e^(p log x). Within about 1e-6 relative of
    std::pow while |p log x| stays below 20 (more than 170 dB); NaN for NaN. */
inline float fastPow (float x, float p) noexcept { return fastExp (p * fastLog (x)); }

/** The base-2 logarithm of a positive normal x, cheaper than fastLog: x = m 2^k with m in [sqrt(1/2), sqrt(2))
    by integer arithmetic on the bits (no compare), then log2 (m) = s P(s^2) with s = (m - 1) / (m + 1) and P
    of degree 3 (fitted for least maximum relative error, 2e-9 before rounding). Within about 1.5e-7 absolute
    of std::log2 where |log2 x| < 1 and 1.5e-7 relative beyond; NaN for x <= 0 or NaN; infinity gives 128
    (finite); a subnormal x reads as about 2^-127. */
inline float fastLog2 (float x) noexcept
{
    const auto bits = std::bit_cast<std::uint32_t> (x);
    // k = floor (log2 (x / sqrt (1/2))): the exponent of x, one less where its mantissa is below sqrt (1/2).
    const auto k = static_cast<std::int32_t> (bits - 0x3f3504f3u) >> 23;
    const auto m = std::bit_cast<float> (bits - (static_cast<std::uint32_t> (k) << 23));
    const auto s = (m - 1.0f) / (m + 1.0f);
    const auto z = s * s;
    auto p = 4.3174834078e-1f;
    p = p * z + 5.7671383367e-1f;
    p = p * z + 9.6179885372e-1f;
    p = p * z + 2.8853900798f;
    const auto result = s * p + static_cast<float> (k);
    return choose (x > 0.0f, result, std::numeric_limits<float>::quiet_NaN());
}

/** 2^x, cheaper than fastExp: n = x rounded to the nearest integer by the 1.5 · 2^23 trick (n lands in the
    low mantissa bits, so 2^n needs no conversion), r = x - n (exact, |r| <= 1/2), 2^r from a degree-5
    polynomial fitted for least maximum relative error (9e-8 before rounding). Within about 2e-7 relative
    of std::exp2 for -126 <= x <= 127; limited to 2^-126 below and 2^127 above; NaN gives NaN. */
inline float fastExp2 (float x) noexcept
{
    constexpr auto roundingShift = 12582912.0f; // 1.5 · 2^23
    x = choose (x < -126.0f, -126.0f, x);
    x = choose (x > 127.0f, 127.0f, x);
    const auto shifted = x + roundingShift;
    const auto r = x - (shifted - roundingShift);
    auto p = 1.3264727065e-3f;
    p = p * r + 9.6715126489e-3f;
    p = p * r + 5.5507337437e-2f;
    p = p * r + 2.4022242085e-1f;
    p = p * r + 6.9314697760e-1f;
    const auto er = p * r + 1.0f;

    // The low bits of shifted hold n (two's complement); shifted left by 23 they leave n alone in the
    // exponent field, and the bias makes it n + 127 (1 to 254).
    return er * std::bit_cast<float> ((std::bit_cast<std::uint32_t> (shifted) << 23) + 0x3f800000u);
}

/** x^p as 2^(p log2 x) through fastLog2 and fastExp2, cheaper than fastPow (the compressors' gain law).
    For x >= 1 and -1 <= p <= 0: within about 6e-7 relative of std::pow while |p log2 x| < 8 (48 dB of
    gain change), 1.2e-6 below 16 and 3e-6 up to 200 dB above the threshold (fastPow: 6e-7, 1.2e-6, 2e-6).
    Results below 2^-126 read as about 2^-126; NaN for NaN or x < 0. */
inline float fastPowLog2 (float x, float p) noexcept { return fastExp2 (p * fastLog2 (x)); }

/** The arc tangent: |x| is reduced to [0, tan (pi / 8)] (through -1 / |x| above tan (3 pi / 8) and
    (|x| - 1) / (|x| + 1) above tan (pi / 8)), then the Cephes degree-9 odd polynomial, and the sign
    put back. Within about 2e-7 relative of std::atan; ±pi/2 at ±infinity; NaN gives NaN. */
inline float fastAtan (float x) noexcept
{
    const auto a = std::abs (x);
    const bool big = a > 2.414213562373095f;
    const bool middle = a > 0.4142135623730950f;
    const auto reduced = choose (big, -1.0f / a, choose (middle, (a - 1.0f) / (a + 1.0f), a));
    const auto offset = choose (big, 1.5707963267948966f, choose (middle, 0.7853981633974483f, 0.0f));
    const auto z = reduced * reduced;
    const auto p = (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z;
    const auto y = offset + (p * reduced + reduced);
    return std::copysign (y, x);
}
} // namespace orvane::fastmath
