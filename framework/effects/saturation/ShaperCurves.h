#pragma once

#include "framework/effects/FastMath.h"

#include <cmath>

/** The shaper and clipper curves of the distortion, shared by every effect that saturates
    (the distortion's stages, the delay's feedback saturation).

    Shapers (index 0 to 8, names in ChainIds::shaperNames): "FEXP2", "EXP2", "SQS", "CUBE",
    "HCLIP", "HWR", "FWR", "SQR", "ASQRT". Clippers (index 0 to 3, ChainIds::clipperNames):
    "TANH", "ATAN", "SIG", "FEXP", each with a steepness k (the effect's "inGain") on the positive
    side and k / c on the negative side scaled by c (the effect's "clip"), so that x = -1 gives -c.
    The tanh of "TANH" is the [7/6] Pade approximant, the arc tangent of "ATAN" the polynomial one
    of fastmath::fastAtan; e is the single-precision constant 2.7182817.

    Where a normalisation would divide by zero (k = 0, or c = 0 on the negative side) the curve
    takes its limit: as k goes to 0 the positive side becomes x and the negative side c x; as c
    goes to 0 the negative side becomes 0. Every function is branch-light, allocation-free and real-time safe. */
namespace orvane::waveshapers
{
inline constexpr int numShapers = 9;
inline constexpr int numClippers = 4;

inline constexpr float e = 2.7182817f;
inline constexpr float eMinusOne = 1.7182817f;

/** Below this magnitude a steepness or negative-side level counts as zero. */
inline constexpr float degenerate = 1.0e-6f;

using fastmath::choose;
using fastmath::fastExp;

/** -1 for x < 0, +1 otherwise. */
inline float sgn (float x) noexcept { return choose (x < 0.0f, -1.0f, 1.0f); }

//==============================================================================
// Shapers

/** "FEXP2": sgn(x) (e^|x| - 1) / (e - 1); +1 at 1, -1 at -1. */
inline float fexp2 (float x) noexcept { return sgn (x) * (fastExp (std::abs (x)) - 1.0f) / eMinusOne; }
/** "EXP2": (e - e^(1 - x)) / (e - 1); 0 at 0, 1 at 1, -e at -1 (not odd). */
inline float exp2Shape (float x) noexcept { return (e - fastExp (1.0f - x)) / eMinusOne; }
/** "SQS": signed square. */
inline float signedSquare (float x) noexcept { return sgn (x) * x * x; }
/** "CUBE": x^3. */
inline float cube (float x) noexcept { return x * x * x; }
/** "HCLIP": x within ±0.5, else ±0.5. */
inline float halfClip (float x) noexcept { return choose (std::abs (x) <= 0.5f, x, 0.5f * sgn (x)); }
/** "HWR": half-wave rectifier. */
inline float halfWave (float x) noexcept { return (std::abs (x) + x) * 0.5f; }
/** "FWR": full-wave rectifier. */
inline float fullWave (float x) noexcept { return std::abs (x); }
/** "SQR": x^2. */
inline float square (float x) noexcept { return x * x; }
/** "ASQRT": square root of |x|. */
inline float absSqrt (float x) noexcept { return std::sqrt (std::abs (x)); }

/** The shaper of that index at x; x itself for an index outside 0 to 8. */
inline float shape (int index, float x) noexcept
{
    switch (index)
    {
        case 0: return fexp2 (x);
        case 1: return exp2Shape (x);
        case 2: return signedSquare (x);
        case 3: return cube (x);
        case 4: return halfClip (x);
        case 5: return halfWave (x);
        case 6: return fullWave (x);
        case 7: return square (x);
        case 8: return absSqrt (x);
        default: return x;
    }
}

//==============================================================================
// Clipper building blocks

/** The [7/6] Pade approximant of tanh: u (u^6 + 378 u^4 + 17325 u^2 + 135135) /
    (28 u^6 + 3150 u^4 + 62370 u^2 + 135135). Grows like u / 28 for large u. */
inline float padeTanh (float u) noexcept
{
    const auto u2 = u * u;
    const auto u4 = u2 * u2;
    const auto u6 = u4 * u2;
    return u * (u6 + 378.0f * u4 + 17325.0f * u2 + 135135.0f) / (28.0f * u6 + 3150.0f * u4 + 62370.0f * u2 + 135135.0f);
}

/** S(u) = 2 / (1 + e^-u) - 1. */
inline float sigmoid (float u) noexcept { return 2.0f / (1.0f + fastExp (-u)) - 1.0f; }

/** 1 - e^-|u|. */
inline float expSaturate (float u) noexcept { return 1.0f - fastExp (-std::abs (u)); }

/** curve (k x) / curve (k), or x in the limit k -> 0. */
template <typename Curve>
inline float normalised (Curve curve, float x, float k) noexcept
{
    return std::abs (k) < degenerate ? x : curve (k * x) / curve (k);
}

/** The negative side: c · curve (k x / c) / curve (k / c); c x in the limit k -> 0, 0 in the limit c -> 0. */
template <typename Curve>
inline float negativeSide (Curve curve, float x, float k, float c) noexcept
{
    return std::abs (c) < degenerate ? 0.0f : c * normalised (curve, x, k / c);
}

//==============================================================================
// Clippers

/** "TANH": T(k x) / T(k) for x >= 0; c T(k x / c) / T(k / c) below. */
inline float tanhClip (float x, float k, float c) noexcept
{
    const auto t = [] (float u) { return padeTanh (u); };
    return x >= 0.0f ? normalised (t, x, k) : negativeSide (t, x, k, c);
}

/** "ATAN": atan(k x) / atan(k) for x >= 0; c atan(k x / c) / atan(k / c) below (the arc tangent
    as fastmath::fastAtan, within about 2e-7 relative of std::atan). */
inline float atanClip (float x, float k, float c) noexcept
{
    const auto a = [] (float u) { return fastmath::fastAtan (u); };
    return x >= 0.0f ? normalised (a, x, k) : negativeSide (a, x, k, c);
}

/** "SIG": S(k x) for x >= 0 (not normalised: S(k) at x = 1); c S(k x / c) / S(k / c) below. */
inline float sigmoidClip (float x, float k, float c) noexcept
{
    const auto s = [] (float u) { return sigmoid (u); };
    return x >= 0.0f ? sigmoid (k * x) : negativeSide (s, x, k, c);
}

/** "FEXP": (1 - e^-|k x|) / (1 - e^-k) for x >= 0; -c (1 - e^-|k x / c|) / (1 - e^-(k / c)) below. */
inline float fexpClip (float x, float k, float c) noexcept
{
    if (x >= 0.0f)
        return std::abs (k) < degenerate ? x : expSaturate (k * x) / (1.0f - fastExp (-k));

    if (std::abs (c) < degenerate)
        return 0.0f;

    const auto kc = k / c;
    return std::abs (kc) < degenerate ? c * x : -c * expSaturate (kc * x) / (1.0f - fastExp (-kc));
}

/** The clipper of that index at x; x itself for an index outside 0 to 3. */
inline float clipCurve (int index, float x, float k, float c) noexcept
{
    switch (index)
    {
        case 0: return tanhClip (x, k, c);
        case 1: return atanClip (x, k, c);
        case 2: return sigmoidClip (x, k, c);
        case 3: return fexpClip (x, k, c);
        default: return x;
    }
}

//==============================================================================
// Whole blocks

/** Applies a shaper (when shaperIndex is 0 to 8) and then a clipper (when clipperIndex is 0 to 3)
    to n samples in place; any result that is not finite becomes 0, so one overflowing sample never
    poisons the filters that follow. */
void shapeBlock (float* samples, int n, int shaperIndex, int clipperIndex, float k, float c) noexcept;
} // namespace orvane::waveshapers
