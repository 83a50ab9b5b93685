#include "framework/effects/dynamics/BrumoLimiterChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::dynamics
{
void SlidingMinimum::setLength (size_t n)
{
    if (n == length && !inStack.empty())
        return;

    length = n;
    inStack.assign (n + 1, 1.0);
    outStack.assign (n + 1, 1.0);
    inSize = n;
    outSize = 0;
    inStackMinimum = 1.0;
}

void SlidingMinimum::reset() noexcept
{
    std::fill (inStack.begin(), inStack.end(), 1.0);
    inSize = length;
    outSize = 0;
    inStackMinimum = 1.0;
}

namespace
{
/** The count of newest values (up to limit) that hold the property, carried on from a count before a
    run of n values: as counting one by one, but scanning back from the end of the run. */
template <typename Property>
size_t countTrailing (const double* values, size_t n, size_t before, size_t limit, Property&& holds) noexcept
{
    size_t trailing = 0;
    while (trailing < n && holds (values[n - 1 - trailing]))
        ++trailing;
    return std::min (trailing == n ? before + n : trailing, limit);
}

/** A value of each lane: one channel's double, or a pair of them in the two lanes of a vector (SSE2 on x86-64). */
typedef double DoublePair __attribute__ ((vector_size (16)));

template <size_t Count> struct LaneValue;
template <> struct LaneValue<1>
{
    using Value = double;
};
template <> struct LaneValue<2>
{
    using Value = DoublePair;
};

inline void setLane (double& value, size_t, double x) noexcept { value = x; }
inline void setLane (DoublePair& value, size_t lane, double x) noexcept { value[lane] = x; }
inline double laneOf (double value, size_t) noexcept { return value; }
inline double laneOf (DoublePair value, size_t lane) noexcept { return value[lane]; }

/** std::min (a, b), lane by lane. */
inline double smallerOf (double a, double b) noexcept { return b < a ? b : a; }
inline DoublePair smallerOf (DoublePair a, DoublePair b) noexcept
{
 #if defined(__SSE2__)
    return __builtin_ia32_minpd (b, a); // b < a ? b : a in one instruction (the select below takes four)
 #else
    return b < a ? b : a;
 #endif
}

// The gain targets and the sliding sums run per sample of every limiting channel: on processors with AVX2 a
// second copy of each, chosen once at load time, takes four targets at a time and holds each channel's four
// sums in one register. The copies have no FMA, so they do the same operations in the same order: their
// output is bit-identical.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ORVANE_LIMITER_LOOP_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ORVANE_LIMITER_LOOP_CLONES
#endif

/** The gain targets of n samples, limit / |x| kept within 0..1: at or below the limit the ratio is at least 1
    (or, for a zero or NaN sample, infinite or NaN), so the smaller of it and 1 is 1 there (no reduction). No
    branches: while limiting about every other sample crosses the limit, and a branch would be mispredicted
    half the time. Four samples at a time in vectors (the division dominates). */
template <typename Sample>
[[gnu::always_inline]] inline void gainTargetsOf (const Sample* in, double* targets, size_t n, double limit) noexcept
{
    typedef double Four __attribute__ ((vector_size (32)));
    typedef long long FourBits __attribute__ ((vector_size (32)));
    const Four limits{limit, limit, limit, limit}, one{1.0, 1.0, 1.0, 1.0}, zero{};
    const auto magnitudeBits = FourBits{} + 0x7fffffffffffffffLL;
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const Four x{(double)in[i], (double)in[i + 1], (double)in[i + 2], (double)in[i + 3]};
        const auto ratio = limits / (Four)((FourBits)x & magnitudeBits);
        const auto target = ratio < one ? ratio : one; // a NaN ratio gives 1
        const auto bounded = zero < target ? target : zero;
        for (size_t k = 0; k < 4; ++k)
            targets[i + k] = bounded[k];
    }
    for (; i < n; ++i)
    {
        const auto ratio = limit / std::abs ((double)in[i]);
        const auto target = ratio < 1.0 ? ratio : 1.0;
        targets[i] = 0.0 < target ? target : 0.0;
    }
}

ORVANE_LIMITER_LOOP_CLONES void gainTargets (const float* in, double* targets, size_t n, double limit) noexcept
{
    gainTargetsOf (in, targets, n, limit);
}

ORVANE_LIMITER_LOOP_CLONES void gainTargets (const double* in, double* targets, size_t n, double limit) noexcept
{
    gainTargetsOf (in, targets, n, limit);
}

/** The four release stages of Count channels (one per lane of each value), in locals of the caller. */
template <size_t Count> struct ReleaseLanes
{
    using Value = typename LaneValue<Count>::Value;
    Value stage[4]{}, coefficient[4]{}, keep[4]{};

    /** Stage k's step on its input g (a falling gain passes at once); returns its output. */
    [[gnu::always_inline]] Value stepStage (size_t k, Value g) noexcept
    {
        stage[k] = keep[k] * stage[k] + coefficient[k] * g;
        return smallerOf (g, stage[k]);
    }
};

/** The smoothing's sliding sums A_k <- z_k A_k + r - z_k^N r_dropped (k = 0..3, the window's frequencies) of
    one channel, the four k in the four lanes of a vector, and the smoothed reduction
    ((t_0 Re A_0 + t_1 Re A_1) + t_2 Re A_2) + t_3 Re A_3, times the normalisation: the arithmetic of four
    separate sums. Lane 0 has z = z^N = 1 and an imaginary part of 0, so its steps come out as
    A_0 + (r - r_dropped) exactly. */
struct SlidingSums
{
    typedef double Lanes __attribute__ ((vector_size (32)));

    struct Constants
    {
        Lanes rotationRe{}, rotationIm{}, wrapRe{}, wrapIm{}, terms{};
        double normalisation = 1.0;
    };

    Lanes re{}, im{};

    /** One channel: each reduction in, the gain 1 - smoothed reduction out (reductions, dropped and gains of n
        samples, n at most longestRun). */
    static void slide (const Constants& constants, SlidingSums& sums, const double* reductions, const double* dropped,
                       double* gains, size_t n) noexcept;
    /** Two channels of one look-ahead, their steps side by side (each exactly as slide gives it). */
    static void slidePair (const Constants& constants, SlidingSums& a, SlidingSums& b, const double* reductionsA,
                           const double* reductionsB, const double* droppedA, const double* droppedB, double* gainsA,
                           double* gainsB, size_t n) noexcept;

    static constexpr size_t longestRun = 128;
};

/** The loops of SlidingSums for Count channels. */
template <size_t Count>
[[gnu::always_inline]] inline void slideSums (const SlidingSums::Constants& c, const std::array<SlidingSums*, Count>& sums,
                                              const std::array<const double*, Count>& reductions,
                                              const std::array<const double*, Count>& dropped,
                                              const std::array<double*, Count>& gains, size_t n) noexcept
{
    using Lanes = SlidingSums::Lanes;
    n = std::min (n, SlidingSums::longestRun);
    Lanes re[Count], im[Count];
    for (size_t ch = 0; ch < Count; ++ch)
    {
        re[ch] = sums[ch]->re;
        im[ch] = sums[ch]->im;
    }

    const auto normalisation = c.normalisation;
    for (size_t i = 0; i < n; ++i)
    {
        Lanes weighted[Count];
        for (size_t ch = 0; ch < Count; ++ch)
        {
            const auto out = dropped[ch][i];
            const auto inRe = reductions[ch][i] - c.wrapRe * out;
            const auto inIm = c.wrapIm * out;
            const auto nextRe = (c.rotationRe * re[ch] - c.rotationIm * im[ch]) + inRe;
            im[ch] = (c.rotationRe * im[ch] + c.rotationIm * re[ch]) - inIm;
            re[ch] = nextRe;
            weighted[ch] = c.terms * nextRe;
        }
        if constexpr (Count == 2)
        {
            // ((w_0 + w_1) + w_2) + w_3 of both channels at once, from [A0, B0, A2, B2] and [A1, B1, A3, B3].
            const auto even = __builtin_shufflevector (weighted[0], weighted[1], 0, 4, 2, 6);
            const auto odd = __builtin_shufflevector (weighted[0], weighted[1], 1, 5, 3, 7);
            const auto total = ((__builtin_shufflevector (even, even, 0, 1) + __builtin_shufflevector (odd, odd, 0, 1)) +
                                __builtin_shufflevector (even, even, 2, 3)) +
                               __builtin_shufflevector (odd, odd, 2, 3);
            const auto gain = 1.0 - total * normalisation;
            gains[0][i] = gain[0];
            gains[1][i] = gain[1];
        }
        else
        {
            const auto& w = weighted[0];
            gains[0][i] = 1.0 - (((w[0] + w[1]) + w[2]) + w[3]) * normalisation;
        }
    }

    for (size_t ch = 0; ch < Count; ++ch)
    {
        sums[ch]->re = re[ch];
        sums[ch]->im = im[ch];
    }
}

ORVANE_LIMITER_LOOP_CLONES void SlidingSums::slide (const Constants& constants, SlidingSums& sums, const double* reductions,
                                                const double* dropped, double* gains, size_t n) noexcept
{
    slideSums<1> (constants, {&sums}, {reductions}, {dropped}, {gains}, n);
}

ORVANE_LIMITER_LOOP_CLONES void SlidingSums::slidePair (const Constants& constants, SlidingSums& a, SlidingSums& b,
                                                    const double* reductionsA, const double* reductionsB,
                                                    const double* droppedA, const double* droppedB, double* gainsA,
                                                    double* gainsB, size_t n) noexcept
{
    slideSums<2> (constants, {&a, &b}, {reductionsA, reductionsB}, {droppedA, droppedB}, {gainsA, gainsB}, n);
}

/** The largest value of the sample type not above a double, so that x > it exactly when (double) x > value. */
template <typename Sample> Sample largestNotAbove (double value) noexcept
{
    auto t = (Sample)value;
    if ((double)t > value)
        t = std::nextafter (t, -std::numeric_limits<Sample>::infinity());
    return t;
}
} // namespace

void SlidingMinimum::resetLike (const SlidingMinimum& other) noexcept
{
    inSize = std::min (other.inSize, length);
    outSize = length - inSize;
    std::fill (inStack.begin(), inStack.begin() + (std::ptrdiff_t)inSize, 1.0);
    std::fill (outStack.begin(), outStack.begin() + (std::ptrdiff_t)outSize, 1.0);
    inStackMinimum = 1.0;
}

void SlidingMinimum::pushPair (SlidingMinimum& a, SlidingMinimum& b, double* targetsA, double* targetsB, size_t n) noexcept
{
    // Run::push with a pair in each value; the stacks stay apart (one per queue), their sizes are shared.
    double* const inA = a.inStack.data();
    double* const inB = b.inStack.data();
    double* const outA = a.outStack.data();
    double* const outB = b.outStack.data();
    auto inSize = a.inSize, outSize = a.outSize;
    DoublePair inStackMinimum{a.inStackMinimum, b.inStackMinimum};
    const DoublePair one{1.0, 1.0};

    // The targets are never NaN (a NaN sample gives 1) and never -0, so the minimum is associative here:
    // two steps of a running minimum are taken as one minimum of the running value and the smaller of the
    // two new values, which halves the chain from one step to the next. The results are unchanged.
    for (size_t i = 0; i < n;)
    {
        if (outSize == 0)
        {
            // Run::push's transfer, on this push: the newest target joins the incoming stack, which moves over.
            inA[inSize] = targetsA[i];
            inB[inSize] = targetsB[i];
            ++inSize;
            auto running = one;
            for (; inSize >= 2; inSize -= 2)
            {
                const DoublePair newer{inA[inSize - 1], inB[inSize - 1]}, older{inA[inSize - 2], inB[inSize - 2]};
                const auto first = smallerOf (running, newer);
                running = smallerOf (running, smallerOf (newer, older));
                outA[outSize] = first[0];
                outB[outSize] = first[1];
                outA[outSize + 1] = running[0];
                outB[outSize + 1] = running[1];
                outSize += 2;
            }
            if (inSize == 1)
            {
                running = smallerOf (running, DoublePair{inA[0], inB[0]});
                outA[outSize] = running[0];
                outB[outSize] = running[1];
                ++outSize;
                inSize = 0;
            }
            inStackMinimum = one;

            --outSize;
            const auto minimum = smallerOf (inStackMinimum, DoublePair{outA[outSize], outB[outSize]});
            targetsA[i] = minimum[0];
            targetsB[i] = minimum[1];
            ++i;
            continue;
        }

        // Pushes that find the outgoing stack non-empty: no transfer among them.
        const auto end = i + std::min (n - i, outSize);
        for (; i + 2 <= end; i += 2)
        {
            const DoublePair first{targetsA[i], targetsB[i]}, second{targetsA[i + 1], targetsB[i + 1]};
            inA[inSize] = first[0];
            inB[inSize] = first[1];
            inA[inSize + 1] = second[0];
            inB[inSize + 1] = second[1];
            inSize += 2;
            const auto afterFirst = smallerOf (inStackMinimum, first);
            inStackMinimum = smallerOf (inStackMinimum, smallerOf (first, second));

            const auto minimumFirst = smallerOf (afterFirst, DoublePair{outA[outSize - 1], outB[outSize - 1]});
            const auto minimumSecond = smallerOf (inStackMinimum, DoublePair{outA[outSize - 2], outB[outSize - 2]});
            outSize -= 2;
            targetsA[i] = minimumFirst[0];
            targetsB[i] = minimumFirst[1];
            targetsA[i + 1] = minimumSecond[0];
            targetsB[i + 1] = minimumSecond[1];
        }
        if (i < end)
        {
            const DoublePair target{targetsA[i], targetsB[i]};
            inA[inSize] = target[0];
            inB[inSize] = target[1];
            ++inSize;
            inStackMinimum = smallerOf (inStackMinimum, target);
            --outSize;
            const auto minimum = smallerOf (inStackMinimum, DoublePair{outA[outSize], outB[outSize]});
            targetsA[i] = minimum[0];
            targetsB[i] = minimum[1];
            ++i;
        }
    }

    a.inSize = b.inSize = inSize;
    a.outSize = b.outSize = outSize;
    a.inStackMinimum = inStackMinimum[0];
    b.inStackMinimum = inStackMinimum[1];
}

//==============================================================================
template <typename Sample> BasicBrumoLimiterChannel<Sample>::BasicBrumoLimiterChannel()
{
    setLookaheadSamples (1);
}

template <typename Sample> void BasicBrumoLimiterChannel<Sample>::setLookahead (double milliseconds)
{
    const auto samples = sampleRate * milliseconds * 0.001;
    setLookaheadSamples (std::isfinite (samples) && samples > 0.0 ? (size_t)std::min (samples, 1.0e9) : 0);
}

template <typename Sample> void BasicBrumoLimiterChannel<Sample>::setLookaheadSamples (size_t n)
{
    const auto longest = (size_t)std::max (1.0, std::isfinite (sampleRate) ? sampleRate : 44100.0);
    n = std::clamp (n, (size_t)1, longest);

    if (n == length)
        return;

    // The delay line keeps its newest samples (the front of the queue); older room is silent.
    std::vector<Sample> newDelay (n, Sample (0));
    if (!delayLine.empty())
    {
        const auto kept = std::min (n, delayLine.size());
        for (size_t j = 0; j < kept; ++j)
        {
            const auto from = (delayIndex + delayLine.size() - 1 - j) % delayLine.size();
            newDelay[n - 1 - j] = delayLine[from];
        }
    }
    delayLine = std::move (newDelay);
    delayIndex = 0;

    targets.setLength (n);

    smoothingWindow.resize (n);
    const auto nd = (double)n;
    for (size_t j = 0; j < n; ++j)
    {
        const auto x = (double)j / nd;
        smoothingWindow[j] =
            (windowTerms[0] + windowTerms[1] * std::cos (windowAngle * x) +
             windowTerms[2] * std::cos (2.0 * windowAngle * x) + windowTerms[3] * std::cos (3.0 * windowAngle * x)) /
            (nd * windowTerms[0]);
    }

    reductionRing.assign (n, 0.0);
    ringIndex = n - 1;
    length = n;

    normalisation = 1.0 / (nd * windowTerms[0]);
    rebuildInterval = (int)std::max ((size_t)refreshInterval, 8 * n);
    tableRe.resize (3 * n);
    tableIm.resize (3 * n);
    for (size_t k = 0; k < 4; ++k)
    {
        const auto angle = (double)k * windowAngle / nd;
        rotationRe[k] = std::cos (angle);
        rotationIm[k] = std::sin (angle);
        wrapRe[k] = std::cos (angle * nd);
        wrapIm[k] = std::sin (angle * nd);
        if (k > 0)
            for (size_t j = 0; j < n; ++j)
            {
                tableRe[(k - 1) * n + j] = std::cos (angle * (double)j);
                tableIm[(k - 1) * n + j] = std::sin (angle * (double)j);
            }
    }
    rebuildSums();

    // Targets of 1 and an empty ring: at rest if the release stages are.
    idle = false;
    unityTargets = quietReductions = n;
    settleIfAtRest();
}

template <typename Sample> void BasicBrumoLimiterChannel<Sample>::setReleaseMilliseconds (double milliseconds) noexcept
{
    const auto samples = milliseconds * sampleRate * 0.001;
    const auto nr = std::isfinite (samples) && samples > 0.0 ? std::floor (std::min (samples, 1.0e12)) : 0.0;
    const auto coefficient = nr > 0.0 ? 1.0 - std::exp (-1.0 / nr) : 1.0;
    for (auto& stage : releaseStages)
        stage.coefficient = coefficient;
}

template <typename Sample> Sample BasicBrumoLimiterChannel<Sample>::process (Sample x) noexcept
{
    process (&x, 1);
    return x;
}

template <typename Sample> void BasicBrumoLimiterChannel<Sample>::process (Sample* samples, size_t numSamples) noexcept
{
    for (size_t start = 0; start < numSamples; start += maximumPieceLength)
    {
        auto* piece = samples + start;
        const auto n = std::min (maximumPieceLength, numSamples - start);
        if (passIdle (piece, n))
            continue;

        processActive<1> ({this}, {piece}, n);
        settleIfAtRest();
    }
}

template <typename Sample>
void BasicBrumoLimiterChannel<Sample>::processPair (BasicBrumoLimiterChannel& first, BasicBrumoLimiterChannel& second,
                                                    Sample* firstSamples, Sample* secondSamples,
                                                    size_t numSamples) noexcept
{
    if (&first == &second || first.length != second.length)
    {
        first.process (firstSamples, numSamples);
        second.process (secondSamples, numSamples);
        return;
    }

    // Piece by piece, as process does for each: the channels are independent, so only the order of work
    // differs.
    for (size_t start = 0; start < numSamples; start += maximumPieceLength)
    {
        auto* a = firstSamples + start;
        auto* b = secondSamples + start;
        const auto n = std::min (maximumPieceLength, numSamples - start);
        const auto firstActive = !first.passIdle (a, n);
        const auto secondActive = !second.passIdle (b, n);

        if (firstActive && secondActive)
            processActive<2> ({&first, &second}, {a, b}, n);
        else if (firstActive)
            processActive<1> ({&first}, {a}, n);
        else if (secondActive)
            processActive<1> ({&second}, {b}, n);

        if (firstActive)
            first.settleIfAtRest();
        if (secondActive)
            second.settleIfAtRest();
    }
}

template <typename Sample> bool BasicBrumoLimiterChannel<Sample>::passIdle (Sample* samples, size_t numSamples) noexcept
{
    if (!idle)
        return false;

    // processActive's test of each sample against the ceiling (a NaN sample asks for no reduction), in the samples'
    // own precision and in a form the compiler vectorises.
    const auto threshold = largestNotAbove<Sample> (ceiling);
    int anyAbove = 0;
    for (size_t i = 0; i < numSamples; ++i)
        anyAbove |= std::abs (samples[i]) > threshold ? 1 : 0;

    if (anyAbove != 0)
    {
        // The window held nothing but targets of 1; the queue starts again from that.
        idle = false;
        targets.reset();
        unityTargets = quietReductions = length;
        return false;
    }

    // At rest the smoothed reduction is exactly 0, so the output is the delayed sample itself.
    for (size_t i = 0; i < numSamples;)
    {
        const auto run = std::min (numSamples - i, length - delayIndex);
        auto* line = delayLine.data() + delayIndex;
        for (size_t j = 0; j < run; ++j)
        {
            const auto delayed = line[j];
            line[j] = samples[i + j];
            samples[i + j] = delayed;
        }
        i += run;
        delayIndex = delayIndex + run == length ? 0 : delayIndex + run;
    }
    return true;
}

template <typename Sample> void BasicBrumoLimiterChannel<Sample>::settleIfAtRest() noexcept
{
    if (unityTargets < length || quietReductions < length)
        return;
    for (const auto& stage : releaseStages)
        if (!(stage.state >= 1.0 - restLimit))
            return;

    for (auto& stage : releaseStages)
        stage.state = 1.0;
    std::fill (reductionRing.begin(), reductionRing.end(), 0.0);
    sumRe = {};
    sumIm = {};
    samplesSinceRebuild = 0;
    idle = true;
}

template <typename Sample>
template <size_t Lanes>
void BasicBrumoLimiterChannel<Sample>::processActive (const std::array<BasicBrumoLimiterChannel*, Lanes>& channels,
                                                      const std::array<Sample*, Lanes>& samples,
                                                      size_t numSamples) noexcept
{
    // Every value that lives across samples is a local here: the stores into the ring and the delay line
    // could otherwise alias the members, which would then be reloaded on every sample. With two lanes,
    // each value of the release stages and the smoothing is a pair (one channel per lane), computed with
    // the same operations in the same order as a single channel, so every lane's result is the one its
    // channel gives alone.
    using Value = typename LaneValue<Lanes>::Value;
    const auto n = channels[0]->length; // the same for every lane
    numSamples = std::min (numSamples, maximumPieceLength); // process hands over pieces of at most this

    // Per channel: the gain targets ceiling / |x|, limited to 0..1, then their sliding minimum. At or below
    // the ceiling the ratio is at least 1 (or, for a zero or NaN sample, infinite or NaN), so the smaller of
    // it and 1 is 1 there: no reduction. No branches, so the compiler vectorises the loop (while limiting,
    // about every other sample crosses the ceiling: a branch would be mispredicted half the time).
    double perChannel[Lanes][maximumPieceLength];
    for (size_t lane = 0; lane < Lanes; ++lane)
    {
        auto& channel = *channels[lane];
        const auto limit = channel.ceiling;
        const auto* in = samples[lane];
        auto* targets = perChannel[lane];
        gainTargets (in, targets, numSamples, limit);
    }

    // The sliding minima: two queues split alike run side by side. A queue holding nothing but targets of 1
    // (a channel that has just left its idle state) can take the other's split without changing a minimum.
    if constexpr (Lanes == 2)
    {
        auto& a = channels[0]->targets;
        auto& b = channels[1]->targets;
        if (!SlidingMinimum::alike (a, b))
        {
            if (channels[0]->unityTargets >= n)
                a.resetLike (b);
            else if (channels[1]->unityTargets >= n)
                b.resetLike (a);
        }
    }

    for (size_t lane = 0; lane < Lanes; ++lane)
        channels[lane]->unityTargets = countTrailing (perChannel[lane], numSamples, channels[lane]->unityTargets, n,
                                                      [] (double target) { return target == 1.0; });

    auto paired = false;
    if constexpr (Lanes == 2)
        if (SlidingMinimum::alike (channels[0]->targets, channels[1]->targets))
        {
            SlidingMinimum::pushPair (channels[0]->targets, channels[1]->targets, perChannel[0], perChannel[1],
                                      numSamples);
            paired = true;
        }

    for (size_t lane = 0; lane < Lanes && !paired; ++lane)
    {
        SlidingMinimum::Run minimum (channels[lane]->targets);
        auto* targets = perChannel[lane];
        for (size_t i = 0; i < numSamples; ++i)
            targets[i] = minimum.push (targets[i]);
    }

    // The release stages, on the minima; the reductions 1 - g replace them. Each stage's step is written
    // as s (1 - c) + c g, two products and a sum, so that a step waits on the one before it for one product
    // and one sum only.
    ReleaseLanes<Lanes> release;
    for (size_t k = 0; k < 4; ++k)
        for (size_t lane = 0; lane < Lanes; ++lane)
        {
            const auto c = channels[lane]->releaseStages[k].coefficient;
            setLane (release.stage[k], lane, channels[lane]->releaseStages[k].state);
            setLane (release.coefficient[k], lane, c);
            setLane (release.keep[k], lane, 1.0 - c);
        }

    // The stages run skewed: pass i takes stage k on sample i - k, so the four steps of a pass are independent
    // (each reads the stage before it from the pass before) and only a stage's own chain links the passes.
    // Every stage still takes its samples in order, with the same arithmetic: the results are unchanged.
    const auto minimumAt = [&perChannel] (size_t i)
    {
        Value g{};
        for (size_t lane = 0; lane < Lanes; ++lane)
            setLane (g, lane, perChannel[lane][i]);
        return g;
    };
    const auto storeReduction = [&perChannel] (size_t i, Value g)
    {
        const auto reduction = 1.0 - g;
        for (size_t lane = 0; lane < Lanes; ++lane)
            perChannel[lane][i] = laneOf (reduction, lane);
    };
    Value carried[3]{}; // the outputs of stages 0, 1 and 2 in the pass before
    const auto edgePass = [&] (size_t i)
    {
        // A pass at the start or the end of the piece, where some stages have no sample.
        if (i >= 3 && i - 3 < numSamples)
            storeReduction (i - 3, release.stepStage (3, carried[2]));
        for (size_t k = 2; k >= 1; --k)
            if (i >= k && i - k < numSamples)
                carried[k] = release.stepStage (k, carried[k - 1]);
        if (i < numSamples)
            carried[0] = release.stepStage (0, minimumAt (i));
    };
    const auto passes = numSamples + 3;
    size_t pass = 0;
    for (; pass < std::min ((size_t)3, numSamples); ++pass)
        edgePass (pass);
    for (; pass < numSamples; ++pass)
    {
        storeReduction (pass - 3, release.stepStage (3, carried[2]));
        carried[2] = release.stepStage (2, carried[1]);
        carried[1] = release.stepStage (1, carried[0]);
        carried[0] = release.stepStage (0, minimumAt (pass));
    }
    for (; pass < passes; ++pass)
        edgePass (pass);

    for (size_t lane = 0; lane < Lanes; ++lane)
    {
        auto& channel = *channels[lane];
        for (size_t k = 0; k < 4; ++k)
            channel.releaseStages[k].state = laneOf (release.stage[k], lane);
        channel.quietReductions = countTrailing (perChannel[lane], numSamples, channel.quietReductions, n,
                                                 [] (double reduction) { return reduction <= restLimit; });
    }

    // The ring, per channel: each reduction goes in where the one of N samples ago comes out (a channel
    // that was idle keeps its own position).
    // (Arrays of plain doubles per channel here and below: a lane picked by a loop variable would take a
    // store and a reload of the whole vector for each sample.)
    double dropped[Lanes][maximumPieceLength];
    for (size_t lane = 0; lane < Lanes; ++lane)
    {
        auto& channel = *channels[lane];
        auto* const ring = channel.reductionRing.data();
        const auto* const newest = perChannel[lane];
        auto* const out = dropped[lane];
        auto at = channel.ringIndex;
        for (size_t i = 0; i < numSamples;)
        {
            // A run down to the ring's start, without a test of the position per sample.
            const auto run = std::min (numSamples - i, at + 1);
            for (size_t j = 0; j < run; ++j)
            {
                out[i + j] = ring[at - j];
                ring[at - j] = newest[i + j];
            }
            i += run;
            at = at + 1 == run ? n - 1 : at - run;
        }
        channel.ringIndex = at;
    }

    // The sliding sums A_k <- z_k A_k + r - z_k^N r_dropped and the smoothed reduction (SlidingSums).
    std::array<SlidingSums, Lanes> sums;
    for (size_t lane = 0; lane < Lanes; ++lane)
    {
        auto& channel = *channels[lane];
        for (size_t k = 0; k < 4; ++k)
        {
            sums[lane].re[k] = channel.sumRe[k];
            sums[lane].im[k] = channel.sumIm[k];
        }
    }
    const auto& first = *channels[0]; // every lane has the same look-ahead, so the same rotations and window
    SlidingSums::Constants constants;
    for (size_t k = 0; k < 4; ++k)
    {
        constants.rotationRe[k] = first.rotationRe[k];
        constants.rotationIm[k] = first.rotationIm[k];
        constants.wrapRe[k] = first.wrapRe[k];
        constants.wrapIm[k] = first.wrapIm[k];
        constants.terms[k] = windowTerms[k];
    }
    constants.normalisation = first.normalisation;

    double gains[Lanes][maximumPieceLength];
    if constexpr (Lanes == 2)
        SlidingSums::slidePair (constants, sums[0], sums[1], perChannel[0], perChannel[1], dropped[0], dropped[1],
                                gains[0], gains[1], numSamples);
    else
        SlidingSums::slide (constants, sums[0], perChannel[0], dropped[0], gains[0], numSamples);

    for (size_t lane = 0; lane < Lanes; ++lane)
        for (size_t k = 0; k < 4; ++k)
        {
            channels[lane]->sumRe[k] = sums[lane].re[k];
            channels[lane]->sumIm[k] = sums[lane].im[k];
        }

    // The delay line, per channel, and the rebuild of the sums (at the end of the piece in which it falls
    // due, from the ring as it stands then).
    for (size_t lane = 0; lane < Lanes; ++lane)
    {
        auto& channel = *channels[lane];
        Sample* const line = channel.delayLine.data();
        Sample* const io = samples[lane];
        auto at = channel.delayIndex;
        for (size_t i = 0; i < numSamples;)
        {
            // A run up to the line's end, without a test of the position per sample.
            const auto run = std::min (numSamples - i, n - at);
            Sample* __restrict const lineRun = line + at;
            Sample* __restrict const ioRun = io + i;
            const double* __restrict const gainRun = gains[lane] + i;
            for (size_t j = 0; j < run; ++j)
            {
                const auto delayed = (double)lineRun[j];
                lineRun[j] = ioRun[j];
                ioRun[j] = (Sample)(gainRun[j] * delayed);
            }
            i += run;
            at = at + run == n ? 0 : at + run;
        }
        channel.delayIndex = at;

        channel.samplesSinceRebuild += (int)numSamples;
        if (channel.samplesSinceRebuild >= channel.rebuildInterval)
        {
            // rebuildSums reads the window from the newest entry on, one place after the next write.
            const auto next = channel.ringIndex;
            channel.ringIndex = next + 1 == n ? 0 : next + 1;
            channel.rebuildSums();
            channel.ringIndex = next;
        }
    }
}

template <typename Sample> void BasicBrumoLimiterChannel<Sample>::rebuildSums() noexcept
{
    // Entry j of the window is the reduction of j samples ago, at (ringIndex + j) mod N after a write.
    samplesSinceRebuild = 0;
    sumRe = {};
    sumIm = {};
    for (size_t j = 0; j < length; ++j)
    {
        const auto r = reductionRing[(ringIndex + j) % length];
        sumRe[0] += r;
        for (size_t k = 1; k < 4; ++k)
        {
            sumRe[k] += tableRe[(k - 1) * length + j] * r;
            sumIm[k] += tableIm[(k - 1) * length + j] * r;
        }
    }
}

template <typename Sample> void BasicBrumoLimiterChannel<Sample>::clearState() noexcept
{
    std::fill (delayLine.begin(), delayLine.end(), Sample (0));
    std::fill (reductionRing.begin(), reductionRing.end(), 0.0);
    sumRe = {};
    sumIm = {};
    samplesSinceRebuild = 0;
    for (auto& stage : releaseStages)
        stage.state = 1.0;
    targets.reset();
    idle = false;
    unityTargets = quietReductions = length;
    settleIfAtRest();
}

template <typename Sample> double BasicBrumoLimiterChannel<Sample>::getWindowSum() const noexcept
{
    double sum = 0.0;
    for (auto w : smoothingWindow)
        sum += w;
    return sum;
}
template class BasicBrumoLimiterChannel<float>;
template class BasicBrumoLimiterChannel<double>;
} // namespace orvane::dynamics
