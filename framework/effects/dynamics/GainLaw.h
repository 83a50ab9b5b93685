#pragma once

#include "framework/effects/FastMath.h"

#include <cstddef>

namespace orvane::dynamics
{
/** The downward gain law of the compressors: 1 below the threshold, else (level / threshold)^exponent
    (exponent = 1 / ratio - 1), the power as fastmath::fastPow (within about 1e-6 relative of std::pow).
    Kept apart from the level follower so that its loop has no state and vectorises. */
struct GainLaw
{
    float threshold = 1.0f, thresholdInverse = 1.0f, exponent = 0.0f;

    float operator() (float level) const noexcept
    {
        return fastmath::choose (level < threshold, 1.0f, fastmath::fastPow (level * thresholdInverse, exponent));
    }

    /** Multiplies n samples by the gains of their levels (levels and samples may not overlap). Where no
        level reaches the threshold every gain is 1 and the samples are left as they are. */
    void apply (float* samples, const float* levels, size_t n) const noexcept
    {
        unsigned reaching = 0;
        for (size_t i = 0; i < n; ++i)
            reaching |= static_cast<unsigned> (! (levels[i] < threshold));
        if (reaching == 0)
            return;

        for (size_t i = 0; i < n; ++i)
            samples[i] *= (*this) (levels[i]);
    }
};

/** The gate law of JUCE's noise gate: 1 above the threshold, else (level / threshold)^exponent (exponent =
    ratio - 1 >= 0), the power as fastmath::fastPow. A level of 0 gives 0 (1 when the exponent is 0), as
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
        level is above the threshold every gain is 1 and the samples are left as they are. */
    void apply (float* samples, const float* levels, size_t n) const noexcept
    {
        unsigned reaching = 0;
        for (size_t i = 0; i < n; ++i)
            reaching |= static_cast<unsigned> (! (levels[i] > threshold));
        if (reaching == 0)
            return;

        const auto gainAtZero = exponent > 0.0f ? 0.0f : 1.0f;
        for (size_t i = 0; i < n; ++i)
            samples[i] *= (*this) (levels[i], gainAtZero);
    }
};

/** The block length a compressor follows its levels over before it applies their gains (on the stack). */
inline constexpr size_t gainLawPiece = 64;
} // namespace orvane::dynamics
