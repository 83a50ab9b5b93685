#pragma once

#include <array>

namespace orvane::gilmot
{
/** One estimate of the pitch tracker: a lag in decimated samples, its parabolic refinement and
    how sure the tracker is of it. */
struct pitchcandidate
{
    int lag = 128;
    float refinedLag = 128.0f;
    float confidence = 0.0f;
};

/** The time-domain pitch tracker of the Gilmot engine.

    The input is DC-blocked, low-passed, decimated to about 22 kHz and brought to a steady level
    by a slow automatic gain. Every eight decimated samples a squared-difference function over
    lags 0..503 is updated and smoothed twice: once with a lag-dependent coefficient (short lags
    forget faster) and once uniformly. A decision picks the deeper minimum of the two, refines
    it parabolically and accepts it when it is confident enough (an average-magnitude-difference
    tracker in the manner of the classic AMDF/YIN family).

    Everything runs on the audio thread of the owning effect; nothing allocates. */
class pitchtrack
{
public:
    static constexpr int historySize = 512;
    static constexpr int lagCount = 512;
    static constexpr int lastLag = 503;

    pitchtrack();

    /** Clears every state for a new sample rate (Hz) and recomputes the lag range. */
    void reset (float newSampleRate) noexcept;

    /** Sets the detection range in Hz (fmin clamped to 1..150, fmax to 300..4000). */
    void setFrequencyRange (float newFmin, float newFmax) noexcept;

    /** Feeds n samples at the full sample rate. Non-finite samples are taken as silence. */
    void analysePitchBlock (const float* samples, int n) noexcept;

    /** Runs the minimum search on both difference functions and accepts or rejects the result. */
    void decide() noexcept;

    /** The minimum search over one difference function (exposed for tests). */
    pitchcandidate searchMinimum (const float* diff, float confidenceOffset) const noexcept;

    //==============================================================================
    int decimation = 2;             ///< d
    float decimatedRate = 22050.0f; ///< fsd in Hz
    float sampleRate = 44100.0f;
    float fmin = 50.0f, fmax = 600.0f;
    int minLag = 1, maxLag = 503;

    std::array<pitchcandidate, 3> records{};
    int chosen = 2;
    bool valid = false;
    float period = 128.0f;    ///< accepted refined lag, decimated samples
    float frequency = 440.0f; ///< Hz
    float note = 69.0f;       ///< MIDI note
    int rejectCount = 0;

    float peak = 0.0f;
    std::array<float, lagCount> diffPerLag{};
    std::array<float, lagCount> diffUniform{};
    std::array<float, lagCount> lagCoeff{};
    float uniformCoeff = 0.0f;

private:
    void pushGroup() noexcept;
    void updateLagRange() noexcept;

    // pre-processing
    float dcPreviousInput = 0.0f, dcState = 0.0f, lowpassState = 0.0f, lowpassCoeff = 0.05f;
    int decimationCounter = 0;
    float gain = 1.0f, gainTarget = 1.0f;

    // history, newest first: h[j] = historyRing[historyHead + j]; stored twice so reads never wrap
    std::array<float, 2 * historySize> historyRing{};
    int historyHead = 0;
    std::array<float, 8> pending{};
    int pendingCount = 0;
};
} // namespace orvane::gilmot
