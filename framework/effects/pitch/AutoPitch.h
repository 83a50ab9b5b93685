#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

namespace orvane
{
/** A sample-by-sample automatic pitch corrector.

    The mono sum is low-passed (87-tap linear-phase FIR) and decimated by 8; a running
    normalised difference function (in the manner of YIN's cumulative difference, kept as
    running energy and correlation sums) finds the period coarsely, then a nine-lag window of
    the same sums at the full rate follows it and refines it parabolically. The nearest semitone
    under an adjustable A4 reference gives a target ratio that the playback ratio glides toward;
    a 6 Hz vibrato is added while the tracker is locked. Each channel is played back from a
    ring at that ratio, jumping by one period with a short cross-fade whenever the read position
    drifts too far (a resampling shifter with period-synchronous splices).

    prepare runs off the audio thread; everything else runs on the audio thread and allocates
    nothing. */
class AutoPitch
{
public:
    static constexpr int lowpassLength = 87;
    static constexpr int lowpassDelay = 43;
    static constexpr int dryDelaySamples = 43;
    static constexpr int fineCount = 9;
    /** The longest run the analysis low-pass filters at once. */
    static constexpr int maxRun = 256;

    /** The symmetric taps of the analysis low-pass (DC gain 1.0004). */
    static const std::array<float, lowpassLength>& lowpassTaps() noexcept;

    /** The analysis low-pass over a run of n samples: out[j] from input[j - 86 .. j], so the 86
        samples before input[0] must be readable. Each output folds the symmetric halves into four
        partial sums, taps 43 and 0, 4, 8 .. 40, 41, 42 in the first, taps k, k + 4 .. in the k-th,
        added as (0 + 1) + (2 + 3). Several outputs run side by side in vector lanes. */
    static void lowpassRun (const float* input, float* out, int n) noexcept;

    /** The coarse search over lags [from, count): the first with the smallest difference below
        0.002 whose energy is above 0.001, or -1 (exposed for tests). */
    static int coarseMinimum (const double* difference, const double* energy, int from, int count) noexcept;

    struct Record
    {
        double energy = 0.0, correlation = 0.0, difference = 0.0;
    };

    /** The playback state of one audio channel. */
    struct ShiftChannel
    {
        std::vector<float> buffer;
        int mask = 0;
        int writeIndex = 0;
        float readPos = 0.0f;
        float ratio = 1.0f;
        int maxPeriod = 0;
        int minGap = 0;
        float minFadeStep = 1.0f;
        std::vector<float> periodHistory;
        int historyIndex = 0;
        bool fading = false;
        float fadeProgress = 0.0f, fadeStep = 0.0f, fadePos = 0.0f;
        std::array<float, 128> dryDelay{};
        int dryIndex = 0;
    };

    /** The values the effect hands in every sample. */
    struct Settings
    {
        float amount = 0.5f;
        float speed = 0.5f;
        float rate = 0.5f;
        float tune = 440.0f;
    };

    AutoPitch();

    /** Derives the sizes and clears every ring for a sample rate (Hz) and channel count.
        Two playback channels are always built, so a stereo block is safe whatever was
        prepared. Message thread (or the host's prepare thread). */
    void prepare (float newSampleRate, int newChannelCount);

    /** Advances the tracker by one sample of the analysis signal and sets every channel's
        ratio. A tune at or below 0 Hz (or not finite) is taken as 440 Hz. */
    void analyseSample (float x, const Settings& settings) noexcept;

    /** Stores the period in the channel's history and returns the channel's next output. */
    float readShifted (int channel, float periodSamples) noexcept;

    /** The effect's per-block loop: analyses the mono sum of a stereo block (else channel 0) and
        shifts channel 0, and channel 1 of a stereo block, in place; other channels are left. */
    void process (float* const* channelData, int numChannels, int numSamples, const Settings& settings) noexcept;

    /** How far the output trails the input at ratio 1: the dry delay plus the read-out gap. */
    int getDelaySamples() const noexcept { return dryDelaySamples + 2 * msSamples; }

    //==============================================================================
    std::array<std::atomic<float>, 3> published{}; ///< frequency Hz, ratio without vibrato, output note

    float sampleRate = 44100.0f;
    int channelCount = 2;
    int minPeriod = 1, maxPeriod = 1, minLagCoarse = 1, maxLagCoarse = 1;
    int msSamples = 44, lockCount = 16;

    int coarsePeriod = 1;
    float coarseNote = 0.0f;
    int agreeCount = 0;
    bool unlocked = true;
    bool justLocked = false;
    float period = 1.0f;
    float targetRatio = 1.0f, currentRatio = 1.0f;
    float glideSamples = 88.0f;
    int fineCentre = 0;

private:
    void pushInput (ShiftChannel& channel, float sample) noexcept;
    /** The settings with non-finite values replaced, and the glide length they give. */
    struct Sanitised
    {
        float amount = 0.5f, rate = 0.5f, tune = 440.0f, glideSamples = 1.0f;
    };
    Sanitised sanitise (const Settings& settings) const noexcept;
    /** analyseSample from the low-passed analysis sample of 2 ms earlier on. */
    void analyseFiltered (float item, const Sanitised& values) noexcept;
    /** readShifted for a group of channels whose read-out timing is the same: each reads at the
        first one's positions, which then advance once for all. */
    template <std::size_t count>
    void readInStep (const std::array<ShiftChannel*, count>& group, float periodSamples, float* outputs) noexcept;
    /** Low-passes the n analysis samples 2 ms before those written at filterHistory[86 + analysisDelay]
        onward into filtered[0 .. n), and keeps the last 86 + analysisDelay as the next run's history. */
    void filterRun (int n) noexcept;
    void coarseStage (float item) noexcept;
    void fineStage (float item) noexcept;
    Record directRecord (int lag) const noexcept;
    void setFine (int r, const Record& record) noexcept;
    float fullRateAt (int samplesBack) const noexcept
    {
        return fullRate[(size_t)((fullRateIndex + samplesBack) & fullRateMask)];
    }
    void updateFineInverseLags() noexcept;

    // the 6 Hz vibrato: juce::dsp::Oscillator's frequency ramp and phase, its sine called directly
    juce::SmoothedValue<float> vibratoFrequency{440.0f};
    juce::dsp::Phase<float> vibratoPhase;
    float vibratoRate = 48000.0f;

    // the last 86 + analysisDelay analysis inputs, oldest first, then the run; the run's outputs are
    // the low-pass of the inputs analysisDelay (2 ms) earlier, so the analysis lines up with the read-out
    std::vector<float> filterHistory;
    std::vector<float> filtered;
    int analysisDelay = 0;
    // rings stored twice, newest first (ring[index + m] is m samples back), so lags read ascending
    std::vector<float> decimated;
    int decimatedIndex = 0, decimatedMask = 0;
    std::vector<float> fullRate;
    int fullRateIndex = 0, fullRateMask = 0;
    /** The samples of one of those rings split by the parity of their time, each part newest first and
        stored twice: at[index + m] of the newest sample's part is 2 m samples back, so the values two
        lags back of consecutive lags are contiguous too. */
    struct ParityRings
    {
        std::array<std::vector<float>, 2> parts;
        std::array<int, 2> index{};
        int mask = 0, parity = 0;

        void reset (int size);
        /** Stores a sample and returns its part, read from the sample on. */
        const float* push (float sample) noexcept;
    };
    ParityRings decimatedByParity, fullRateByParity;
    const float* fullRateTwoBack = nullptr; // the newest full-rate sample's part

    // coarse records, one entry per lag minLagCoarse..maxLagCoarse
    std::vector<double> coarseEnergy, coarseCorrelation, coarseDifference, coarseInverseLag;
    // fine records, one entry per lag fineCentre - 4 .. fineCentre + 4
    std::array<double, fineCount> fineEnergy{}, fineCorrelation{}, fineDifference{};
    std::array<double, fineCount> fineInverseLag{};

    int sinceTurn = 1000, turnSpan = 1000;
    float previous1 = 0.0f, previous2 = 0.0f;
    int decimationCounter = 0;

    // the last target note and the band of periods that round to it
    float targetNoteFrequency = 440.0f, targetBandLow = 0.0f, targetBandHigh = 0.0f, targetTune = 0.0f;
    // what the block's last locked sample publishes
    float lastDetected = 0.0f, lastRatioWithoutVibrato = 1.0f, lastRatio = 1.0f, lastTune = 440.0f;
    bool publishPending = false;
    std::vector<ShiftChannel> channels;
    bool channelsInStep = true;
};
} // namespace orvane
