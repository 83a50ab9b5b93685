#include "framework/effects/dynamics/GainLaw.h"

// The gain loops run per sample of every compressor and gate: on processors with AVX2 a second copy of
// each, chosen once at load time, runs eight samples at a time instead of four. The copy has no FMA, so it
// does the same operations in the same order: its output is bit-identical.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ORVANE_GAIN_LOOP_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ORVANE_GAIN_LOOP_CLONES
#endif

namespace orvane::dynamics
{
namespace
{
ORVANE_GAIN_LOOP_CLONES void applyGainLaw (const GainLaw law, float* __restrict samples, const float* __restrict levels, size_t n) noexcept
{
    unsigned reaching = 0;
    for (size_t i = 0; i < n; ++i)
        reaching |= static_cast<unsigned> (! (levels[i] < law.threshold));
    if (reaching == 0)
        return;

    for (size_t i = 0; i < n; ++i)
        samples[i] *= law (levels[i]);
}

ORVANE_GAIN_LOOP_CLONES void applyGateLaw (const GateLaw law, float* __restrict samples, const float* __restrict levels, size_t n) noexcept
{
    unsigned reaching = 0, sounding = 0;
    for (size_t i = 0; i < n; ++i)
    {
        reaching |= static_cast<unsigned> (! (levels[i] > law.threshold));
        sounding |= static_cast<unsigned> (levels[i] > 0.0f);
    }
    if (reaching == 0)
        return;

    const auto gainAtZero = law.exponent > 0.0f ? 0.0f : 1.0f;
    if (sounding == 0)
    {
        // A silent key: every gain is the gain at zero (so silence costs no power).
        if (gainAtZero != 1.0f)
            for (size_t i = 0; i < n; ++i)
                samples[i] *= gainAtZero;
        return;
    }

    for (size_t i = 0; i < n; ++i)
        samples[i] *= law (levels[i], gainAtZero);
}
} // namespace

void GainLaw::apply (float* samples, const float* levels, size_t n) const noexcept
{
    applyGainLaw (*this, samples, levels, n);
}

void GateLaw::apply (float* samples, const float* levels, size_t n) const noexcept
{
    applyGateLaw (*this, samples, levels, n);
}
} // namespace orvane::dynamics
