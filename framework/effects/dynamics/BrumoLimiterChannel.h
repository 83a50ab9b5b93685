#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace orvane::dynamics
{
/** Running minimum over the newest target and the n targets before it, kept as two stacks (the classic
    two-stack queue): targets are pushed onto the incoming stack; when the outgoing stack runs empty the
    incoming entries move over, newest first, each stored as the minimum of itself and everything moved
    before it, so the outgoing top always holds the minimum of the oldest targets.

    Storage is sized by setLength (message thread); push never allocates. */
class SlidingMinimum
{
public:
    /** Makes the queue hold n targets of 1 (no reduction). Allocates; nothing happens when n is unchanged. */
    void setLength (size_t n);

    /** Refills the queue with targets of 1 (audio thread; no allocation). */
    void reset() noexcept;

    /** A run of pushes with the queue's position held in locals, written back when the run ends: the
        compiler can't keep members in registers across the stores into the stacks. Audio thread. */
    class Run
    {
    public:
        explicit Run (SlidingMinimum& queueIn) noexcept
            : queue (queueIn), inStack (queueIn.inStack.data()), outStack (queueIn.outStack.data()),
              inSize (queueIn.inSize), outSize (queueIn.outSize), inStackMinimum (queueIn.inStackMinimum)
        {
        }

        ~Run()
        {
            queue.inSize = inSize;
            queue.outSize = outSize;
            queue.inStackMinimum = inStackMinimum;
        }

        Run (const Run&) = delete;
        Run& operator= (const Run&) = delete;

        /** As SlidingMinimum::push. */
        double push (double target) noexcept
        {
            inStackMinimum = target < inStackMinimum ? target : inStackMinimum;
            inStack[inSize++] = target;

            if (outSize == 0)
            {
                double running = 1.0;
                while (inSize > 0)
                {
                    const auto moved = inStack[--inSize];
                    running = moved < running ? moved : running;
                    outStack[outSize++] = running;
                }
                inStackMinimum = 1.0;
            }

            const auto oldest = outStack[--outSize];
            return oldest < inStackMinimum ? oldest : inStackMinimum;
        }

    private:
        SlidingMinimum& queue;
        double* const inStack;
        double* const outStack;
        size_t inSize, outSize;
        double inStackMinimum;
    };

    /** Adds the newest target and returns the minimum over it and the n targets before it, dropping the
        oldest (audio thread). A NaN target is ignored by the minimum. */
    double push (double target) noexcept
    {
        Run run (*this);
        return run.push (target);
    }

    size_t getLength() const noexcept { return length; }

    /** True when two queues of one length hold their targets split alike between the stacks. */
    static bool alike (const SlidingMinimum& a, const SlidingMinimum& b) noexcept
    {
        return a.length == b.length && a.inSize == b.inSize && a.outSize == b.outSize;
    }

    /** Refills the queue with targets of 1, split between the stacks as other's are (audio thread). A queue
        that holds only targets of 1 gives the same minima afterwards. */
    void resetLike (const SlidingMinimum& other) noexcept;

    /** As a.push and b.push on each pair of targets in turn, each target replaced by its minimum, for two alike
        queues, which stay alike: both queues' steps run in the two lanes of a vector. Audio thread. */
    static void pushPair (SlidingMinimum& a, SlidingMinimum& b, double* targetsA, double* targetsB, size_t n) noexcept;

private:
    std::vector<double> inStack, outStack;
    size_t inSize = 0, outSize = 0, length = 0;
    double inStackMinimum = 1.0;
};

/** One channel of the look-ahead peak limiter, on samples of type Sample (float or double; the delay line
    holds them as they come), computed in double precision.

    The input is delayed by N samples (the look-ahead); the gain target ceiling / |x| (limited to 0..1) of
    every sample enters a sliding minimum over the N + 1 newest targets, so the gain is already down when a
    peak leaves the delay line; four cascaded one-pole release stages let the gain recover (a falling gain
    passes at once); the gain reduction 1 - g is smoothed by a Blackman-Harris window of N taps
    w[j] = (0.35875 - 0.48829 cos(6.283 j/N) + 0.14128 cos(12.566 j/N) - 0.01168 cos(18.849 j/N)) / (0.35875 N),
    and the delayed sample is multiplied by 1 minus the smoothed reduction.

    The window is a sum of four cosines, so the smoothing is computed as four recursive sliding sums
    (a sliding DFT of the reduction at the window's four frequencies) rather than N multiply-adds per sample;
    the sums are rebuilt exactly from the ring now and then so rounding never accumulates. The result equals
    the direct convolution to within double-precision rounding.

    While nothing is limited (every target of the window is 1, the release stages and the reductions of the
    ring within 1e-12 of rest) the channel is idle: the stages, ring and sums are put exactly at rest and the
    samples only pass the delay line, which is what the full computation gives at rest. The first sample
    above the ceiling ends the idle stretch. Samples run in pieces of 128, idle or not as a whole.

    Owners set ceiling, sampleRate, the look-ahead and the release coefficients. Allocation happens only in
    setLookahead when N changes; process is allocation-free. The look-ahead is at least one sample and at
    most one second. */
template <typename Sample> class BasicBrumoLimiterChannel
{
public:
    struct ReleaseStage
    {
        double state = 1.0;
        double coefficient = 0.0;
    };

    BasicBrumoLimiterChannel();

    /** Sizes the channel for a look-ahead in ms at sampleRate: N = trunc(sampleRate x ms x 0.001), kept
        within 1 .. sampleRate samples. With N unchanged nothing is cleared; otherwise the delay line keeps its
        newest samples, the targets restart at 1, the reduction ring restarts at 0 and the window is rebuilt. */
    void setLookahead (double milliseconds);
    /** The same with N given directly. */
    void setLookaheadSamples (size_t n);

    /** Sets all four release stages to the coefficient of a release time in ms at sampleRate:
        1 - exp(-1 / Nr), Nr = trunc(ms x sampleRate x 0.001) (Nr = 0 gives 1). Negative times count as 0. */
    void setReleaseMilliseconds (double milliseconds) noexcept;

    /** One fed sample in, the limited sample fed N samples earlier out (audio thread). */
    Sample process (Sample x) noexcept;
    /** Limits a run of samples in place, as process (Sample) on each in turn (audio thread). */
    void process (Sample* samples, size_t numSamples) noexcept;
    /** Limits two channels' runs of numSamples at once (audio thread), with the same result as
        first.process (firstSamples, numSamples) and second.process (secondSamples, numSamples): where both
        are limiting, their release stages and smoothing run side by side in the two lanes of a vector. */
    static void processPair (BasicBrumoLimiterChannel& first, BasicBrumoLimiterChannel& second, Sample* firstSamples,
                             Sample* secondSamples, size_t numSamples) noexcept;

    /** Clears everything a NaN could have reached or that a restart should forget: delay line and ring to 0,
        targets to 1, release states to 1. */
    void clearState() noexcept;

    size_t getLookaheadSamples() const noexcept { return length; }
    const std::vector<double>& getSmoothingWindow() const noexcept { return smoothingWindow; }
    /** Sum of the smoothing window's taps (about 1.00003 for N of 10 or more). */
    double getWindowSum() const noexcept;

    double ceiling = 0.0;
    double sampleRate = 44100.0;
    std::array<ReleaseStage, 4> releaseStages;

private:
    /** The full computation for a run of at most maximumPieceLength samples of each of Lanes channels of one
        look-ahead, in place, with the state held in locals. */
    template <size_t Lanes>
    static void processActive (const std::array<BasicBrumoLimiterChannel*, Lanes>& channels,
                               const std::array<Sample*, Lanes>& samples, size_t numSamples) noexcept;
    /** Passes a piece through the delay line alone when the channel is idle and no sample of it exceeds the
        ceiling; otherwise ends any idle stretch and returns false. */
    bool passIdle (Sample* samples, size_t numSamples) noexcept;
    /** Enters the idle state when the window, the stages and the ring have come to rest. */
    void settleIfAtRest() noexcept;
    void rebuildSums() noexcept;

    static constexpr double windowTerms[4] = {0.35875, -0.48829, 0.14128, -0.01168};
    static constexpr double windowAngle = 6.283;
    static constexpr int refreshInterval = 16384;
    /** Samples run in pieces of this length, idle or not as a whole. */
    static constexpr size_t maximumPieceLength = 128;
    /** A reduction (or a release stage's distance from 1) this small counts as none for the idle state. */
    static constexpr double restLimit = 1.0e-12;

    SlidingMinimum targets;
    std::vector<Sample> delayLine;
    size_t delayIndex = 0;
    std::vector<double> smoothingWindow;
    std::vector<double> reductionRing;
    size_t ringIndex = 0;
    size_t length = 0;

    // Sliding sums A_k = sum_j e^(i k w j) r_j of the reductions r_j of j samples ago, k = 0..3, as real and
    // imaginary parts (plain arithmetic: the library's complex product checks for NaN on every call).
    std::array<double, 4> sumRe{}, sumIm{};
    std::array<double, 4> rotationRe{}, rotationIm{}, wrapRe{}, wrapIm{}; // z_k and z_k^N
    std::vector<double> tableRe, tableIm; // e^(i k w j), k = 1..3, j = 0..N-1, for the rebuild
    double normalisation = 1.0;
    int samplesSinceRebuild = 0;
    int rebuildInterval = refreshInterval;

    // Idle state: the newest targets of exactly 1 and the newest reductions within restLimit, counted up to N.
    bool idle = false;
    size_t unityTargets = 0, quietReductions = 0;
};
/** The channel on double-precision samples. */
using BrumoLimiterChannel = BasicBrumoLimiterChannel<double>;

extern template class BasicBrumoLimiterChannel<float>;
extern template class BasicBrumoLimiterChannel<double>;
} // namespace orvane::dynamics
