/*
 * Tracks the pitch of a signal and resamples it toward the nearest semitone, one sample at a time.
 * process filters the mono input in runs, then analyseFiltered feeds each filtered sample to
 * coarseStage (every eighth) and, while locked, to fineStage, whose period gives the target ratio.
 * That ratio is glided, blended, given vibrato and written to the ShiftChannels, after which
 * pushInput stores the audio and readInStep plays it back with one-period splices. The tracker
 * state, the rings and the period are shared between these steps, so within a sample the order is
 * analyse, push, read. prepare must run first, since it sizes the rings and builds the channels.
 */
#include "framework/effects/pitch/AutoPitch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The coarse stage (every eighth sample), the fine stage (every sample) and the analysis low-pass
// (a block at a time) have a second copy built for AVX2, chosen once at load time: it runs four lags
// of the running sums at a time instead of two, and eight low-pass outputs in one register instead
// of two. The copies have no FMA, so they do the same operations in the same order: their output is
// bit-identical.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ORVANE_SUM_LOOP_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ORVANE_SUM_LOOP_CLONES
#endif

// The lane helpers below are inlined, never exported: passing lanes by value changes no ABI.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace orvane
{
namespace
{
/** Centre half (taps 0..43) of the analysis low-pass; taps 44..86 mirror them. Designed as a
    minimax linear program with the outer three and the central three taps given: within
    0.0005 of unity up to 0.0625 fs (the decimated Nyquist frequency), 3 dB down near 0.082 fs,
    about 70 dB down at 0.12 fs and below -115 dB from 0.125 fs up; DC gain 1.0004. */
constexpr double lowpassHalf[AutoPitch::lowpassDelay + 1] = {
    6.2181108038303042e-06, 2.3380793546134297e-05,  5.82799784683224e-05,    0.00011381064962510006,
    0.00018239096508830167, 0.00024279083113211156,  0.000258969869875996,    0.0001894740094583277,
    3.6259801387815897e-06, -0.0002955162596778033,  -0.00065246973111135747, -0.00095449321070257252,
    -0.0010511401893512995, -0.00080124216835882479, -0.00013755956108624879, 0.00086997236596113227,
    0.0019838139473656118,  0.0028243104317942922,   0.0029666228128855982,   0.0020908717295104189,
    0.00014816786045244396, -0.0025247491901799809,  -0.0051999314654571742,  -0.0069051003729311824,
    -0.0067082665181729421, -0.0040782392207200429,  0.00079805510397408617,  0.0068670620171877523,
    0.012334125570966253,   0.015086845881143238,    0.013346491839721983,    0.0063757471976202467,
    -0.0049804988677835255, -0.018137162616909508,   -0.029121460188583602,   -0.03342141589136545,
    -0.027155714035571588,  -0.0082627758669753769,  0.022636603669007171,    0.061994276573718012,
    0.10384072588393661,    0.14097242169641236,     0.16654335166780093,     0.1756586558346894,
};

// Gives the smallest power of two at or above value, and 1 for anything up to 1. Ring sizes come
// from here because the rings wrap with index & (size - 1), which also maps negative indices
// correctly. For example 4 * 679 = 2716 becomes 4096.
int nextPowerOfTwo (int value) noexcept
{
    int size = 1;
    while (size < value)
        size <<= 1;
    return size;
}

/** The first r in [from, count) with the smallest difference[r] below 0.002 whose energy[r] is
    above 0.001, or -1: the result of scanning r upward and taking each candidate strictly below the
    best so far. Four lags run side by side, each lane keeping its own first best; the lanes are then
    joined by the smallest value, the earliest lag on ties, and the remainder scanned in order. */
inline int findCoarseMinimum (const double* __restrict difference, const double* __restrict energy, int from,
                              int count) noexcept
{
    typedef double Values __attribute__ ((vector_size (4 * sizeof (double))));
    // Lane indices are 64 bits wide to match the doubles, so the masks made by comparing values
    // can select indices as well.
    typedef long long Indices __attribute__ ((vector_size (4 * sizeof (long long))));

    constexpr double limit = 0.002, minimumEnergy = 0.001;
    // Starting at the limit makes the strict comparison below do two jobs: it rejects 0.002 and
    // above, and it keeps the earlier lag of two equal ones in a lane.
    Values best = {limit, limit, limit, limit};
    Indices bestIndex = {-1, -1, -1, -1};
    Indices index = {from, from + 1, from + 2, from + 3};

    int r = from;
    for (; r + 4 <= count; r += 4)
    {
        // memcpy loads the lanes without needing difference + r to be aligned to the vector size.
        Values d, e;
        std::memcpy (&d, difference + r, sizeof (d));
        std::memcpy (&e, energy + r, sizeof (e));
        const Indices take = (d < best) & (e > minimumEnergy);
        best = take ? d : best;
        bestIndex = take ? index : bestIndex;
        index += 4;
    }

    double bestValue = limit;
    int bestLag = -1;
    for (int lane = 0; lane < 4; ++lane)
    {
        // A lane still at -1 found nothing. Lanes are not visited in lag order, hence the tie
        // test: with from = 0 and equal minima at lags 5 (lane 1) and 2 (lane 2), lane 1 is taken
        // first and lane 2 then replaces it.
        const auto i = static_cast<int> (bestIndex[lane]);
        if (i >= 0 && (bestLag < 0 || best[lane] < bestValue || (best[lane] == bestValue && i < bestLag)))
        {
            bestValue = best[lane];
            bestLag = i;
        }
    }
    // The leftover lags, at most three, are higher than those already scanned, so a strict
    // comparison is enough to keep the earliest on ties.
    for (; r < count; ++r)
        if (difference[r] < bestValue && energy[r] > minimumEnergy)
        {
            bestValue = difference[r];
            bestLag = r;
        }
    return bestLag;
}

/** The fine window's counterpart of updateCoarseSums, with the correlation as (a - c) b. */
inline void updateFineSums (double a, const float* __restrict oneBack, const float* __restrict twoBack,
                            double* __restrict energy, double* __restrict correlation, double* __restrict difference,
                            const double* __restrict inverseLag) noexcept
{
    const double aa = a * a;
    for (int r = 0; r < AutoPitch::fineCount; ++r)
    {
        // oneBack[r] is one lag back and twoBack[r] two lags back, because the latter comes from a
        // ring that holds only every second sample.
        const double b = oneBack[r];
        const double c = twoBack[r];
        energy[r] += aa - c * c;
        correlation[r] += (a - c) * b;
        difference[r] = (energy[r] - 2.0 * correlation[r]) * inverseLag[r];
    }
}

/** Eight analysis outputs in the lanes of one vector. */
typedef float LowpassLanes __attribute__ ((vector_size (8 * sizeof (float))));

// Copies rather than casts the pointer, since source usually points at an arbitrary sample and
// need not be aligned for a vector.
template <typename Lanes> inline Lanes loadLanes (const float* source) noexcept
{
    Lanes lanes;
    std::memcpy (&lanes, source, sizeof (Lanes));
    return lanes;
}

// The one-sample case, which lets lowpassAt serve both the vector loop and its remainder with the
// same sequence of operations.
template <> inline float loadLanes<float> (const float* source) noexcept
{
    return *source;
}

/** The low-pass output of the sample at newest (newest[-m] is m samples back), or of the
    consecutive samples from there in the lanes of a vector: the symmetric halves folded, four
    partial sums, added as (0 + 1) + (2 + 3). */
template <typename Lanes> inline Lanes lowpassAt (const float* newest, const float* taps) noexcept
{
    constexpr int last = AutoPitch::lowpassLength - 1;
    // Lane j holds the sample m back from newest + j, so one expression computes eight
    // neighbouring outputs.
    auto back = [newest] (int m) { return loadLanes<Lanes> (newest - m); };
    // The centre tap, 43, has no mirror image and is therefore added once, outside the folded
    // pairs.
    Lanes p0 = taps[AutoPitch::lowpassDelay] * back (AutoPitch::lowpassDelay);
    Lanes p1{}, p2{}, p3{};
    for (int k = 0; k < 40; k += 4)
    {
        p0 += taps[k] * (back (k) + back (last - k));
        p1 += taps[k + 1] * (back (k + 1) + back (last - k - 1));
        p2 += taps[k + 2] * (back (k + 2) + back (last - k - 2));
        p3 += taps[k + 3] * (back (k + 3) + back (last - k - 3));
    }
    // Taps 40 to 42 do not fill a group of four, so they join the first partial sum. Float
    // addition depends on order; moving them would change the output bits.
    for (int k = 40; k < AutoPitch::lowpassDelay; ++k)
        p0 += taps[k] * (back (k) + back (last - k));
    return (p0 + p1) + (p2 + p3);
}

// Reads input[-86] up to input[n - 1]. The j + 8 <= n test keeps the vector loads inside that
// range, so a run of 1 uses only the scalar loop while a run of 256 takes 32 vector steps.
ORVANE_SUM_LOOP_CLONES void lowpassLanesRun (const float* input, float* out, int n, const float* taps) noexcept
{
    int j = 0;
    for (; j + 8 <= n; j += 8)
    {
        const auto y = lowpassAt<LowpassLanes> (input + j, taps);
        std::memcpy (out + j, &y, sizeof (y));
    }
    for (; j < n; ++j)
        out[j] = lowpassAt<float> (input + j, taps);
}

// Interpolates with the parabola through the samples at i - 1, i and i + 1. c is the fraction plus
// 1, so a whole position returns y1 exactly, and a fraction of 0.5 weights the samples -0.125,
// 0.75 and 0.375. position must not be negative, because the cast truncates toward zero;
// wrapPosition sees to that.
float quadraticAt (const std::vector<float>& buffer, int mask, float position) noexcept
{
    const int i = static_cast<int> (position);
    const float c = position - static_cast<float> (i) + 1.0f;
    const float y0 = buffer[(size_t)((i - 1) & mask)];
    const float y1 = buffer[(size_t)(i & mask)];
    const float y2 = buffer[(size_t)((i + 1) & mask)];
    return y0 * (c - 1.0f) * (c - 2.0f) * 0.5f - y1 * c * (c - 2.0f) + y2 * c * (c - 1.0f) * 0.5f;
}

// Brings a read position into [0, size). One addition or subtraction covers ordinary steps and
// jumps; the slower path below handles the rest.
float wrapPosition (float position, int size) noexcept
{
    const auto s = static_cast<float> (size);
    if (position >= s)
        position -= s;
    else if (position < 0.0f)
        position += s;
    // Written as a negation so that NaN enters too. It also catches rounding: a tiny negative
    // position plus 4096 rounds to 4096 itself, which fmod turns into 0.
    if (!(position >= 0.0f && position < s)) // far out, or not finite
        position = std::isfinite (position) ? std::fmod (std::fmod (position, s) + s, s) : 0.0f;
    return position >= s ? 0.0f : position;
}

float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

/** One sample a of the running sums of every lag r, given the samples one lag (b) and two lags (c)
    back: the energy of the last two lags, the correlation across one lag and their normalised
    difference. The loop runs over contiguous arrays, so it vectorises. */
inline void updateCoarseSums (double a, const float* __restrict oneBack, const float* __restrict twoBack,
                              double* __restrict energy, double* __restrict correlation, double* __restrict difference,
                              const double* __restrict inverseLag, int count) noexcept
{
    for (int r = 0; r < count; ++r)
    {
        const double b = oneBack[r];
        const double c = twoBack[r];
        // The newest sample enters the window of two lags and the one two lags back leaves it;
        // likewise the product a b enters and b c leaves. For lag 3 the energy then covers samples
        // 0 to 5 back. Energy minus twice the correlation equals the sum of squared differences
        // across the lag, and dividing by the lag makes long and short lags comparable.
        energy[r] += a * a - c * c;
        correlation[r] += a * b - b * c;
        difference[r] = (energy[r] - 2.0 * correlation[r]) * inverseLag[r];
    }
}
} // namespace

const std::array<float, AutoPitch::lowpassLength>& AutoPitch::lowpassTaps() noexcept
{
    // Built at compile time by mirroring the half table about tap 43: tap 44 takes entry 42 and
    // tap 86 takes entry 0.
    static constexpr auto table = []
    {
        std::array<float, lowpassLength> t{};
        for (int k = 0; k < lowpassLength; ++k)
            t[(size_t)k] = static_cast<float> (lowpassHalf[k <= lowpassDelay ? k : lowpassLength - 1 - k]);
        return t;
    }();
    return table;
}

void AutoPitch::lowpassRun (const float* input, float* out, int n) noexcept
{
    lowpassLanesRun (input, out, n, lowpassTaps().data());
}

int AutoPitch::coarseMinimum (const double* difference, const double* energy, int from, int count) noexcept
{
    return findCoarseMinimum (difference, energy, from, count);
}

// Leaves channels empty, which process takes as not prepared and returns without touching the
// audio.
AutoPitch::AutoPitch()
{
    for (auto& value : published)
        value.store (0.0f);
}

void AutoPitch::prepare (float newSampleRate, int newChannelCount)
{
    // A zero, negative or non-finite rate falls back to 44100 Hz, so the divisions and sizes below
    // stay meaningful.
    sampleRate = newSampleRate > 0.0f && std::isfinite (newSampleRate) ? newSampleRate : 44100.0f;
    channelCount = std::max (1, newChannelCount);
    const float fs = sampleRate;

    // Period limits in samples, rounded up. At 44100 Hz the periods run from 17 to 679 and the
    // coarse lags, counted in decimated samples, from 3 to 85.
    minPeriod = static_cast<int> (std::ceil (fs / 2756.0f));
    maxPeriod = static_cast<int> (std::ceil (fs / 65.0f));
    minLagCoarse = static_cast<int> (std::ceil (static_cast<float> (minPeriod) / 8.0f));
    maxLagCoarse = static_cast<int> (std::ceil (static_cast<float> (maxPeriod) / 8.0f));
    msSamples = static_cast<int> (fs / 1000.0f);
    // Three milliseconds counted in coarse steps, which run at an eighth of the sample rate: 16.5
    // truncates to 16 at 44100 Hz.
    lockCount = static_cast<int> (fs / 8.0f / 1000.0f * 3.0f);

    analysisDelay = 2 * msSamples;
    // Room for the 86 samples the filter looks back on, the 2 ms analysis delay and one full run.
    // process splits blocks at maxRun because a longer run would not fit.
    filterHistory.assign ((size_t)(lowpassLength - 1 + analysisDelay + maxRun), 0.0f);
    filtered.assign ((size_t)maxRun, 0.0f);

    // The sums look two lags back, so four times the longest lag leaves ample room. The vector is
    // twice the ring size because each sample is stored twice.
    const int decimatedSize = nextPowerOfTwo (4 * maxLagCoarse);
    decimated.assign ((size_t)(2 * decimatedSize), 0.0f);
    decimatedMask = decimatedSize - 1;
    decimatedIndex = 0;

    decimatedByParity.reset (decimatedSize / 2);

    const int fullSize = nextPowerOfTwo (4 * maxPeriod);
    fullRate.assign ((size_t)(2 * fullSize), 0.0f);
    fullRateMask = fullSize - 1;
    fullRateIndex = 0;
    fullRateByParity.reset (fullSize / 2);

    // Both end lags are included, giving 85 - 3 + 1 = 83 entries at 44100 Hz.
    const auto coarseCount = (size_t)(maxLagCoarse - minLagCoarse + 1);
    coarseEnergy.assign (coarseCount, 0.0);
    coarseCorrelation.assign (coarseCount, 0.0);
    coarseDifference.assign (coarseCount, 0.0);
    coarseInverseLag.resize (coarseCount);
    for (size_t r = 0; r < coarseCount; ++r)
        coarseInverseLag[r] = 1.0 / static_cast<double> (minLagCoarse + static_cast<int> (r));
    // An empty band: no period lies above 0 and at or below 0, so the first locked sample computes
    // its note.
    targetBandLow = targetBandHigh = 0.0f;
    targetTune = 0.0f;
    publishPending = false;
    fineEnergy.fill (0.0);
    fineCorrelation.fill (0.0);
    fineDifference.fill (0.0);
    // Only provisional: the tracker starts unlocked, and fineStage sets the centre, inverse lags
    // and records afresh on the first sample after a lock.
    fineCentre = std::clamp (coarsePeriod, minPeriod + 4, maxPeriod - 4);

    // Large starting spans that coarseStage clips to just past the longest lag. The coarse search
    // range is then empty until real turning points have been seen.
    sinceTurn = turnSpan = 1000;
    previous1 = previous2 = 0.0f;
    decimationCounter = 0;
    coarsePeriod = 1;
    coarseNote = 0.0f;
    agreeCount = 0;
    unlocked = true;
    justLocked = false;
    period = 1.0f;

    glideSamples = 2.0f * fs / 1000.0f;
    targetRatio = currentRatio = 1.0f;

    const int ringSize = nextPowerOfTwo (4 * maxPeriod + 2 * msSamples);
    channels.assign (2, ShiftChannel{});
    channelsInStep = true;
    for (auto& channel : channels)
    {
        channel.buffer.assign ((size_t)ringSize, 0.0f);
        channel.mask = ringSize - 1;
        channel.writeIndex = 0;
        // Starts the read position 2 ms behind the write index: at 44100 Hz, -88 wraps to 4008 in
        // a ring of 4096. Together with the 43-sample dry delay this gives the 131 samples of
        // getDelaySamples, which is also how far the analysis trails: 43 from the filter and 88
        // from analysisDelay.
        channel.readPos = static_cast<float> ((-2 * msSamples) & channel.mask);
        channel.ratio = 1.0f;
        channel.maxPeriod = maxPeriod;
        channel.minGap = 2 * msSamples;
        // The slowest fade allowed, about 1 ms, whatever the period.
        channel.minFadeStep = 1.0f / static_cast<float> (std::max (msSamples, 1));
        channel.periodHistory.assign ((size_t)ringSize, 0.0f);
        channel.historyIndex = 0;
        channel.fading = false;
        channel.fadeProgress = channel.fadeStep = channel.fadePos = 0.0f;
        channel.dryDelay.fill (0.0f);
        channel.dryIndex = 0;
    }

    // As juce::dsp::Oscillator would: a 50 ms ramp to 6 Hz, from 440 Hz on the first prepare.
    vibratoRate = fs;
    vibratoPhase.reset();
    vibratoFrequency.reset (static_cast<double> (vibratoRate), 0.05);
    vibratoFrequency.setTargetValue (6.0f);

    for (auto& value : published)
        value.store (0.0f);
}

// size must be a power of two, as mask is used to wrap the indices.
void AutoPitch::ParityRings::reset (int size)
{
    for (auto& part : parts)
        part.assign ((size_t)(2 * size), 0.0f);
    index.fill (0);
    mask = size - 1;
    parity = 0;
}

// Successive samples go to alternate parts, so after pushing s0 to s4 the returned pointer reads
// s4, s2, s0. Element r is thus 2r samples back, exactly what lag r needs for its two-lags-back
// value. The second copy lets the caller read on past the end of the ring without wrapping.
const float* AutoPitch::ParityRings::push (float sample) noexcept
{
    const auto p = (size_t)parity;
    parity ^= 1;
    index[p] = (index[p] - 1) & mask;
    parts[p][(size_t)index[p]] = sample;
    parts[p][(size_t)(index[p] + mask + 1)] = sample;
    return parts[p].data() + index[p];
}

// The caller must already have written n inputs, at most maxRun, after the kept history. Filtering
// has to precede the copy, which slides the buffer down by n and overwrites the oldest inputs.
void AutoPitch::filterRun (int n) noexcept
{
    const int kept = lowpassLength - 1 + analysisDelay;
    lowpassRun (filterHistory.data() + lowpassLength - 1, filtered.data(), n);
    // The ranges may overlap; copying forward is valid because the destination starts before the
    // source.
    std::copy (filterHistory.begin() + n, filterHistory.begin() + n + kept, filterHistory.begin());
}

void AutoPitch::analyseSample (float x, const Settings& settings) noexcept
{
    filterHistory[(size_t)(lowpassLength - 1 + analysisDelay)] = std::isfinite (x) ? x : 0.0f;
    filterRun (1);
    analyseFiltered (filtered[0], sanitise (settings));
}

AutoPitch::Sanitised AutoPitch::sanitise (const Settings& settings) const noexcept
{
    Sanitised values;
    const float speed = finiteOr (settings.speed, 0.5f);
    values.amount = finiteOr (settings.amount, 0.5f);
    values.rate = finiteOr (settings.rate, 0.5f);
    values.tune = std::isfinite (settings.tune) && settings.tune > 0.0f ? settings.tune : 440.0f;
    // Speed 0 gives a 50 ms glide, 1 gives 3 ms and 0.5 gives 26.5 ms, or about 1169 samples at
    // 44100 Hz. The floor of 1 keeps the division by this value defined and stops the glide from
    // overshooting.
    values.glideSamples = std::max (1.0f, ((1.0f - speed) * 47.0f + 3.0f) * sampleRate / 1000.0f);
    return values;
}

void AutoPitch::analyseFiltered (float item, const Sanitised& values) noexcept
{
    const float fs = sampleRate;
    const float amount = values.amount;
    const float rate = values.rate;
    const float tune = values.tune;

    glideSamples = values.glideSamples;

    // item is the low-pass output of the sample 2 ms earlier (so the analysis lines up with the read-out).

    fullRateIndex = (fullRateIndex - 1) & fullRateMask;
    fullRate[(size_t)fullRateIndex] = item;
    fullRate[(size_t)(fullRateIndex + fullRateMask + 1)] = item;
    // Refreshed on every sample, locked or not, because fineStage reads its two-lags-back values
    // through this pointer and they must line up with the sample just stored.
    fullRateTwoBack = fullRateByParity.push (item);

    // Runs before the fine stage so that a lock found here is refined on the same sample.
    if (decimationCounter == 0)
        coarseStage (item);
    decimationCounter = (decimationCounter + 1) & 7;

    float detected = 0.0f;
    if (!unlocked)
    {
        // This call can drop the lock, hence the second test before period is used.
        fineStage (item);
        if (!unlocked)
            detected = fs / period;
    }

    if (!unlocked)
    {
        // The nearest note changes only when the period leaves the band of the last one.
        if (!(period > targetBandLow && period <= targetBandHigh) || tune != targetTune)
        {
            // For 450 Hz against a tune of 440 the note is 69.39, which rounds to 69 and gives a
            // target of 440 Hz and a ratio of about 0.978. At 44100 Hz the band then holds periods
            // from about 97.4 to 103.2 samples, and the logarithm is skipped while the period,
            // here 98, stays inside.
            const float note = 12.0f * std::log2 (detected / tune) + 69.0f;
            const float target = std::round (note);
            targetNoteFrequency = tune * std::exp2 ((target - 69.0f) / 12.0f);
            targetTune = tune;
            // Rounding halves away from zero: the band runs from just above half a semitone up
            // (shorter periods) to half a semitone down, for positive note numbers.
            targetBandLow = fs / (tune * std::exp2 ((target + 0.5f - 69.0f) / 12.0f));
            targetBandHigh = fs / (tune * std::exp2 ((target - 0.5f - 69.0f) / 12.0f));
            if (target <= 0.0f)
                targetBandLow = targetBandHigh = 0.0f; // recompute every sample where rounding flips direction
        }
        // Recomputed on each locked sample, since the detected frequency moves within the band
        // while the target note stays put.
        targetRatio = targetNoteFrequency / detected;
    }

    // The step is a fixed fraction of the remaining distance, so the ratio approaches its target
    // exponentially: after glideSamples samples about 37 percent of the gap is left. After the
    // lock is lost the target is 1, so the pitch glides back to unshifted.
    const float distance = std::abs (targetRatio - currentRatio);
    const float step = distance / glideSamples;
    if (distance <= step)
        currentRatio = targetRatio;
    else
        currentRatio += std::copysign (step, targetRatio - currentRatio); // distance > step >= 0: they differ

    // Blends linearly between no correction and the full ratio: an amount of 0.5 turns a ratio of
    // 0.98 into 0.99.
    const float withoutVibrato = 1.0f - amount + amount * currentRatio;
    float r = withoutVibrato;

    if (!unlocked)
    {
        // The phase and its frequency ramp advance on locked samples only, but also when rate is
        // 0. Subtracting pi moves the phase into -pi to pi, the range the sine approximation is
        // made for.
        const float increment = juce::MathConstants<float>::twoPi * vibratoFrequency.getNextValue() / vibratoRate;
        const float v = 0.0f + juce::dsp::FastMathApproximations::sin (vibratoPhase.advance (increment) -
                                                                       juce::MathConstants<float>::pi);
        // A rate of 1 swings the pitch by up to half a semitone either way, a factor of about
        // 1.029.
        if (rate != 0.0f)
            r *= std::exp2 (rate * 0.5f * v / 12.0f);
        // Each locked sample overwrites these plain members; process turns the last set into the
        // atomics once per block.
        lastDetected = detected;
        lastRatioWithoutVibrato = withoutVibrato;
        lastRatio = r;
        lastTune = tune;
        publishPending = true;
    }

    // Settings outside their usual range can make the ratio zero or negative, which would stop the
    // read position or run it backwards.
    if (!std::isfinite (r) || r <= 0.0f)
        r = 1.0f;

    for (auto& channel : channels)
        channel.ratio = r;
}

ORVANE_SUM_LOOP_CLONES void AutoPitch::coarseStage (float item) noexcept
{
    // The ring is stored twice, so the values i and 2i samples back are read without wrapping.
    const int size = decimatedMask + 1;
    decimatedIndex = (decimatedIndex - 1) & decimatedMask;
    decimated[(size_t)decimatedIndex] = item;
    decimated[(size_t)(decimatedIndex + size)] = item;
    const float* sameParity = decimatedByParity.push (item);

    // Detects a turning point at the previous sample, either a peak or a trough; a flat stretch
    // counts once the signal leaves it.
    if ((previous2 <= previous1 && item < previous1) || (previous2 >= previous1 && item > previous1))
    {
        turnSpan = sinceTurn;
        sinceTurn = 0;
    }
    // turnSpan ends up as the distance between the last two turns, plus the samples since the
    // later one, plus 1. Both counters stop at maxLagCoarse + 1, which keeps the search start
    // below from passing count.
    sinceTurn = std::min (maxLagCoarse, sinceTurn) + 1;
    turnSpan = std::min (maxLagCoarse, turnSpan) + 1;
    previous2 = previous1;
    previous1 = item;

    const float* newest = decimated.data() + decimatedIndex;
    const double* energy = coarseEnergy.data();
    const double* difference = coarseDifference.data();
    const int count = maxLagCoarse - minLagCoarse + 1;

    // The sums of every lag are updated even though the search may skip the short ones, because a
    // running sum that missed a sample would stay wrong.
    updateCoarseSums (item, newest + minLagCoarse, sameParity + minLagCoarse, coarseEnergy.data(),
                      coarseCorrelation.data(), coarseDifference.data(), coarseInverseLag.data(), count);

    // Lags shorter than the turn span are left out, as a smooth signal differs little from itself
    // over a very short lag. With turns 20 coarse samples apart and a lowest lag of 3, the search
    // starts at index 18, which is lag 21.
    const int best = findCoarseMinimum (difference, energy, std::max (0, turnSpan - minLagCoarse), count);
    // Without a candidate the earlier period, note and agreement count are kept rather than reset.
    if (best < 0)
        return;
    const int bestLag = minLagCoarse + best;

    // Converts the lag back to full-rate samples. The note uses a fixed 440 Hz reference, since it
    // serves only to compare coarse results with each other.
    coarsePeriod = 8 * bestLag;
    const float note = 12.0f * std::log2 (sampleRate / static_cast<float> (coarsePeriod) / 440.0f) + 69.0f;
    bool agreeing = false;

    // The reference note stays where the series began, so a slow drift of more than a semitone
    // starts a new count. Lags 40 and 41 are 0.43 semitones apart and agree.
    if (std::abs (note - coarseNote) <= 1.0f)
    {
        if (agreeCount < lockCount)
            ++agreeCount;
        else
            agreeing = true;
    }
    else
    {
        coarseNote = note;
        agreeCount = 0;
    }

    // Losing the lock leaves agreeCount untouched, so a single further agreeing result can lock
    // again. justLocked tells fineStage that its sums are stale and must be rebuilt.
    if (agreeing && unlocked)
    {
        justLocked = true;
        unlocked = false;
    }
}

// Computes from the ring, newest sample included, the same sums that updateFineSums maintains step
// by step, so a record made here can be carried on incrementally. The cost grows with the lag. lag
// must be at least 1 because it divides.
AutoPitch::Record AutoPitch::directRecord (int lag) const noexcept
{
    Record record;
    for (int m = 0; m < 2 * lag; ++m)
    {
        const double v = fullRateAt (m);
        record.energy += v * v;
    }
    for (int m = 0; m < lag; ++m)
        record.correlation += static_cast<double> (fullRateAt (m)) * fullRateAt (m + lag);
    record.difference = (record.energy - 2.0 * record.correlation) / lag;
    return record;
}

void AutoPitch::setFine (int r, const Record& record) noexcept
{
    fineEnergy[(size_t)r] = record.energy;
    fineCorrelation[(size_t)r] = record.correlation;
    fineDifference[(size_t)r] = record.difference;
}

// Must follow every change of fineCentre; otherwise the differences would be normalised by the
// wrong lags.
void AutoPitch::updateFineInverseLags() noexcept
{
    for (int r = 0; r < fineCount; ++r)
        fineInverseLag[(size_t)r] = 1.0 / static_cast<double> (std::max (1, fineCentre - 4 + r));
}

ORVANE_SUM_LOOP_CLONES void AutoPitch::fineStage (float item) noexcept
{
    // These limits keep all nine lags within minPeriod to maxPeriod: at 44100 Hz the centre stays
    // between 21 and 675. The max guarantees a valid range for the clamp.
    const int lowestCentre = minPeriod + 4;
    const int highestCentre = std::max (lowestCentre, maxPeriod - 4);

    // The fine sums are not maintained while unlocked, so all nine are computed directly. They
    // already contain the current sample, which is why the incremental update is skipped this
    // time.
    if (justLocked)
    {
        fineCentre = std::clamp (coarsePeriod, lowestCentre, highestCentre);
        updateFineInverseLags();
        for (int r = 0; r < fineCount; ++r)
            setFine (r, directRecord (fineCentre - 4 + r));
        justLocked = false;
    }
    else
    {
        const float* newest = fullRate.data() + fullRateIndex;
        const int firstLag = fineCentre - 4;
        updateFineSums (item, newest + firstLag, fullRateTwoBack + firstLag, fineEnergy.data(), fineCorrelation.data(),
                        fineDifference.data(), fineInverseLag.data());
    }

    auto smallest = [this]
    {
        int index = 0;
        for (int r = 1; r < fineCount; ++r)
            if (fineDifference[(size_t)r] < fineDifference[(size_t)index])
                index = r;
        return index;
    };

    // Moves the records by one place so that each stays with its lag after the centre has moved.
    // Going to lower lags frees entry 0, otherwise the last entry is freed. The upward move copies
    // backward so that no value is overwritten before it is read.
    auto shiftRecords = [] (std::array<double, fineCount>& values, bool towardsLowerLags)
    {
        if (towardsLowerLags)
            std::copy_backward (values.begin(), values.end() - 1, values.end());
        else
            std::copy (values.begin() + 1, values.end(), values.begin());
    };

    const int f = smallest();
    int h = f; // unless the window moves, the smallest stays where it is
    // Recentres the window by at most one lag per sample, aiming to hold the minimum at index 4.
    // Eight records carry over and only the newly exposed lag is computed directly; it may be the
    // new smallest, so the search is repeated.
    if (f < 4 && fineCentre - 1 >= lowestCentre)
    {
        --fineCentre;
        updateFineInverseLags();
        for (auto* values : {&fineEnergy, &fineCorrelation, &fineDifference})
            shiftRecords (*values, true);
        setFine (0, directRecord (fineCentre - 4));
        h = smallest();
    }
    else if (f > 4 && fineCentre + 1 <= highestCentre)
    {
        ++fineCentre;
        updateFineInverseLags();
        for (auto* values : {&fineEnergy, &fineCorrelation, &fineDifference})
            shiftRecords (*values, false);
        setFine (fineCount - 1, directRecord (fineCentre + 4));
        h = smallest();
    }

    // Drops the lock on a weak signal, a poor match or a minimum at the window's edge, where the
    // parabola would lack a neighbour. The limit of 0.004 is looser than the 0.002 needed by the
    // coarse search, so a borderline signal does not flicker. The negated comparisons also unlock
    // on NaN. period keeps its last value for the read-out.
    if (!(fineEnergy[(size_t)h] > 0.001) || !(fineDifference[(size_t)h] < 0.004) || h == 0 || h == fineCount - 1)
    {
        unlocked = true;
        targetRatio = 1.0f;
        return;
    }

    // Fits a parabola through the minimum and its neighbours at t = 0, 1 and 2. For 0.003, 0.001
    // and 0.002 the vertex is at t = 1.167; with a centre of 100 and h = 4 the period becomes 99 +
    // 1.167 = 100.167 samples.
    const double m = fineDifference[(size_t)(h - 1)];
    const double l = fineDifference[(size_t)h];
    const double o = fineDifference[(size_t)(h + 1)];
    const double lowest = std::min ({m, l, o});
    const double denominator = 2.0 * (2.0 * l - m - o);
    // Three points on a line have no vertex, so the middle one is used.
    double t = denominator != 0.0 ? (4.0 * l - 3.0 * m - o) / denominator : 1.0;
    t = std::clamp (std::isfinite (t) ? t : 1.0, 0.0, 2.0);
    const double q = m + 0.5 * (4.0 * l - 3.0 * m - o) * t + 0.5 * (m - 2.0 * l + o) * t * t;
    // Unless the vertex lies strictly below all three points, the lag of the smallest one is taken
    // as it stands.
    if (!(q < lowest))
        t = m == lowest ? 0.0 : (l == lowest ? 1.0 : 2.0);

    period = static_cast<float> (fineCentre - 4 + h - 1 + t);
}

void AutoPitch::pushInput (ShiftChannel& channel, float sample) noexcept
{
    // Non-finite input is stored as silence so that it cannot linger in the ring. The delay of 43
    // samples equals that of the analysis filter, keeping the audio in step with the period
    // measured from it.
    channel.dryDelay[(size_t)channel.dryIndex] = std::isfinite (sample) ? sample : 0.0f;
    const float delayed = channel.dryDelay[(size_t)((channel.dryIndex - dryDelaySamples) & 127)];
    channel.dryIndex = (channel.dryIndex + 1) & 127;

    channel.buffer[(size_t)channel.writeIndex] = delayed;
    channel.writeIndex = (channel.writeIndex + 1) & channel.mask;
}

float AutoPitch::readShifted (int channelIndex, float periodSamples) noexcept
{
    float output = 0.0f;
    readInStep<1> ({&channels[(size_t)channelIndex]}, periodSamples, &output);
    return output;
}

// Reads and cross-fades first, then advances the position, and only then decides on a jump, which
// is heard from the next sample on. The group must share ratio, write index and ring size, since
// only the first channel's are consulted; each channel still reads its own buffer.
template <std::size_t count>
void AutoPitch::readInStep (const std::array<ShiftChannel*, count>& group, float periodSamples, float* outputs) noexcept
{
    // Every channel of the group reads at the first one's positions; its timing is then copied.
    auto& ch = *group[0];
    const int size = ch.mask + 1;
    const float x = std::isfinite (periodSamples) ? std::max (periodSamples, 1.0f) : 1.0f;

    // Each member stores the period in its own history, so that it can later be read on its own.
    for (auto* member : group)
        member->periodHistory[(size_t)ch.historyIndex] = x;
    ch.historyIndex = (ch.historyIndex + 1) & ch.mask;

    for (std::size_t c = 0; c < count; ++c)
        outputs[c] = quadraticAt (group[c]->buffer, ch.mask, ch.readPos);

    if (ch.fading)
    {
        for (std::size_t c = 0; c < count; ++c)
        {
            const float current = outputs[c];
            const float old = quadraticAt (group[c]->buffer, ch.mask, ch.fadePos);
            // The fade starts with progress 0, entirely on the old position, so a jump begins
            // without a step in the output.
            outputs[c] = old * (1.0f - ch.fadeProgress) + current * ch.fadeProgress;
        }
        // The old position moves at the same ratio as the new one, keeping the two a fixed splice
        // apart during the fade.
        ch.fadePos = wrapPosition (ch.fadePos + ch.ratio, size);
        ch.fadeProgress += ch.fadeStep;
        if (ch.fadeProgress > 1.0f)
            ch.fading = false;
    }

    ch.readPos = wrapPosition (ch.readPos + ch.ratio, size);
    // How far the reading trails the writing, in samples modulo the ring. At ratio 1 it stays
    // constant.
    float gap = static_cast<float> (ch.writeIndex) - ch.readPos;
    if (gap < 0.0f)
        gap += static_cast<float> (size);

    // The current position becomes the one fading out and the target takes over as the read
    // position. The minimum step caps the fade at about 1 ms.
    auto startFade = [&ch, size] (float target, float step)
    {
        ch.fadeStep = std::max (step, ch.minFadeStep);
        ch.fadePos = ch.readPos;
        ch.fadeProgress = 0.0f;
        ch.fading = true;
        ch.readPos = wrapPosition (target, size);
    };

    // Above ratio 1 the reader catches up with the writer, so it jumps back by one period. If a
    // fade is still running it is cut short and the jump made at once, because waiting could let
    // the reader overtake the writer.
    if (ch.ratio > 1.0f && gap < static_cast<float> (ch.minGap))
    {
        const float target = ch.readPos - x;
        if (ch.fading)
        {
            ch.fading = false;
            ch.readPos = wrapPosition (target, size);
        }
        else
        {
            startFade (target, 1.0f / std::max (x - 1.0f, 1.0f));
        }
    }
    else if (ch.ratio < 1.0f && gap > static_cast<float> (ch.minGap + ch.maxPeriod) && !ch.fading)
    {
        // Below ratio 1 the reader falls behind and jumps forward by one period. The length is
        // looked up as it was back samples ago, interpolated between two history entries: at 44100
        // Hz the limit is 88 + 679 = 767, so a gap of 767.4 reads 0.4 entries back. A period up to
        // maxPeriod leaves at least minGap after the jump.
        const float back = gap - static_cast<float> (ch.minGap + ch.maxPeriod);
        const int whole = static_cast<int> (back);
        const float fraction = back - static_cast<float> (whole);
        const int newest = ch.historyIndex - 1;
        const float p0 = ch.periodHistory[(size_t)((newest - whole) & ch.mask)];
        const float p1 = ch.periodHistory[(size_t)((newest - whole - 1) & ch.mask)];
        const float p = p0 + (p1 - p0) * fraction;
        startFade (ch.readPos + p, 1.0f / std::max (p - 1.0f, 1.0f));
    }

    // Ratio and write index are not copied, as analyseFiltered and pushInput already set them for
    // each channel.
    for (std::size_t c = 1; c < count; ++c)
    {
        auto& follower = *group[c];
        follower.historyIndex = ch.historyIndex;
        follower.readPos = ch.readPos;
        follower.fading = ch.fading;
        follower.fadeProgress = ch.fadeProgress;
        follower.fadeStep = ch.fadeStep;
        follower.fadePos = ch.fadePos;
    }
}

void AutoPitch::process (float* const* channelData, int numChannels, int numSamples, const Settings& settings) noexcept
{
    if (numChannels <= 0 || channels.empty())
        return;

    const bool stereo = numChannels == 2;
    // Both channels have read at the same positions since prepare unless a block shifted one alone.
    if (!stereo)
        channelsInStep = false;
    // After one block that is not stereo, channel 0 has moved on alone, so the channels are read
    // separately until the next prepare.
    const bool together = stereo && channelsInStep;
    const Sanitised values = sanitise (settings);

    for (int start = 0; start < numSamples; start += maxRun)
    {
        const int n = std::min (maxRun, numSamples - start);
        float* left = channelData[0] + start;
        float* right = stereo ? channelData[1] + start : nullptr;

        // The run's analysis input, low-passed at once (sample j is read before it is overwritten).
        float* analysis = filterHistory.data() + lowpassLength - 1 + analysisDelay;
        for (int j = 0; j < n; ++j)
        {
            const float x = stereo ? (left[j] + right[j]) * 0.5f : left[j];
            analysis[j] = std::isfinite (x) ? x : 0.0f;
        }
        filterRun (n);

        for (int j = 0; j < n; ++j)
        {
            // Analysis comes first so that the ratio and period used below belong to this sample;
            // the input is then stored before the read, on which the size of the gap depends.
            analyseFiltered (filtered[(size_t)j], values);

            pushInput (channels[0], left[j]);
            if (together)
            {
                pushInput (channels[1], right[j]);
                float outputs[2];
                readInStep<2> ({&channels[0], &channels[1]}, period, outputs);
                left[j] = outputs[0];
                right[j] = outputs[1];
                continue;
            }

            left[j] = readShifted (0, period);
            if (stereo)
            {
                pushInput (channels[1], right[j]);
                right[j] = readShifted (1, period);
            }
        }
    }

    // Readers on other threads see the values of the block's last locked sample.
    if (publishPending)
    {
        publishPending = false;
        published[0].store (lastDetected);
        published[1].store (lastRatioWithoutVibrato);
        // The output note is relative to the tune in use: 450 Hz at a ratio of 0.978 against 440
        // Hz gives 69.
        published[2].store (std::round (12.0f * std::log2 (lastRatio * lastDetected / lastTune) + 69.0f));
    }
}
} // namespace orvane
