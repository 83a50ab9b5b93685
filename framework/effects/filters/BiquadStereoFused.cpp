#include "framework/effects/filters/BiquadStereo.h"

#include <cstddef>

#if defined(__x86_64__) && defined(__FMA__)
#include <immintrin.h>
#endif

// Built for processors with AVX2 and FMA (see framework/CMakeLists.txt); called only where
// fusedCascadeAvailable() (in the plain build) says the processor has them. Nothing here is an
// inline function another file could share: every function is this file's own.
namespace orvane::filters::stereo
{
#if defined(__x86_64__) && defined(__FMA__)
namespace
{
/** numSections (a compile-time count, so that every state stays in a register) sections over
    interleaved left/right pairs in place, every section for one sample before the next sample. */
template <size_t numSections>
[[gnu::noinline]] void runGroup (StereoSection* sections, double* pairs, int numSamples) noexcept
{
    __m128d s1[numSections], s2[numSections];
    for (size_t k = 0; k < numSections; ++k)
    {
        s1[k] = _mm_load_pd (sections[k].s1);
        s2[k] = _mm_load_pd (sections[k].s2);
    }

    for (int i = 0; i < numSamples; ++i)
    {
        auto x = _mm_load_pd (pairs + 2 * i);
        for (size_t k = 0; k < numSections; ++k)
        {
            const auto& p = sections[k];
            const auto y = _mm_fmadd_pd (_mm_load_pd (p.b0), x, s1[k]);
            s1[k] = _mm_fnmadd_pd (_mm_load_pd (p.a1), y, _mm_fmadd_pd (_mm_load_pd (p.b1), x, s2[k]));
            s2[k] = _mm_fnmadd_pd (_mm_load_pd (p.a2), y, _mm_mul_pd (_mm_load_pd (p.b2), x));
            x = y;
        }
        _mm_store_pd (pairs + 2 * i, x);
    }

    for (size_t k = 0; k < numSections; ++k)
    {
        _mm_store_pd (sections[k].s1, s1[k]);
        _mm_store_pd (sections[k].s2, s2[k]);
    }
}

void runGroup (StereoSection* sections, int numSections, double* pairs, int numSamples) noexcept
{
    switch (numSections)
    {
    case 1:
        runGroup<1> (sections, pairs, numSamples);
        break;
    case 2:
        runGroup<2> (sections, pairs, numSamples);
        break;
    case 3:
        runGroup<3> (sections, pairs, numSamples);
        break;
    case 4:
        runGroup<4> (sections, pairs, numSamples);
        break;
    case 5:
        runGroup<5> (sections, pairs, numSamples);
        break;
    case 6:
        runGroup<6> (sections, pairs, numSamples);
        break;
    default:
        break;
    }
}
} // namespace

void processStereoCascadeFused (StereoSection* sections, int numStages, float* left, float* right,
                                int numSamples) noexcept
{
    // As the plain form: groups of about equal length, each run over a piece of the block held in
    // double precision. Two operations of recursion per section leave room for six sections a group.
    constexpr int largestGroup = 6, pieceLength = 128;
    const auto numGroups = (numStages + largestGroup - 1) / largestGroup;
    alignas (32) double pairs[2 * pieceLength];

    for (int start = 0; start < numSamples; start += pieceLength)
    {
        const auto n = numSamples - start < pieceLength ? numSamples - start : pieceLength;
        for (int i = 0; i < n; ++i)
        {
            pairs[2 * i] = left[start + i];
            pairs[2 * i + 1] = right[start + i];
        }

        for (int g = 0, first = 0; g < numGroups; ++g)
        {
            const auto last = (numStages * (g + 1)) / numGroups;
            runGroup (sections + first, last - first, pairs, n);
            first = last;
        }

        for (int i = 0; i < n; ++i)
        {
            left[start + i] = (float)pairs[2 * i];
            right[start + i] = (float)pairs[2 * i + 1];
        }
    }
}
#else
void processStereoCascadeFused (StereoSection*, int, float*, float*, int) noexcept {}
#endif
} // namespace orvane::filters::stereo
