#pragma once

namespace orvane
{
/** tan x by the rational approximation x (x^6 - 378 x^4 + 17325 x^2 - 135135) /
    (28 x^6 - 3150 x^4 + 62370 x^2 - 135135), in single precision; the tape effects pre-warp their
    filter cutoffs with it. Accurate to about 1e-5 relative for 0 <= x < 1.5. */
inline float fastTan (float x) noexcept
{
    const auto x2 = x * x, x4 = x2 * x2, x6 = x4 * x2;
    return x * (x6 - 378.0f * x4 + 17325.0f * x2 - 135135.0f) / (28.0f * x6 - 3150.0f * x4 + 62370.0f * x2 - 135135.0f);
}
} // namespace orvane
