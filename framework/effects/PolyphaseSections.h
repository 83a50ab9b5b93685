#pragma once

#include <cstddef>
#include <utility>

#if defined(__SSE__)
 #include <immintrin.h>
#endif

// The allpass sections of Oversampler's polyphase IIR stages, two channels at once. Included by
// Oversampler.cpp (plain x86-64) and by PolyphaseSectionsFused.cpp (built for processors with
// FMA, chosen at run time); the templates live in an unnamed namespace so that each file keeps
// its own copy, compiled for its own instruction set.
namespace orvane::polyphase
{
/** Four float lanes: channel A's direct and delayed allpass path, then channel B's. */
typedef float Lanes __attribute__ ((vector_size (16)));
typedef int LaneMask __attribute__ ((vector_size (16)));

/** The most sections a path of one stage may have on all four lanes (JUCE's designs for the
    widths and attenuations in use have 2 to 4 per path). */
constexpr int maximumSections = 12;

/** in: two host-rate channels A and B (the same for a lone channel); out: the two channels at
    twice the length. coefficients: the sections' a then b = 1 - a^2; state: one per section. */
using UpPair = void (*) (const float* inA, const float* inB, float* outA, float* outB, std::size_t n,
                         const Lanes* coefficients, Lanes* state) noexcept;
/** in: two channels of 2n samples; out: n samples each; delayA / delayB: the delayed path's last
    output per channel. */
using DownPair = void (*) (const float* inA, const float* inB, float* outA, float* outB, std::size_t n,
                           const Lanes* coefficients, Lanes* state, float& delayA, float& delayB) noexcept;

/** The functions for `common` sections on all lanes plus, when extra, a last direct-path
    section; null for more than maximumSections. The fused form runs on processors with FMA. */
std::pair<UpPair, DownPair> choosePairFunctions (int common, bool extra) noexcept;
std::pair<UpPair, DownPair> chooseFusedPairFunctions (int common, bool extra) noexcept;

namespace
{
/** One first-order allpass section on all four lanes, y = a x + s with the state s updated to
    x - a y, written as s = b x - a s (b = 1 - a^2): the same filter with a recursion one
    operation shorter, which the fused form turns into a single multiply-add. */
inline Lanes allpass (Lanes x, Lanes a, Lanes b, Lanes& s) noexcept
{
#if defined(__FMA__)
    // The recursion through s is then one multiply-add: b x is ready before s is.
    const auto y = static_cast<Lanes> (_mm_fmadd_ps (a, x, s));
    s = static_cast<Lanes> (_mm_fnmadd_ps (a, s, b * x));
#else
    const Lanes y = a * x + s;
    s = b * x - a * s;
#endif
    return y;
}

/** The lanes from two pairs of floats, and back. */
inline Lanes loadHalves (const float* low, const float* high) noexcept
{
#if defined(__SSE__)
    const auto pair = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (low));
    return static_cast<Lanes> (_mm_loadh_pi (pair, reinterpret_cast<const __m64*> (high)));
#else
    return Lanes{low[0], low[1], high[0], high[1]};
#endif
}

inline void storeHalves (Lanes x, float* low, float* high) noexcept
{
#if defined(__SSE__)
    _mm_storel_pi (reinterpret_cast<__m64*> (low), x);
    _mm_storeh_pi (reinterpret_cast<__m64*> (high), x);
#else
    low[0] = x[0];
    low[1] = x[1];
    high[0] = x[2];
    high[1] = x[3];
#endif
}

/** `Common` sections on all four lanes, then (Extra) the direct path's last one on the direct
    lanes only. */
template <int Common, bool Extra>
struct PolyphasePair
{
    static constexpr std::size_t sections = Common + (Extra ? 1 : 0);

    static Lanes run (Lanes x, const Lanes* a, const Lanes* b, Lanes* s) noexcept
    {
        for (std::size_t j = 0; j < static_cast<std::size_t> (Common); ++j)
            x = allpass (x, a[j], b[j], s[j]);
        if constexpr (Extra)
        {
            const LaneMask direct{-1, 0, -1, 0};
            const Lanes y = allpass (x, a[Common], b[Common], s[Common]);
            x = direct ? y : x;
        }
        return x;
    }

    static void up (const float* inA, const float* inB, float* outA, float* outB, std::size_t n,
                    const Lanes* coefficients, Lanes* state) noexcept
    {
        Lanes a[sections + 1], b[sections + 1], s[sections + 1];
        for (std::size_t j = 0; j < sections; ++j)
        {
            a[j] = coefficients[j];
            b[j] = coefficients[sections + j];
            s[j] = state[j];
        }

        for (std::size_t i = 0; i < n; ++i)
        {
            const Lanes x{inA[i], inA[i], inB[i], inB[i]};
            const auto y = run (x, a, b, s);
            // Each channel's pair of outputs is one half of the lanes.
            storeHalves (y, outA + 2 * i, outB + 2 * i);
        }

        for (std::size_t j = 0; j < sections; ++j)
            state[j] = s[j];
    }

    static void down (const float* inA, const float* inB, float* outA, float* outB, std::size_t n,
                      const Lanes* coefficients, Lanes* state, float& delayA, float& delayB) noexcept
    {
        Lanes a[sections + 1], b[sections + 1], s[sections + 1];
        for (std::size_t j = 0; j < sections; ++j)
        {
            a[j] = coefficients[j];
            b[j] = coefficients[sections + j];
            s[j] = state[j];
        }

        auto dA = delayA, dB = delayB;
        for (std::size_t i = 0; i < n; ++i)
        {
            const auto x = loadHalves (inA + 2 * i, inB + 2 * i);
            const auto y = run (x, a, b, s);
            const auto outputA = (dA + y[0]) * 0.5f;
            const auto outputB = (dB + y[2]) * 0.5f;
            dA = y[1];
            dB = y[3];
            outA[i] = outputA;
            outB[i] = outputB;
        }
        delayA = dA;
        delayB = dB;

        for (std::size_t j = 0; j < sections; ++j)
            state[j] = s[j];
    }
};

template <int Common, bool Extra>
constexpr std::pair<UpPair, DownPair> pairFunctions() noexcept
{
    return {&PolyphasePair<Common, Extra>::up, &PolyphasePair<Common, Extra>::down};
}

/** The instantiation for common sections (0 to maximumSections) and extra. */
template <int Common = 0>
std::pair<UpPair, DownPair> instantiatedPairFunctions (int common, bool extra) noexcept
{
    if constexpr (Common > maximumSections)
        return {nullptr, nullptr};
    else if (common == Common)
        return extra ? pairFunctions<Common, true>() : pairFunctions<Common, false>();
    else
        return instantiatedPairFunctions<Common + 1> (common, extra);
}
} // namespace
} // namespace orvane::polyphase
