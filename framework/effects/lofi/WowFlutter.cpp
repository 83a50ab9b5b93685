#include "framework/effects/lofi/WowFlutter.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

// The cosines and the noise's logarithms and sines run per sample: on processors with AVX2 a second copy
// of those loops, chosen once at load time, runs eight samples at a time instead of four. The copy has
// no FMA, so it does the same operations in the same order: its output is bit-identical.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ORVANE_WOW_LOOP_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ORVANE_WOW_LOOP_CLONES
#endif

namespace orvane
{
namespace
{
constexpr float twoPi = 6.2831855f;

/** Brings a phase into 0..2 pi (a non-finite phase restarts at 0). */
float wrapped (float phase) noexcept
{
    if (! std::isfinite (phase))
        return 0.0f;
    if (phase >= twoPi || phase < 0.0f)
    {
        phase = std::fmod (phase, twoPi);
        if (phase < 0.0f)
            phase += twoPi;
    }
    return phase;
}

/** A per-block increment that overflowed would poison every later phase. */
float finiteOrZero (float value) noexcept { return std::isfinite (value) ? value : 0.0f; }

/** a where the mask's bits are set, b where they are clear: a choice without a branch, so that loops
    over it vectorise. */
inline float chooseByMask (std::uint32_t mask, float a, float b) noexcept
{
    return std::bit_cast<float> ((std::bit_cast<std::uint32_t> (a) & mask) | (std::bit_cast<std::uint32_t> (b) & ~mask));
}

inline float choose (bool condition, float a, float b) noexcept
{
    return chooseByMask (0u - static_cast<std::uint32_t> (condition), a, b);
}

/** cos x (quadrantShift 0) or sin x (quadrantShift 3) for |x| up to 8192, without a library call: x is
    reduced by the nearest multiple n of pi/2 (pi/2 in three parts, as Cody and Waite), and the cosine or
    sine of the remainder comes from the Cephes single-precision polynomials, chosen and signed by n mod 4.
    Within an ulp of the library's results. */
inline float cosineCore (float x, std::uint32_t quadrantShift) noexcept
{
    constexpr float roundingShift = 12582912.0f; // 1.5 * 2^23: adding it rounds to a whole number
    const auto shifted = x * 0.636619772f + roundingShift;
    const auto n = shifted - roundingShift;
    const auto quadrant = std::bit_cast<std::uint32_t> (shifted) + quadrantShift; // n mod 4 in the low bits
    auto r = x - n * 1.5703125f;
    r = r - n * 4.837512969970703125e-4f;
    r = r - n * 7.54978995489188216e-8f;
    const auto r2 = r * r;
    const auto c = ((2.443315711809948e-5f * r2 - 1.388731625493765e-3f) * r2 + 4.166664568298827e-2f) * r2 * r2
                   - 0.5f * r2 + 1.0f;
    const auto sine = ((-1.9515295891e-4f * r2 + 8.3321608736e-3f) * r2 - 1.6666654611e-1f) * r2 * r + r;
    const auto v = chooseByMask (0u - (quadrant & 1u), sine, c);
    return std::bit_cast<float> (std::bit_cast<std::uint32_t> (v) ^ (((quadrant + 1u) & 2u) << 30));
}

inline float cosine (float x) noexcept { return cosineCore (x, 0); }
inline float sine (float x) noexcept { return cosineCore (x, 3); }

/** ln x for a positive normal x, without a library call (the Cephes single-precision logarithm: the
    mantissa in sqrt(1/2) .. sqrt(2) and a polynomial); within an ulp of the library's result. */
inline float logarithm (float x) noexcept
{
    const auto bits = std::bit_cast<std::uint32_t> (x);
    auto e = static_cast<float> (static_cast<std::int32_t> (bits >> 23) - 126);
    auto m = std::bit_cast<float> ((bits & 0x007fffffu) | 0x3f000000u); // 0.5 .. 1
    const auto low = m < 0.707106781f;
    e = e - choose (low, 1.0f, 0.0f);
    m = choose (low, m + m, m) - 1.0f;
    const auto z = m * m;
    auto y = 7.0376836292e-2f;
    y = y * m - 1.1514610310e-1f;
    y = y * m + 1.1676998740e-1f;
    y = y * m - 1.2420140846e-1f;
    y = y * m + 1.4249322787e-1f;
    y = y * m - 1.6668057665e-1f;
    y = y * m + 2.0000714765e-1f;
    y = y * m - 2.4999993993e-1f;
    y = y * m + 3.3333331174e-1f;
    y = y * m * z;
    y = y + e * -2.12194440e-4f;
    y = y - 0.5f * z;
    return (m + y) + e * 0.693359375f;
}

/** Replaces each of n values by its cosine; the library's where any value lies outside cosine's range. */
ORVANE_WOW_LOOP_CLONES void cosines (float* values, int n) noexcept
{
    int outside = 0;
    for (int i = 0; i < n; ++i)
        outside |= std::abs (values[i]) <= 8192.0f ? 0 : 1; // NaN is outside
    if (outside != 0)
    {
        for (int i = 0; i < n; ++i)
            values[i] = std::cos (values[i]);
        return;
    }
    for (int i = 0; i < n; ++i)
        values[i] = cosine (values[i]);
}

/** The next n values of a smoother (a constant run once it has arrived). */
template <typename Smoother>
void fillFromSmoother (Smoother& smoother, float* values, int n) noexcept
{
    if (! smoother.isSmoothing())
    {
        std::fill (values, values + n, smoother.getTargetValue());
        return;
    }
    for (int i = 0; i < n; ++i)
        values[i] = smoother.getNextValue();
}

template <typename Smoothers>
void prepareDepthSmoothers (Smoothers& smoothers, double sampleRate, int numChannels)
{
    smoothers.resize (static_cast<size_t> (numChannels));
    for (auto& smoother : smoothers)
    {
        smoother.reset (static_cast<int> (std::floor (0.05 * sampleRate)));
        smoother.setCurrentAndTargetValue (0.001f);
    }
}

template <typename Smoothers>
void setDepthTargets (Smoothers& smoothers, float depth) noexcept
{
    const auto target = std::isfinite (depth) ? juce::jmax (depth, 0.001f) : 0.001f;
    for (auto& smoother : smoothers)
        if (! juce::approximatelyEqual (smoother.getTargetValue(), target))
            smoother.setTargetValue (target);
}
} // namespace

namespace
{
/** Writes base + k step for k = 1 .. n to out and returns the last (n at least 1). */
ORVANE_WOW_LOOP_CLONES float addSteps (float base, float step, float* out, int n) noexcept
{
    for (int j = 0; j < n; ++j)
        out[j] = base + static_cast<float> (j + 1) * step;
    return out[n - 1];
}
} // namespace

float accumulatePhases (float phase, float increment, float* phases, int numSteps) noexcept
{
    // Between two powers of two, 2^e <= p < 2^(e+1), the floats are the multiples of u = 2^(e-23), so each
    // addition p + increment rounds to p + s, with s the multiple of u nearest the increment, the same s
    // for every p in that range (unless the increment lies exactly halfway between two multiples, where
    // the rounding goes to even and alternates). Within such a range the phases are base + k s, all
    // exact: a run of them has no dependence from step to step. The steps that cross a power of two, or
    // that start where base + s is not within the range, run as single additions.
    int k = 0;
    while (k < numSteps)
    {
        const auto next = phase + increment;
        if (increment >= 0.0f && increment <= phase && phase >= 1.0e-20f && phase < 1.0e30f) // NaN fails
        {
            const auto step = next - phase; // exact: next is within phase .. 2 phase
            const auto bottom = std::bit_cast<float> (std::bit_cast<std::uint32_t> (phase) & 0x7f800000u); // 2^e
            const auto spacing = bottom * std::numeric_limits<float>::epsilon(); // u
            const auto rounding = static_cast<double> (phase) + static_cast<double> (increment) - static_cast<double> (next);
            if (std::abs (rounding) != 0.5 * static_cast<double> (spacing))
            {
                // The most steps k with base + k s below 2^(e+1), as whole numbers of u.
                const auto room = static_cast<std::int32_t> ((bottom + bottom - phase) / spacing); // exact
                const auto units = static_cast<std::int32_t> (step / spacing);
                const auto steps = units == 0 ? numSteps - k : juce::jmin (numSteps - k, (room - 1) / units);
                if (steps > 0)
                {
                    phase = addSteps (phase, step, phases + k, steps);
                    k += steps;
                    continue;
                }
            }
        }
        phase = next;
        phases[k++] = phase;
    }
    return phase;
}

void BiquadSection::process (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = static_cast<double> (samples[i]);
        const auto y = b0 * x + s1;
        s1 = b1 * x + s2 - a1 * y;
        s2 = b2 * x - a2 * y;
        samples[i] = static_cast<float> (y);
    }
}

void ButterworthHighPass::setHighPass (float newSampleRate, float cutoffHz) noexcept
{
    for (auto& section : sections)
        section.s1 = section.s2 = 0.0;
    sampleRate = newSampleRate;

    const auto x = static_cast<double> (cutoffHz) * juce::MathConstants<double>::pi / static_cast<double> (sampleRate);
    const auto c = 1.0 / std::tan (x);
    const auto d = c * c;
    constexpr double qualities[] = { 1.3065629648763766, 0.5411961001461970 };

    for (size_t n = 0; n < sections.size(); ++n)
    {
        auto& section = sections[n];
        const auto q = qualities[n];
        const auto g = c / q + d + 1.0;
        section.b0 = d / g;
        section.b1 = -2.0 * d / g;
        section.b2 = d / g;
        section.a1 = 2.0 * (1.0 - d) / g;
        section.a2 = (d - c / q + 1.0) / g;
    }
}

void ButterworthHighPass::process (float* samples, int numSamples) noexcept
{
    // Both sections in one pass (the second runs a sample behind the first in the pipeline), with the
    // arithmetic of BiquadSection::process.
    auto& first = sections[0];
    auto& second = sections[1];
    auto s1 = first.s1, s2 = first.s2, t1 = second.s1, t2 = second.s2;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = static_cast<double> (samples[i]);
        const auto y = first.b0 * x + s1;
        s1 = first.b1 * x + s2 - first.a1 * y;
        s2 = first.b2 * x - first.a2 * y;

        const auto z = second.b0 * y + t1;
        t1 = second.b1 * y + t2 - second.a1 * z;
        t2 = second.b2 * y - second.a2 * z;
        samples[i] = static_cast<float> (z);
    }
    first.s1 = s1;
    first.s2 = s2;
    second.s1 = t1;
    second.s2 = t2;
}

#if defined(__SSE2__)
namespace
{
/** ButterworthHighPass::processPair's four sections in double-precision lanes, a sample at a time: the
    first sections of a and b side by side in one vector, their second sections a sample behind in
    another, fed by the first sections' previous outputs. Each lane does process's arithmetic in its
    order, so the output is the same bit for bit. begin, then step for k = 1 .. numSamples - 1, then finish. */
class HighPassPairLanes
{
public:
    HighPassPairLanes (ButterworthHighPass& one, ButterworthHighPass& other) noexcept
        : p (one.sections[0]), q (one.sections[1]), u (other.sections[0]), v (other.sections[1]),
          b0 (firsts (&BiquadSection::b0)), b1 (firsts (&BiquadSection::b1)), b2 (firsts (&BiquadSection::b2)),
          a1 (firsts (&BiquadSection::a1)), a2 (firsts (&BiquadSection::a2)), d0 (seconds (&BiquadSection::b0)),
          d1 (seconds (&BiquadSection::b1)), d2 (seconds (&BiquadSection::b2)), c1 (seconds (&BiquadSection::a1)),
          c2 (seconds (&BiquadSection::a2))
    {
    }

    /** Sample 0 through the first sections alone. */
    void begin (float a0, float bFirst) noexcept
    {
        const auto firstA = scalarStep (p, a0), firstB = scalarStep (u, bFirst);
        s1 = firsts (&BiquadSection::s1);
        s2 = firsts (&BiquadSection::s2);
        t1 = seconds (&BiquadSection::s1);
        t2 = seconds (&BiquadSection::s2);
        previous = _mm_setr_pd (firstA, firstB); // the first sections' last outputs
    }

    /** Sample k into the first sections, sample k - 1 out of the second. */
    void step (float* a, float* b, int k) noexcept
    {
        const auto x = _mm_setr_pd (a[k], b[k]);
        const auto y = _mm_add_pd (_mm_mul_pd (b0, x), s1);
        s1 = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (b1, x), s2), _mm_mul_pd (a1, y));
        s2 = _mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y));

        const auto z = _mm_add_pd (_mm_mul_pd (d0, previous), t1);
        t1 = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (d1, previous), t2), _mm_mul_pd (c1, z));
        t2 = _mm_sub_pd (_mm_mul_pd (d2, previous), _mm_mul_pd (c2, z));
        alignas (16) float out[4];
        _mm_store_ps (out, _mm_cvtpd_ps (z));
        a[k - 1] = out[0];
        b[k - 1] = out[1];
        previous = y;
    }

    /** Stores the states and runs the last sample through the second sections alone. */
    void finish (float* a, float* b, int numSamples) noexcept
    {
        alignas (16) double lanes[2];
        const auto save = [&lanes] (__m128d pair, double& first, double& second) {
            _mm_store_pd (lanes, pair);
            first = lanes[0];
            second = lanes[1];
        };
        save (s1, p.s1, u.s1);
        save (s2, p.s2, u.s2);
        save (t1, q.s1, v.s1);
        save (t2, q.s2, v.s2);
        _mm_store_pd (lanes, previous);
        a[numSamples - 1] = static_cast<float> (scalarStep (q, lanes[0]));
        b[numSamples - 1] = static_cast<float> (scalarStep (v, lanes[1]));
    }

private:
    BiquadSection &p, &q, &u, &v;
    __m128d b0, b1, b2, a1, a2; // the first sections'
    __m128d d0, d1, d2, c1, c2; // the second sections'
    __m128d s1 {}, s2 {}, t1 {}, t2 {}, previous {};

    __m128d firsts (double BiquadSection::*member) const noexcept { return _mm_setr_pd (p.*member, u.*member); }
    __m128d seconds (double BiquadSection::*member) const noexcept { return _mm_setr_pd (q.*member, v.*member); }

    static double scalarStep (BiquadSection& section, double x) noexcept
    {
        const auto y = section.b0 * x + section.s1;
        section.s1 = section.b1 * x + section.s2 - section.a1 * y;
        section.s2 = section.b2 * x - section.a2 * y;
        return y;
    }
};
} // namespace
#endif

void ButterworthHighPass::processPair (ButterworthHighPass& one, ButterworthHighPass& other, float* a, float* b,
                                       int numSamples) noexcept
{
    auto& p = one.sections[0];
    auto& q = one.sections[1];
    auto& u = other.sections[0];
    auto& v = other.sections[1];

#if defined(__SSE2__)
    if (numSamples >= 2)
    {
        HighPassPairLanes lanes (one, other);
        lanes.begin (a[0], b[0]);
        for (int k = 1; k < numSamples; ++k)
            lanes.step (a, b, k);
        lanes.finish (a, b, numSamples);
        return;
    }
#endif

    // The arithmetic of process for each filter, the two recursions interleaved so that they overlap.
    auto ps1 = p.s1, ps2 = p.s2, qs1 = q.s1, qs2 = q.s2;
    auto us1 = u.s1, us2 = u.s2, vs1 = v.s1, vs2 = v.s2;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = static_cast<double> (a[i]);
        const auto y = p.b0 * x + ps1;
        ps1 = p.b1 * x + ps2 - p.a1 * y;
        ps2 = p.b2 * x - p.a2 * y;
        const auto z = q.b0 * y + qs1;
        qs1 = q.b1 * y + qs2 - q.a1 * z;
        qs2 = q.b2 * y - q.a2 * z;
        a[i] = static_cast<float> (z);

        const auto w = static_cast<double> (b[i]);
        const auto f = u.b0 * w + us1;
        us1 = u.b1 * w + us2 - u.a1 * f;
        us2 = u.b2 * w - u.a2 * f;
        const auto g = v.b0 * f + vs1;
        vs1 = v.b1 * f + vs2 - v.a1 * g;
        vs2 = v.b2 * f - v.a2 * g;
        b[i] = static_cast<float> (g);
    }
    p.s1 = ps1;
    p.s2 = ps2;
    q.s1 = qs1;
    q.s2 = qs2;
    u.s1 = us1;
    u.s2 = us2;
    v.s1 = vs1;
    v.s2 = vs2;
}

namespace
{
/** juce::Random's generator: seed = (seed * 0x5deece66d + 11) mod 2^48. */
constexpr std::uint64_t lcgMultiplier = 0x5deece66dULL, lcgIncrement = 11, lcgMask = 0xffffffffffffULL;

constexpr std::uint64_t lcgStep (std::uint64_t seed) noexcept { return (seed * lcgMultiplier + lcgIncrement) & lcgMask; }

/** Four steps as one: seed * m^4 + c (m^3 + m^2 + m + 1), mod 2^48 (the arithmetic wraps mod 2^64). */
constexpr std::uint64_t lcgMultiplier4 = lcgMultiplier * lcgMultiplier * lcgMultiplier * lcgMultiplier;
constexpr std::uint64_t lcgIncrement4 =
    lcgIncrement * (lcgMultiplier * lcgMultiplier * lcgMultiplier + lcgMultiplier * lcgMultiplier + lcgMultiplier + 1);
static_assert (lcgStep (lcgStep (lcgStep (lcgStep (12345)))) == ((12345 * lcgMultiplier4 + lcgIncrement4) & lcgMask));

/** juce::Random::nextFloat's value for a generator state (its nextInt is the state's upper 32 bits). */
inline float uniformOf (std::uint64_t seed) noexcept
{
    const auto result = static_cast<float> (static_cast<std::uint32_t> (seed >> 16))
                        / (static_cast<float> (std::numeric_limits<std::uint32_t>::max()) + 1.0f);
    return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
}
} // namespace

void UniformSequence::setSeed (juce::int64 newSeed) noexcept { seed = static_cast<std::uint64_t> (newSeed); }

namespace
{
/** Eight steps as one: two jumps of four. */
constexpr std::uint64_t lcgMultiplier8 = lcgMultiplier4 * lcgMultiplier4;
constexpr std::uint64_t lcgIncrement8 = lcgIncrement4 * lcgMultiplier4 + lcgIncrement4;
static_assert (lcgStep (lcgStep (lcgStep (lcgStep (lcgStep (lcgStep (lcgStep (lcgStep (987654321))))))))
               == ((987654321 * lcgMultiplier8 + lcgIncrement8) & lcgMask));

/** Fills states[8 ..] from states[0 .. 7]: each state eight steps after the one eight before it (eight
    interleaved streams, the lanes of the loop). */
ORVANE_WOW_LOOP_CLONES void stepStreams (std::uint64_t* states, int n) noexcept
{
    for (int j = 8; j < n; ++j)
        states[j] = (states[j - 8] * lcgMultiplier8 + lcgIncrement8) & lcgMask;
}

ORVANE_WOW_LOOP_CLONES void uniformsOf (const std::uint64_t* __restrict states, float* __restrict values, int n) noexcept
{
    for (int j = 0; j < n; ++j)
        values[j] = uniformOf (states[j]);
}
} // namespace

void UniformSequence::next (float* values, int numValues) noexcept
{
    // In runs of up to 128: the first eight states stepped one by one, the rest eight streams at a time,
    // then all of their values in a loop of their own.
    constexpr int longest = 128;
    std::uint64_t states[longest];
    for (int start = 0; start < numValues; start += longest)
    {
        const auto n = juce::jmin (longest, numValues - start);
        auto state = seed;
        for (int j = 0; j < juce::jmin (n, 8); ++j)
            states[j] = state = lcgStep (state);
        stepStreams (states, n);
        seed = states[n - 1];
        uniformsOf (states, values + start, n);
    }
}

NoiseGenerator::NoiseGenerator() { uniforms.setSeed (juce::Random().getSeed()); }

namespace
{
/** Adds sqrt (-2 ln (1 - h)) sin (2 pi m) / sqrt 2 * gain to each of n samples, from the uniform pairs
    (h, m) interleaved in uniforms (each value used as at most 0.9999999): the logarithms, square roots and
    sines of the run in loops of their own. */
ORVANE_WOW_LOOP_CLONES void addGaussians (const float* uniforms, float* samples, int n, float gain) noexcept
{
    constexpr int longest = 64;
    float radius[longest], angle[longest];
    n = juce::jmin (n, longest);
    for (int i = 0; i < n; ++i)
    {
        radius[i] = uniforms[2 * i];
        angle[i] = uniforms[2 * i + 1];
    }
    for (int i = 0; i < n; ++i)
    {
        const auto h = choose (0.9999999f < radius[i], 0.9999999f, radius[i]);
        radius[i] = -2.0f * logarithm (1.0f - h);
    }
    int j = 0;
#if defined(__SSE2__)
    for (; j + 4 <= n; j += 4) // std::sqrt keeps errno, so its loop would stay scalar
        _mm_storeu_ps (radius + j, _mm_sqrt_ps (_mm_loadu_ps (radius + j)));
#endif
    for (; j < n; ++j)
        radius[j] = std::sqrt (radius[j]);
    for (int i = 0; i < n; ++i)
    {
        const auto m = choose (0.9999999f < angle[i], 0.9999999f, angle[i]);
        samples[i] += radius[i] * sine (twoPi * m) / 1.4142135f * gain;
    }
}
} // namespace

void NoiseGenerator::addTo (float* samples, int numSamples) noexcept
{
    // In runs: the two uniform values of each sample in the generator's order, then their Gaussians.
    constexpr int runLength = static_cast<int> (std::tuple_size_v<decltype (uniformRun)> / 2);
    static_assert (runLength == 64);
    for (int start = 0; start < numSamples; start += runLength)
    {
        const auto n = juce::jmin (runLength, numSamples - start);
        uniforms.next (uniformRun.data(), 2 * n);
        addGaussians (uniformRun.data(), samples + start, n, gain);
    }
}

namespace
{
std::array<double, 5> lowPassCoefficients (const BiquadSection& section) noexcept
{
    return { section.b0, section.b1, section.b2, section.a1, section.a2 };
}
} // namespace

void DriftGenerator::prepare (double sampleRate, int maximumBlockSize, int numChannels)
{
    // Designed in double precision: in single precision the poles round outside the unit circle at 192 kHz.
    const auto raw = juce::dsp::IIR::ArrayCoefficients<double>::makeLowPass (sampleRate, 10.0); // b0 b1 b2 a0 a1 a2
    lowPass.b0 = raw[0] / raw[3];
    lowPass.b1 = raw[1] / raw[3];
    lowPass.b2 = raw[2] / raw[3];
    lowPass.a1 = raw[4] / raw[3];
    lowPass.a2 = raw[5] / raw[3];
    filterStates.assign (static_cast<size_t> (numChannels), {});

    noiseBuffer.setSize (1, maximumBlockSize);
    invSqrtSampleRate = 1.0f / std::sqrt (static_cast<float> (sampleRate));
    invSampleRate = 1.0f / static_cast<float> (sampleRate);
    states.resize (static_cast<size_t> (numChannels), 0.0f);
    lastValues.assign (static_cast<size_t> (numChannels), 0.0f);
    if (! states.empty())
        states[0] = 1.0f;
}

void DriftGenerator::update (int numSamples, float wVar) noexcept
{
    numSamples = juce::jmin (numSamples, noiseBuffer.getNumSamples());
    noiseBuffer.clear (0, numSamples);
    noise.addTo (noiseBuffer.getWritePointer (0), numSamples);

    const auto v = std::pow (juce::jmax (0.0f, wVar), 1.25f);
    sigma = v;
    mu = v;
    theta = 20.0f * v + 1.0f;

    // The walk's steps, noise * invSqrtSampleRate * sigma, in place of the noise: a loop of their own, off
    // the walk's chain.
    auto* steps = noiseBuffer.getWritePointer (0);
    for (int k = 0; k < numSamples; ++k)
        steps[k] = steps[k] * invSqrtSampleRate * sigma;
}

void DriftGenerator::render (int channel, float* drift, int numSamples) noexcept
{
    const auto c = static_cast<size_t> (channel);
    const auto* steps = noiseBuffer.getReadPointer (0);
    const auto [b0, b1, b2, a1, a2] = lowPassCoefficients (lowPass);
    auto state = states[c];
    auto [z1, z2] = filterStates[c];

    for (int k = 0; k < numSamples; ++k)
    {
        auto s = state + steps[k];
        s = s + (mu - s) * theta * invSampleRate;
        state = s;

        // The second-order step of juce::dsp::IIR::Filter::processSample, in double precision.
        const auto x = static_cast<double> (s);
        const auto y = (b0 * x) + z1;
        z1 = (b1 * x) - (a1 * y) + z2;
        z2 = (b2 * x) - (a2 * y);
        drift[k] = static_cast<float> (y);
    }

    states[c] = state;
    filterStates[c] = { z1, z2 };
    if (numSamples > 0)
        lastValues[c] = drift[numSamples - 1];
}

#if defined(__SSE2__)
/** DriftGenerator::renderChannels's walks and low-passes for two channels (c and c + 1) as two lanes of a
    vector, a sample at a time, each in render's scalar order (bit-identical): step for the block's samples
    in order, then save. */
class DriftPairLanes
{
public:
    DriftPairLanes (DriftGenerator& generatorToUse, int firstChannel) noexcept
        : generator (generatorToUse), c (static_cast<size_t> (firstChannel)),
          steps (generator.noiseBuffer.getReadPointer (0)), mean (_mm_set1_ps (generator.mu)), rate (_mm_set1_ps (generator.theta)),
          perSample (_mm_set1_ps (generator.invSampleRate)), c0 (_mm_set1_pd (generator.lowPass.b0)),
          c1 (_mm_set1_pd (generator.lowPass.b1)), c2 (_mm_set1_pd (generator.lowPass.b2)),
          d1 (_mm_set1_pd (generator.lowPass.a1)), d2 (_mm_set1_pd (generator.lowPass.a2)),
          walk (_mm_setr_ps (generator.states[c], generator.states[c + 1], 0.0f, 0.0f)),
          zz1 (_mm_setr_pd (generator.filterStates[c][0], generator.filterStates[c + 1][0])),
          zz2 (_mm_setr_pd (generator.filterStates[c][1], generator.filterStates[c + 1][1]))
    {
    }

    /** Sample k of both channels' drifts into left[k] and right[k]. */
    void step (int k, float* left, float* right) noexcept
    {
        auto v = _mm_add_ps (walk, _mm_set1_ps (steps[k]));
        v = _mm_add_ps (v, _mm_mul_ps (_mm_mul_ps (_mm_sub_ps (mean, v), rate), perSample));
        walk = v;

        const auto x = _mm_cvtps_pd (v); // lanes 0 and 1
        const auto y = _mm_add_pd (_mm_mul_pd (c0, x), zz1);
        zz1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (c1, x), _mm_mul_pd (d1, y)), zz2);
        zz2 = _mm_sub_pd (_mm_mul_pd (c2, x), _mm_mul_pd (d2, y));
        const auto out = _mm_cvtpd_ps (y);
        _mm_store_ss (left + k, out);
        _mm_store_ss (right + k, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
        last = out;
        stepped = true;
    }

    /** Gives the generator the walks' and filters' states (and the last values, once a sample has run). */
    void save() noexcept
    {
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, walk);
        generator.states[c] = lanes[0], generator.states[c + 1] = lanes[1];
        alignas (16) double pair[2];
        _mm_store_pd (pair, zz1);
        generator.filterStates[c][0] = pair[0], generator.filterStates[c + 1][0] = pair[1];
        _mm_store_pd (pair, zz2);
        generator.filterStates[c][1] = pair[0], generator.filterStates[c + 1][1] = pair[1];
        if (stepped)
        {
            _mm_store_ps (lanes, last);
            generator.lastValues[c] = lanes[0], generator.lastValues[c + 1] = lanes[1];
        }
    }

private:
    DriftGenerator& generator;
    size_t c;
    const float* steps;
    __m128 mean, rate, perSample;
    __m128d c0, c1, c2, d1, d2;
    __m128 walk;
    __m128d zz1, zz2;
    __m128 last {};
    bool stepped = false;
};
#endif

void DriftGenerator::renderChannels (float* const* drift, int numChannels, int numSamples) noexcept
{
    int channel = 0;
    for (; channel + 1 < numChannels; channel += 2)
    {
        // render's arithmetic for two channels, their recursions side by side.
        auto* left = drift[channel];
        auto* right = drift[channel + 1];
#if defined(__SSE2__)
        DriftPairLanes lanes (*this, channel);
        for (int k = 0; k < numSamples; ++k)
            lanes.step (k, left, right);
        lanes.save();
#else
        const auto c = static_cast<size_t> (channel);
        const auto* steps = noiseBuffer.getReadPointer (0);
        const auto [b0, b1, b2, a1, a2] = lowPassCoefficients (lowPass);
        auto state = states[c], otherState = states[c + 1];
        auto [z1, z2] = filterStates[c];
        auto [w1, w2] = filterStates[c + 1];
        for (int k = 0; k < numSamples; ++k)
        {
            const auto step = steps[k];
            auto s = state + step;
            s = s + (mu - s) * theta * invSampleRate;
            state = s;
            auto t = otherState + step;
            t = t + (mu - t) * theta * invSampleRate;
            otherState = t;

            const auto ds = static_cast<double> (s), dt = static_cast<double> (t);
            const auto y = (b0 * ds) + z1;
            z1 = (b1 * ds) - (a1 * y) + z2;
            z2 = (b2 * ds) - (a2 * y);
            left[k] = static_cast<float> (y);
            const auto x = (b0 * dt) + w1;
            w1 = (b1 * dt) - (a1 * x) + w2;
            w2 = (b2 * dt) - (a2 * x);
            right[k] = static_cast<float> (x);
        }

        states[c] = state;
        states[c + 1] = otherState;
        filterStates[c] = { z1, z2 };
        filterStates[c + 1] = { w1, w2 };
        if (numSamples > 0)
        {
            lastValues[c] = left[numSamples - 1];
            lastValues[c + 1] = right[numSamples - 1];
        }
#endif
    }
    if (channel < numChannels)
        render (channel, drift[channel], numSamples);
}

void DriftGenerator::recoverNonFinite() noexcept
{
    for (size_t channel = 0; channel < states.size(); ++channel)
    {
        if (! std::isfinite (states[channel]) || ! std::isfinite (lastValues[channel]))
        {
            states[channel] = std::isfinite (mu) ? mu : 0.0f;
            filterStates[channel] = {};
            lastValues[channel] = 0.0f;
        }
    }
}

void WowModulator::prepare (double rate, int maximumBlockSize, int numChannels)
{
    sampleRate = static_cast<float> (rate);
    prepareDepthSmoothers (depthSmoothers, rate, numChannels);
    phases.resize (static_cast<size_t> (numChannels), 0.0f);
    depthScale = 1000000.0f / sampleRate;
    drift.prepare (rate, maximumBlockSize, numChannels);
    phaseRun.assign (static_cast<size_t> (maximumBlockSize), 0.0f);
    driftRun.assign (static_cast<size_t> (maximumBlockSize), 0.0f);
    depthRun.assign (static_cast<size_t> (maximumBlockSize), 0.0f);
    driftRuns.assign (static_cast<size_t> (numChannels), std::vector<float> (static_cast<size_t> (maximumBlockSize), 0.0f));
    driftPointers.clear();
    for (auto& run : driftRuns)
        driftPointers.push_back (run.data());
    channelsInStep = numChannels;
}

void WowModulator::setSeed (juce::int64 seed) noexcept
{
    random.setSeed (seed);
    drift.setSeed (seed + 1);
}

void WowModulator::update (int numSamples, float wDepth, float wRate, float wVar, float wDrift) noexcept
{
    setDepthTargets (depthSmoothers, wDepth * wDepth * wDepth);

    const auto rate = std::pow (4.5f, wRate) - 1.0f;
    const auto r = std::pow (juce::jmin (random.nextFloat(), 0.9999999f), 1.25f);
    phaseIncrement = finiteOrZero ((r * wDrift + 1.0f) * rate * twoPi / sampleRate);

    drift.update (numSamples, wVar);
}

void WowModulator::renderCosinesAndDepths (int channel, int numSamples) noexcept
{
    auto& phase = phases[static_cast<size_t> (channel)];
    auto* cosinesOfPhase = phaseRun.data();
    phase = accumulatePhases (phase, phaseIncrement, cosinesOfPhase, numSamples);
    cosines (cosinesOfPhase, numSamples);
    fillFromSmoother (depthSmoothers[static_cast<size_t> (channel)], depthRun.data(), numSamples);
}

void WowModulator::combine (const float* drifts, float* wowMs, float* depthMs, int start, int numSamples) const noexcept
{
    const auto* cosinesOfPhase = phaseRun.data() + start;
    const auto* depths = depthRun.data() + start;
    for (int k = 0; k < numSamples; ++k)
    {
        const auto d = depths[k];
        wowMs[k] = (cosinesOfPhase[k] + drifts[k]) * d * depthScale;
        depthMs[k] = d * depthScale;
    }
}

void WowModulator::render (int channel, float* wowMs, float* depthMs, int numSamples) noexcept
{
    renderCosinesAndDepths (channel, numSamples);
    drift.render (channel, driftRun.data(), numSamples);
    combine (driftRun.data(), wowMs, depthMs, 0, numSamples);
}

void WowModulator::renderChannels (float* const* wowMs, float* const* depthMs, int numChannels, int numSamples) noexcept
{
    numChannels = juce::jmin (numChannels, static_cast<int> (phases.size()));
    channelsInStep = juce::jmin (channelsInStep, numChannels); // a channel left out of a block falls behind
    drift.renderChannels (driftPointers.data(), numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto c = static_cast<size_t> (channel);
        if (channel > 0 && channel < channelsInStep)
        {
            // In step with channel 0, whose cosines and depths are still in the runs: the same phase and
            // smoother follow.
            phases[c] = phases[0];
            depthSmoothers[c] = depthSmoothers[0];
        }
        else
        {
            renderCosinesAndDepths (channel, numSamples);
            wrapPhase (channel);
        }
        combine (driftRuns[c].data(), wowMs[channel], depthMs[channel], 0, numSamples);
    }
}

void WowModulator::renderSharedRuns (int numChannels, int numSamples) noexcept
{
    numChannels = juce::jmin (numChannels, static_cast<int> (phases.size()));
    channelsInStep = juce::jmin (channelsInStep, numChannels);
    if (numChannels == 0)
        return;
    renderCosinesAndDepths (0, numSamples);
    wrapPhase (0);
    for (size_t c = 1; c < static_cast<size_t> (numChannels); ++c)
    {
        phases[c] = phases[0];
        depthSmoothers[c] = depthSmoothers[0];
    }
}

void WowModulator::combineRun (int channel, float* wowMs, float* depthMs, int start, int numSamples) const noexcept
{
    combine (driftRuns[static_cast<size_t> (channel)].data() + start, wowMs + start, depthMs + start, start, numSamples);
}

void WowModulator::wrapPhase (int channel) noexcept
{
    auto& phase = phases[static_cast<size_t> (channel)];
    phase = wrapped (phase);
}

void FlutterModulator::prepare (double rate, int maximumBlockSize, int numChannels)
{
    sampleRate = static_cast<float> (rate);
    prepareDepthSmoothers (depthSmoothers, rate, numChannels);
    for (auto* phases : { &phases1, &phases2, &phases3 })
        phases->resize (static_cast<size_t> (numChannels), 0.0f);
    amp1 = -230000.0f / sampleRate;
    amp2 = -80000.0f / sampleRate;
    amp3 = -99000.0f / sampleRate;
    offset = 350000.0f / sampleRate;
    for (auto* run : { &run1, &run2, &run3 })
        run->assign (static_cast<size_t> (maximumBlockSize), 0.0f);
    channelsInStep = numChannels;
}

void FlutterModulator::update (float fDepth, float fRate) noexcept
{
    setDepthTargets (depthSmoothers, std::sqrt (juce::jmax (0.0f, fDepth * fDepth * fDepth * 81.0f / 625.0f)));

    const auto rate = 0.1f * std::pow (1000.0f, fRate);
    increment1 = finiteOrZero (rate * twoPi / sampleRate);
    increment2 = 2.0f * increment1;
    increment3 = 3.0f * increment1;
}

void FlutterModulator::render (int channel, float* flutterMs, int numSamples) noexcept
{
    const auto c = static_cast<size_t> (channel);
    auto *first = run1.data(), *second = run2.data(), *third = run3.data();
    phases1[c] = accumulatePhases (phases1[c], increment1, first, numSamples);
    phases2[c] = accumulatePhases (phases2[c], increment2, second, numSamples);
    phases3[c] = accumulatePhases (phases3[c], increment3, third, numSamples);
    for (int k = 0; k < numSamples; ++k)
    {
        second[k] += 10.2101765f;
        third[k] -= 0.31415927f;
    }

    cosines (first, numSamples);
    cosines (second, numSamples);
    cosines (third, numSamples);

    fillFromSmoother (depthSmoothers[c], flutterMs, numSamples); // the depths, multiplied in below
    for (int k = 0; k < numSamples; ++k)
        flutterMs[k] = (second[k] * amp2 + first[k] * amp1 + third[k] * amp3) * flutterMs[k];
}

void FlutterModulator::renderChannels (float* const* flutterMs, int numChannels, int numSamples) noexcept
{
    numChannels = juce::jmin (numChannels, static_cast<int> (phases1.size()));
    channelsInStep = juce::jmin (channelsInStep, numChannels);
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto c = static_cast<size_t> (channel);
        if (channel > 0 && channel < channelsInStep)
        {
            phases1[c] = phases1[0];
            phases2[c] = phases2[0];
            phases3[c] = phases3[0];
            depthSmoothers[c] = depthSmoothers[0];
            std::copy (flutterMs[0], flutterMs[0] + numSamples, flutterMs[channel]);
        }
        else
        {
            render (channel, flutterMs[channel], numSamples);
            wrapPhases (channel);
        }
    }
}

void FlutterModulator::wrapPhases (int channel) noexcept
{
    const auto c = static_cast<size_t> (channel);
    for (auto* phases : { &phases1, &phases2, &phases3 })
        (*phases)[c] = wrapped ((*phases)[c]);
}

int TapeWowFlutter::lineSamplesFor (float largestFDepth, float largestWDepth, float largestWVar) noexcept
{
    const auto flutterDepth = std::sqrt (juce::jmax (0.0f, largestFDepth * largestFDepth * largestFDepth * 81.0f / 625.0f));
    const auto wowDepth = juce::jmax (0.001f, largestWDepth * largestWDepth * largestWDepth);
    const auto driftMean = juce::jmax (1.0f, std::pow (juce::jmax (0.0f, largestWVar), 1.25f));
    // Base delay, flutter swing, and the wow's 1 + cos + drift (drift: its mean plus generous headroom
    // for the noise; the line clamps anything beyond).
    const auto longest = 350.0 + 409.0 * flutterDepth + 1000.0 * wowDepth * (3.0 + driftMean) + 8.0;
    if (! std::isfinite (longest))
        return longestLineSamples;
    return static_cast<int> (juce::jlimit (static_cast<double> (shortestLineSamples),
                                           static_cast<double> (longestLineSamples), std::ceil (longest)));
}

TapeWowFlutter::TapeWowFlutter() { mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear); }

void TapeWowFlutter::prepare (const juce::dsp::ProcessSpec& spec, int newLineSamples)
{
    sampleRate = static_cast<float> (spec.sampleRate);
    const auto maximumBlock = static_cast<int> (spec.maximumBlockSize);
    const auto numChannels = static_cast<int> (spec.numChannels);

    wow.prepare (spec.sampleRate, maximumBlock, numChannels);
    flutter.prepare (spec.sampleRate, maximumBlock, numChannels);

    lineSamples = juce::jlimit (1, longestLineSamples, newLineSamples);
    delayLine.prepare (numChannels, lineSamples, maximumBlock);

    highPass.resize (spec.numChannels);
    for (auto& filter : highPass)
        filter.setHighPass (sampleRate, 15.0f);

    runLength = spec.maximumBlockSize;
    for (auto* run : { &wowRun, &depthRun, &flutterRun })
        run->assign (runLength * spec.numChannels, 0.0f);
    for (auto [pointers, run] : { std::pair { &wowPointers, &wowRun }, std::pair { &depthPointers, &depthRun },
                                  std::pair { &flutterPointers, &flutterRun } })
    {
        pointers->clear();
        for (size_t channel = 0; channel < spec.numChannels; ++channel)
            pointers->push_back (run->data() + channel * runLength);
    }
    mixer.prepare (spec);
}

void TapeWowFlutter::reset()
{
    delayLine.reset();
    mixer.reset();
    for (auto& filter : highPass)
        for (auto& section : filter.sections)
            section.s1 = section.s2 = 0.0f;
}

void TapeWowFlutter::setParameters (float newFRate, float newFDepth, float newWRate, float newWDepth, float newWVar,
                                    float newWDrift) noexcept
{
    fRate = newFRate;
    fDepth = newFDepth;
    wRate = newWRate;
    wDepth = newWDepth;
    wVar = newWVar;
    wDrift = newWDrift;
}

void TapeWowFlutter::setMix (float newMix) noexcept { mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, newMix)); }

void TapeWowFlutter::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // A block longer than prepared runs in prepared lengths (the modulators' runs are sized for those).
    const auto chunk = runLength;
    for (size_t start = 0; chunk > 0 && start < block.getNumSamples(); start += chunk)
        processChunk (block.getSubBlock (start, juce::jmin (chunk, block.getNumSamples() - start)));
}

void TapeWowFlutter::processChunk (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = static_cast<int> (juce::jmin (block.getNumChannels(), highPass.size()));
    const auto numSamples = static_cast<int> (block.getNumSamples());
    if (numChannels == 0 || numSamples == 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto channels = block.getSubsetChannelBlock (0, static_cast<size_t> (numChannels));
    mixer.pushDrySamples (channels);

    wow.update (numSamples, wDepth, wRate, wVar, wDrift);
    flutter.update (fDepth, fRate);

#if defined(__SSE2__)
    if (numChannels == 2 && numSamples >= 2 && wow.rendersInStep (2))
    {
        flutter.renderChannels (flutterPointers.data(), numChannels, numSamples);
        processInStepPair (channels, numSamples);
    }
    else
#endif
    {
        // Every channel's modulation for the whole block, then each channel's delays and its delay line.
        wow.renderChannels (wowPointers.data(), depthPointers.data(), numChannels, numSamples);
        flutter.renderChannels (flutterPointers.data(), numChannels, numSamples);
        for (int channel = 0; channel < numChannels; ++channel)
            readDelayed (channel, channels.getChannelPointer (static_cast<size_t> (channel)), 0, numSamples);

        int channel = 0;
        for (; channel + 1 < numChannels; channel += 2)
            ButterworthHighPass::processPair (highPass[static_cast<size_t> (channel)], highPass[static_cast<size_t> (channel + 1)],
                                              channels.getChannelPointer (static_cast<size_t> (channel)),
                                              channels.getChannelPointer (static_cast<size_t> (channel + 1)), numSamples);
        if (channel < numChannels)
            highPass[static_cast<size_t> (channel)].process (channels.getChannelPointer (static_cast<size_t> (channel)), numSamples);
    }

    mixer.mixWetSamples (channels);

    // A non-finite input would otherwise stay in the high-pass states for ever.
    wow.recoverNonFinite();
    for (auto& filter : highPass)
        for (auto& section : filter.sections)
            if (! std::isfinite (section.s1) || ! std::isfinite (section.s2))
            {
                section.s1 = section.s2 = 0.0f;
                delayLine.reset();
            }
}
void TapeWowFlutter::readDelayed (int channel, float* samples, int start, int numSamples) noexcept
{
    const auto offsetMs = flutter.getOffsetMs();
    const auto longest = static_cast<float> (lineSamples);
    const auto msToSamples = sampleRate / 1000.0f;
    const auto c = static_cast<size_t> (channel);
    const auto* wowMs = wowPointers[c] + start;
    const auto* depthMs = depthPointers[c] + start;
    const auto* flutterMs = flutterPointers[c] + start;
    auto* delays = wowPointers[c] + start; // the delays in samples, in place of the wow terms
    for (int k = 0; k < numSamples; ++k)
    {
        const auto delayMs = wowMs[k] + flutterMs[k] + offsetMs + depthMs[k];
        const auto delaySamples = delayMs * msToSamples;
        delays[k] = choose (delaySamples > 0.0f, choose (longest < delaySamples, longest, delaySamples), 0.0f); // NaN gives 0
    }
    lastDelaySamples = delays[numSamples - 1];

    delayLine.pushAndRead (channel, samples + start, delays, numSamples);
}

#if defined(__SSE2__)
ORVANE_WOW_LOOP_CLONES void TapeWowFlutter::processInStepPair (const juce::dsp::AudioBlock<float>& channels, int numSamples) noexcept
{
    // The drift walk and the high-pass are both recursions a sample at a time, and neither waits on the
    // other within a run: the run's delays need its drifts, and its high-pass needs its delayed samples.
    // So the walks of run j + 1 step in the same loop as the high-pass of run j, and the processor overlaps
    // the two chains. Each keeps its own arithmetic and order, so the output is the same bit for bit.
    constexpr int run = 128;
    auto* a = channels.getChannelPointer (0);
    auto* b = channels.getChannelPointer (1);
    auto* left = wow.getDriftRun (0);
    auto* right = wow.getDriftRun (1);

    wow.renderSharedRuns (2, numSamples);
    DriftPairLanes walks (wow.getDrift(), 0);
    HighPassPairLanes filters (highPass[0], highPass[1]);

    for (int j = 0; j < juce::jmin (run, numSamples); ++j)
        walks.step (j, left, right);

    for (int start = 0; start < numSamples;)
    {
        const auto end = juce::jmin (numSamples, start + run);
        for (int channel = 0; channel < 2; ++channel)
        {
            wow.combineRun (channel, wowPointers[static_cast<size_t> (channel)], depthPointers[static_cast<size_t> (channel)],
                            start, end - start);
            readDelayed (channel, channels.getChannelPointer (static_cast<size_t> (channel)), start, end - start);
        }

        auto k = start;
        if (k == 0)
        {
            filters.begin (a[0], b[0]);
            k = 1;
        }
        auto j = end;
        const auto nextEnd = juce::jmin (numSamples, end + run);
        for (const auto both = k + juce::jmin (end - k, nextEnd - j); k < both; ++k, ++j)
        {
            filters.step (a, b, k);
            walks.step (j, left, right);
        }
        for (; k < end; ++k)
            filters.step (a, b, k);
        for (; j < nextEnd; ++j)
            walks.step (j, left, right);
        start = end;
    }
    filters.finish (a, b, numSamples);
    walks.save();
}
#endif
} // namespace orvane
