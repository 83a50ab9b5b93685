/*
 * Estimates the pitch period of a signal from running squared differences between the newest
 * samples and earlier ones, over a span of lags. Input is DC-blocked, low-passed, decimated and
 * levelled, then collected in groups of eight that update two difference curves, one smoothed per
 * lag and one uniformly. The decision step runs as a separate call: it searches both curves for a
 * minimum, weighs the two results against each other and against the held one, and publishes or
 * keeps the period. Everything depends on the decimated rate, so a reset must come before analysis
 * at a new rate.
 */
#include "framework/effects/pitch/PitchTrack.h"

#include <algorithm>
#include <cmath>

// The difference update runs 504 lags every eight decimated samples: on processors with AVX2 a second
// copy of its loop, chosen once at load time, runs eight lags at a time instead of four. The copy has
// no FMA, so it does the same operations in the same order: its output is bit-identical.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ORVANE_LAG_LOOP_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ORVANE_LAG_LOOP_CLONES
#endif

namespace orvane::gilmot
{
namespace
{
constexpr float noCandidateScore = 0.9f;
constexpr float initialScore = 1048576.0f; // 2^20
constexpr int penaltyStartLag = 42;
constexpr float lagPenalty = 0.00014f;
constexpr float acceptThreshold = 7.5f;
constexpr float heldDecay = 0.994f;

/** H[L] = sum over j of (h[j] - h[j + L])^2 for the eight newest samples h[0..7] (newest first),
    smoothed twice; written lag-outermost so that the compiler runs it over several lags at once. */
ORVANE_LAG_LOOP_CLONES void updateDifferences (const float* __restrict h, float* __restrict uniform,
                                               float* __restrict perLag, const float* __restrict coeff,
                                               float u) noexcept
{
    const float h0 = h[0], h1 = h[1], h2 = h[2], h3 = h[3], h4 = h[4], h5 = h[5], h6 = h[6], h7 = h[7];

    for (int lag = 0; lag <= pitchtrack::lastLag; ++lag)
    {
        // The last lag reads seven samples beyond its own offset, so h must be contiguous for
        // lastLag + 8 samples.
        const float* s = h + lag;
        const float d0 = h0 - s[0], d1 = h1 - s[1], d2 = h2 - s[2], d3 = h3 - s[3];
        const float d4 = h4 - s[4], d5 = h5 - s[5], d6 = h6 - s[6], d7 = h7 - s[7];
        const float frame = (d0 * d0 + d1 * d1) + (d2 * d2 + d3 * d3) + (d4 * d4 + d5 * d5) + (d6 * d6 + d7 * d7);
        uniform[lag] += (frame - uniform[lag]) * u;
        perLag[lag] += (frame - perLag[lag]) * coeff[lag];
    }
}
} // namespace

pitchtrack::pitchtrack()
{
    reset (44100.0f);
}

void pitchtrack::reset (float newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0f ? newSampleRate : 44100.0f;
    // 44100 gives 2 and 96000 gives 4; rates below 22000 would give 0 and are held at 1.
    decimation = std::clamp (static_cast<int> (std::floor (sampleRate / 22000.0f)), 1, 16);
    decimatedRate = sampleRate / static_cast<float> (decimation);

    historyRing.fill (0.0f);
    historyHead = 0;
    diffPerLag.fill (0.0f);
    diffUniform.fill (0.0f);
    pending.fill (0.0f);
    pendingCount = 0;

    dcPreviousInput = dcState = lowpassState = 0.0f;
    lowpassCoeff = 0.1f / static_cast<float> (decimation);
    decimationCounter = 0;
    gain = gainTarget = 1.0f;
    peak = 0.0f;

    lagCoeff[0] = 1.0f;
    // After about `lag` decimated samples an old difference has faded to a quarter, so short lags
    // react faster: lag 8 gets 0.75, lag 16 gets 0.5. Lag 0 is set apart because the exponent
    // divides by the lag.
    for (int lag = 1; lag < lagCount; ++lag)
        lagCoeff[(size_t)lag] = static_cast<float> (1.0 - std::pow (0.25, 8.0 / lag));
    uniformCoeff = static_cast<float> (1.0 - std::pow (0.1, 800.0 / sampleRate));

    // Needs the new decimatedRate; the frequency limits themselves survive a reset.
    updateLagRange();

    records.fill (pitchcandidate{});
    chosen = 2;
    valid = false;
    period = 128.0f;
    frequency = 440.0f;
    note = 69.0f;
    rejectCount = 0;
}

// The two clamps do not overlap, so fmin stays below fmax whatever is passed.
void pitchtrack::setFrequencyRange (float newFmin, float newFmax) noexcept
{
    fmin = std::clamp (newFmin, 1.0f, 150.0f);
    fmax = std::clamp (newFmax, 300.0f, 4000.0f);
    updateLagRange();
}

void pitchtrack::updateLagRange() noexcept
{
    // The span covers at least an octave above fmin. At a decimated rate of 22050 with limits 80
    // and 800 Hz, the lags run from 27 to 275. The clamps below keep the range non-empty and
    // inside the curves.
    minLag = static_cast<int> (std::floor (std::max (1.0f, decimatedRate / std::max (2.0f * fmin, fmax))));
    maxLag = static_cast<int> (std::floor (std::min (static_cast<float> (lastLag), decimatedRate / fmin)));
    minLag = std::clamp (minLag, 1, lastLag - 1);
    maxLag = std::clamp (maxLag, minLag + 1, lastLag);
}

void pitchtrack::analysePitchBlock (const float* samples, int n) noexcept
{
    const int subBlock = 256 * decimation;

    while (n > 0)
    {
        const int count = std::min (n, subBlock);
        // Each decimated sample moves the gain by 1/2048 of the distance, so a full sub-block of
        // 256 covers an eighth of it and the level changes without a jump.
        const float gainStep = (gainTarget - gain) / 2048.0f;
        float inputPeak = 0.0f;

        for (int i = 0; i < count; ++i)
        {
            float x = samples[i];
            // A single NaN or infinity would otherwise stay in the recursive filter states for
            // good.
            if (!std::isfinite (x))
                x = 0.0f;

            inputPeak = std::max (inputPeak, std::abs (x));
            dcState = x - dcPreviousInput + 0.98f * dcState;
            dcPreviousInput = x;
            lowpassState += (dcState - lowpassState) * lowpassCoeff;

            if (decimationCounter == 0)
            {
                pending[(size_t)pendingCount++] = gain * lowpassState;
                gain += gainStep;

                if (pendingCount == 8)
                {
                    pushGroup();
                    pendingCount = 0;
                }
            }

            if (++decimationCounter >= decimation)
                decimationCounter = 0;
        }

        // An input peak of 1.0 asks for gain 0.5; peaks up to 0.5 keep gain 1. The 0.05 floor
        // avoids dividing by zero on silence.
        gainTarget = std::min (1.0f, 0.5f / std::max (inputPeak, 0.05f));
        samples += count;
        n -= count;
    }
}

void pitchtrack::pushGroup() noexcept
{
    float groupPeak = 0.0f;

    for (int k = 0; k < 8; ++k)
    {
        // The head moves backwards, so the newest sample is at the head and older ones follow. The
        // second copy, one ring length on, lets the difference loop read straight ahead without
        // wrapping.
        historyHead = (historyHead + historySize - 1) % historySize;
        const float value = pending[(size_t)k];
        historyRing[(size_t)historyHead] = value;
        historyRing[(size_t)(historyHead + historySize)] = value;
        groupPeak = std::max (groupPeak, std::abs (value));
    }

    peak = std::max (peak * 0.99f, groupPeak);

    updateDifferences (historyRing.data() + historyHead, diffUniform.data(), diffPerLag.data(), lagCoeff.data(),
                       uniformCoeff);
}

pitchcandidate pitchtrack::searchMinimum (const float* diff, float confidenceOffset) const noexcept
{
    float bestScore = initialScore;
    int bestLag = -1;

    for (int i = minLag; i < maxLag; ++i)
    {
        if (i < 1)
            continue;

        const float here = diff[i];
        const float before = diff[i - 1];
        const float after = diff[i + 1];

        // On a flat bottom the strict left comparison picks the shortest lag. Reading i + 1 is in
        // range because the loop stops before maxLag.
        if (!(here < before && here <= after))
            continue;

        // Lopsided neighbours mean the true dip lies between two lags, so the score is lowered a
        // little. The penalty then favours shorter lags over their multiples: lag 142 adds 0.014.
        float score = here - 0.06f * std::abs (before - after);
        if (i > penaltyStartLag)
            score += static_cast<float> (i - penaltyStartLag) * lagPenalty;

        if (score < bestScore)
        {
            bestScore = score;
            bestLag = i;
        }
    }

    pitchcandidate result;

    if (bestLag < 0)
    {
        result.lag = 0;
        result.refinedLag = 0.0f;
        result.confidence = peak / (noCandidateScore + confidenceOffset);
        return result;
    }

    const float before = diff[bestLag - 1];
    const float here = diff[bestLag];
    const float after = diff[bestLag + 1];

    result.lag = bestLag;
    result.refinedLag = static_cast<float> (bestLag);
    if (before != after)
    {
        // Vertex of the parabola through the three points: 0.20, 0.10, 0.12 give curvature 0.12
        // and a shift of +0.33 lag.
        const float curvature = before - 2.0f * here + after;
        if (curvature > 0.0f)
            result.refinedLag += (before - after) / (2.0f * curvature);
    }

    // The lag penalty only ranks candidates, so it is removed before confidence is computed. The
    // slope term remains and can push the value below zero, hence the clamp.
    float unpenalised = bestScore;
    if (bestLag > penaltyStartLag)
        unpenalised -= static_cast<float> (bestLag - penaltyStartLag) * lagPenalty;
    unpenalised = std::max (0.0f, unpenalised);

    result.confidence = peak / (unpenalised + confidenceOffset);
    return result;
}

void pitchtrack::decide() noexcept
{
    records[2].confidence *= heldDecay;

    records[0] = searchMinimum (diffPerLag.data(), 0.012f);
    records[1] = searchMinimum (diffUniform.data(), 0.01f);

    // The 0.1 keeps the ratio finite when a search found nothing. Lags 100 and 200 cost about 30
    // points, 100 and 101 almost none; one missing candidate drives both confidences to zero.
    const float r0 = records[0].refinedLag + 0.1f;
    const float r1 = records[1].refinedLag + 0.1f;
    const float spread = std::max (r0, r1) / std::max (1.0e-6f, std::min (r0, r1)) - 1.0f;
    const float disagreement = 30.0f * spread * spread;
    records[0].confidence = std::max (0.0f, records[0].confidence - disagreement);
    records[1].confidence = std::max (0.0f, records[1].confidence - disagreement);

    const int best = records[1].confidence > records[0].confidence ? 1 : 0;
    // While a pitch is held, a newcomer must also reach 70% of its decayed confidence: held at 40,
    // the bar is about 27.8.
    const float threshold = valid ? std::max (acceptThreshold, 0.7f * records[2].confidence) : acceptThreshold;

    if (records[(size_t)best].confidence > threshold && records[(size_t)best].refinedLag > 0.0f)
    {
        records[2] = records[(size_t)best];
        chosen = best;
        period = records[(size_t)best].refinedLag;
        frequency = decimatedRate / period;
        note = 12.0f * std::log2 (frequency / 440.0f) + 69.0f;
        valid = true;
        rejectCount = 0;
        return;
    }

    chosen = 2;
    ++rejectCount;
    // A rejected result leaves the old period in place until the 65th rejection in a row or until
    // its confidence decays below 6; from 7.5 that takes 38 calls. Frequency and note keep their
    // last values even then, so readers must check `valid`.
    if (rejectCount > 64 || records[2].confidence < 6.0f)
    {
        valid = false;
        period = 128.0f;
    }
}
} // namespace orvane::gilmot
