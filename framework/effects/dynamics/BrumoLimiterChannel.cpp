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

/** The largest value of the sample type not above a double, so that x > it exactly when (double) x > value. */
template <typename Sample> Sample largestNotAbove (double value) noexcept
{
    auto t = (Sample)value;
    if ((double)t > value)
        t = std::nextafter (t, -std::numeric_limits<Sample>::infinity());
    return t;
}
} // namespace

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
        tailRe[k] = std::cos (angle * (nd - 1.0));
        tailIm[k] = std::sin (angle * (nd - 1.0));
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

        processActive (piece, n);
        settleIfAtRest();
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
void BasicBrumoLimiterChannel<Sample>::processActive (Sample* samples, size_t numSamples) noexcept
{
    // Every value that lives across samples is a local here: the stores into the ring and the delay line
    // could otherwise alias the members, which would then be reloaded on every sample.
    SlidingMinimum::Run minimum (targets);
    const auto n = length;
    const auto limit = ceiling;
    double* const ring = reductionRing.data();
    Sample* const line = delayLine.data();
    auto ringAt = ringIndex, delayAt = delayIndex;
    auto unity = unityTargets, quiet = quietReductions;
    auto sinceRebuild = samplesSinceRebuild;

    double stage[4], coefficient[4];
    for (size_t k = 0; k < 4; ++k)
    {
        stage[k] = releaseStages[k].state;
        coefficient[k] = releaseStages[k].coefficient;
    }

    auto re = sumRe, im = sumIm;
    const auto rotRe = rotationRe, rotIm = rotationIm, tRe = tailRe, tIm = tailIm;

    // Three loops over the piece, each with short chains from one sample to the next, so that many
    // samples are in flight at once: the gain targets, then their minimum and the release stages, then the
    // smoothing and the delay line. The arithmetic is the same, in the same order, as one loop would do.
    //
    // Gain targets ceiling / |x|, limited to 0..1. At or below the ceiling the ratio is at least 1 (or,
    // for a zero or NaN sample, infinite or NaN), so the smaller of it and 1 is 1 there: no reduction.
    // No branches, so the compiler vectorises the loop (while limiting, about every other sample crosses
    // the ceiling: a branch would be mispredicted half the time).
    double reductions[maximumPieceLength];
    numSamples = std::min (numSamples, maximumPieceLength); // process hands over pieces of at most this
    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto ratio = limit / std::abs ((double)samples[i]);
        const auto target = ratio < 1.0 ? ratio : 1.0; // a NaN ratio gives 1
        reductions[i] = 0.0 < target ? target : 0.0;
    }
    unity = countTrailing (reductions, numSamples, unity, n, [] (double target) { return target == 1.0; });

    // The minimum and the release stages, with the reductions in place of the targets.
    for (size_t i = 0; i < numSamples; ++i)
    {
        auto g = minimum.push (reductions[i]);
        for (size_t k = 0; k < 4; ++k)
        {
            stage[k] += coefficient[k] * (g - stage[k]);
            g = std::min (g, stage[k]);
        }
        reductions[i] = 1.0 - g;
    }
    quiet = countTrailing (reductions, numSamples, quiet, n, [] (double reduction) { return reduction <= restLimit; });

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto x = (double)samples[i];
        const auto reduction = reductions[i];
        const auto dropped = ring[ringAt];
        ring[ringAt] = reduction;

        // A_k <- r + z_k (A_k - z_k^(N-1) r_dropped)
        re[0] += reduction - dropped;
        for (size_t k = 1; k < 4; ++k)
        {
            const auto shiftedRe = re[k] - tRe[k] * dropped;
            const auto shiftedIm = im[k] - tIm[k] * dropped;
            re[k] = reduction + rotRe[k] * shiftedRe - rotIm[k] * shiftedIm;
            im[k] = rotRe[k] * shiftedIm + rotIm[k] * shiftedRe;
        }

        if (++sinceRebuild >= rebuildInterval)
        {
            ringIndex = ringAt;
            rebuildSums();
            re = sumRe;
            im = sumIm;
            sinceRebuild = 0;
        }

        const auto smoothed =
            (windowTerms[0] * re[0] + windowTerms[1] * re[1] + windowTerms[2] * re[2] + windowTerms[3] * re[3]) *
            normalisation;

        ringAt = ringAt == 0 ? n - 1 : ringAt - 1;

        const auto delayed = (double)line[delayAt];
        line[delayAt] = (Sample)x; // x came in as a Sample
        delayAt = delayAt + 1 == n ? 0 : delayAt + 1;

        samples[i] = (Sample)((1.0 - smoothed) * delayed);
    }

    for (size_t k = 0; k < 4; ++k)
        releaseStages[k].state = stage[k];
    sumRe = re;
    sumIm = im;
    ringIndex = ringAt;
    delayIndex = delayAt;
    unityTargets = unity;
    quietReductions = quiet;
    samplesSinceRebuild = sinceRebuild;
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
