#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace orvane::filters
{
/** Normalised second-order coefficients (a0 divided out), the layout of JUCE's IIR filter:
    y = b0 x + s1;  s1 = b1 x - a1 y + s2;  s2 = b2 x - a2 y  (transposed direct form II).
    Kept in double precision: single-precision coefficients shift a high-Q section far below Nyquist
    (a 20 Hz cut section at 96 kHz) by about a percent and can round a pole onto the unit circle. */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    /** From JUCE's raw array layout {b0, b1, b2, a0, a1, a2}; an a0 of 0 gives silence, as in JUCE. */
    static BiquadCoefficients fromRaw (const std::array<double, 6>& raw) noexcept;

    /** Magnitude of the response at a frequency (Hz), evaluated in double precision. */
    double magnitudeAt (double frequencyHz, double sampleRate) const noexcept;

    bool operator== (const BiquadCoefficients&) const noexcept = default;
};

/** The two state words of one second-order section on one channel (double precision). */
struct BiquadState
{
    double s1 = 0.0, s2 = 0.0;

    void clear() noexcept { s1 = s2 = 0.0; }
    /** Flushes values too small to matter (so a decaying tail never turns denormal) and non-finite values. */
    void sanitise() noexcept
    {
        if (!(std::abs (s1) > 1.0e-20) || !std::isfinite (s1))
            s1 = 0.0;
        if (!(std::abs (s2) > 1.0e-20) || !std::isfinite (s2))
            s2 = 0.0;
    }
};

/** One sample through one section (transposed direct form II, as JUCE's IIR filter). */
inline double processBiquad (const BiquadCoefficients& c, BiquadState& s, double x) noexcept
{
    const auto y = c.b0 * x + s.s1;
    s.s1 = c.b1 * x - c.a1 * y + s.s2;
    s.s2 = c.b2 * x - c.a2 * y;
    return y;
}

/** A second-order section with one coefficient set shared by all channels and one state per channel.
    The states are sized by prepare (message thread); process never allocates and filters at most the
    prepared number of channels, leaving further channels of a block unchanged. */
class BiquadFilter
{
public:
    /** Sizes the per-channel state (message thread) and clears it. */
    void prepare (int numChannels);
    /** Clears every channel's state (audio thread). */
    void reset() noexcept;

    /** Replaces the coefficients; the states are kept, so a redesign never clicks more than the change itself. */
    void setCoefficients (const BiquadCoefficients& newCoefficients) noexcept { coefficients = newCoefficients; }
    const BiquadCoefficients& getCoefficients() const noexcept { return coefficients; }

    /** Filters the block in place (audio thread). */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;
    /** Filters one channel of samples in place; a channel outside the prepared range is left unchanged. */
    void processChannel (int channel, float* samples, int numSamples) noexcept;
    /** One sample on one prepared channel. */
    float processSample (int channel, float x) noexcept
    {
        return (float)processBiquad (coefficients, states[(size_t)channel], x);
    }

    int getNumChannels() const noexcept { return (int)states.size(); }
    /** The state of one prepared channel (for callers that run several sections in one pass). */
    BiquadState& getState (int channel) noexcept { return states[(size_t)channel]; }

private:
    BiquadCoefficients coefficients;
    std::vector<BiquadState> states;
};

/** One section of a cascade run sample by sample: its coefficients and the states of channels 0 and 1. */
struct BiquadStage
{
    const BiquadCoefficients* coefficients = nullptr;
    BiquadState* left = nullptr;
    BiquadState* right = nullptr;
};

/** How processCascade evaluates a stereo cascade. */
enum class CascadeArithmetic
{
    /** Exactly processBiquad's operations: the result is that of running the sections one after another. */
    exact,
    /** On processors with FMA (AVX2), each section as multiply-adds with a recursion half as long: the same
        filter, its double-precision result within rounding of the exact form (the equaliser's output stays
        within 1e-6 of the exact form's peak; see its tests). Elsewhere, and for one channel, exact. */
    fused
};

/** Runs channels 0 and 1 (right may be null for a one-channel block) through a cascade of sections, several
    sections for one sample before the next sample, so the sections' recursions overlap instead of waiting on
    one another; two channels run side by side in vector registers. The result is that of running the
    sections one after another over the block, in double precision throughout (exactly so with the exact
    arithmetic). */
void processCascade (const BiquadStage* stages, int numStages, float* left, float* right, int numSamples,
                     CascadeArithmetic arithmetic = CascadeArithmetic::exact) noexcept;

/** Designs with JUCE's second-order makers, written into preallocated storage (no allocation).
    Frequencies are kept inside 2 Hz .. 0.49 x sample rate and Q above a small floor, so a missing or
    out-of-range value yields a stable filter rather than NaN coefficients. */
namespace design
{
/** The frequency (Hz) limited to what a second-order design realises at this rate. */
float soundFrequency (float frequencyHz, double sampleRate) noexcept;
/** The quality limited to a positive value (a zero or missing Q would divide by zero). */
float soundQuality (float q) noexcept;
/** A linear gain factor made finite and at least 10^-15 (-300 dB). */
float soundGainFactor (float gainFactor) noexcept;

BiquadCoefficients lowPass (double sampleRate, float frequencyHz, float q) noexcept;
BiquadCoefficients highPass (double sampleRate, float frequencyHz, float q) noexcept;
BiquadCoefficients peak (double sampleRate, float frequencyHz, float q, float gainFactor) noexcept;
BiquadCoefficients lowShelf (double sampleRate, float frequencyHz, float q, float gainFactor) noexcept;
BiquadCoefficients highShelf (double sampleRate, float frequencyHz, float q, float gainFactor) noexcept;

/** Q of second-order section i (0..8) of an 18th-order Butterworth filter: 1 / (2 cos((2i + 1) pi / 36)). */
float butterworth18SectionQ (int section) noexcept;
} // namespace design
} // namespace orvane::filters
