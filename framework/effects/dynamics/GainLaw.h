#pragma once

#include "framework/effects/FastMath.h"

#include <cstddef>

namespace orvane::dynamics
{
/** The downward gain law of the compressors: 1 below the threshold, else (level / threshold)^exponent
    (exponent = 1 / ratio - 1), the power as fastmath::fastPowLog2 (2^(exponent log2 (level / threshold)),
    within about 6e-7 relative of std::pow up to 48 dB of gain change, 3e-6 at 200 dB above the threshold).
    Kept apart from the level follower so that its loop has no state and vectorises. */
struct GainLaw
{
    float threshold = 1.0f, thresholdInverse = 1.0f, exponent = 0.0f;

    float operator() (float level) const noexcept
    {
        return fastmath::choose (level < threshold, 1.0f, fastmath::fastPowLog2 (level * thresholdInverse, exponent));
    }

    /** Multiplies n samples by the gains of their levels (levels and samples may not overlap). Where no
        level reaches the threshold every gain is 1 and the samples are left as they are. On processors
        with AVX2 the loop runs eight samples at a time, with the same operations (the same output). */
    void apply (float* samples, const float* levels, size_t n) const noexcept;
};

/** The gate law of JUCE's noise gate: 1 above the threshold, else (level / threshold)^exponent (exponent =
    ratio - 1 >= 0), the power as fastmath::fastPow (within about 1e-6 relative of std::pow; the gates' large
    exponents keep the more accurate logarithm). A level of 0 gives 0 (1 when the exponent is 0), as
    std::pow does; JUCE's gate would give NaN there at a threshold of -200 dB or below, this one 0. */
struct GateLaw
{
    float threshold = 1.0f, thresholdInverse = 1.0f, exponent = 0.0f;

    float operator() (float level, float gainAtZero) const noexcept
    {
        const auto below = fastmath::choose (level > 0.0f, fastmath::fastPow (level * thresholdInverse, exponent), gainAtZero);
        return fastmath::choose (level > threshold, 1.0f, below);
    }

    /** Multiplies n samples by the gains of their levels (levels and samples may not overlap). Where every
        level is above the threshold every gain is 1 and the samples are left as they are; where every level
        is 0 (or NaN) every gain is the gain at zero and no power is taken. Eight samples at a time on
        processors with AVX2, as GainLaw::apply. */
    void apply (float* samples, const float* levels, size_t n) const noexcept;
};

/** The block length a dynamics processor follows its levels over before it applies their gains (on the stack). */
inline constexpr size_t gainLawPiece = 64;
} // namespace orvane::dynamics
