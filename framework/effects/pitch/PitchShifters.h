#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace orvane::gilmot
{
/** What a shifter needs to know of the pitch: the ratio to read at, the input and corrected
    periods and the allowed notes. The base version never changes anything (ratio 1, unvoiced);
    `tuner` derives from it and fills it from its tracker. */
class tuneinfo
{
public:
    virtual ~tuneinfo() = default;

    /** Called by a shifter while it renders, with the samples elapsed since the last call.
        Returns true when fresh pitch information was computed. Audio thread. */
    virtual bool updatePitch (int samplesElapsed) noexcept;

    float ratio = 1.0f;                          ///< playback ratio now, vibrato included
    std::atomic<float> ratioNoVibrato{0.0f};     ///< the ratio without vibrato (for other threads)
    float inPeriod = 100.0f;                     ///< detected period, samples at the full rate
    float outPeriod = 100.0f;                    ///< corrected period, inPeriod / ratio
    std::atomic<float> frequencyPublished{0.0f}; ///< detected frequency in Hz, -1 while unvoiced
    float referenceOffset = 0.0f;                ///< 12 * log2 (A4 / 440), semitones
    int targetNote = 60;                         ///< chosen note in the reference frame (69 = A4)
    int noteMask = 4095;                         ///< bit k allows pitch class k (0 = C)
    bool voiced = false;
};

/** True when the mask allows the note's pitch class (a mask without any of the low 12 bits
    allows every note). */
bool noteAllowed (int noteMask, int note) noexcept;

/** The process-wide interpolation kernel: 256 fractional rows of 16 taps, a 0.935-band sinc
    under a four-term Blackman-Harris-type window. Built once, on first use. */
struct sinctable
{
    static constexpr int rows = 256;
    static constexpr int taps = 16;
    std::array<float, rows * taps> values{};

    static const sinctable& get();
    const float* row (int r) const noexcept { return values.data() + r * taps; }
};

/** Four float lanes in one vector register. */
typedef float kernellanes __attribute__ ((vector_size (4 * sizeof (float))));

/** The 16-tap kernel sum of src[0..15] against taps[0..15]: lane j of four sums the products of
    taps j, j + 4, j + 8 and j + 12 in that order, starting from 0, and the lanes are added as
    (0 + 1) + (2 + 3). Any float address. */
inline kernellanes kernelsums (const float* src, const float* taps) noexcept
{
    kernellanes sum{};
    for (int k = 0; k < 16; k += 4)
    {
        kernellanes x, t;
        __builtin_memcpy (&x, src + k, sizeof (x));
        __builtin_memcpy (&t, taps + k, sizeof (t));
        sum += x * t;
    }
    return sum;
}

inline float kerneldot (const float* src, const float* taps) noexcept
{
    const kernellanes sum = kernelsums (src, taps);
    return (sum[0] + sum[1]) + (sum[2] + sum[3]);
}

/** kerneldot of two channels against one row of taps. */
inline void kerneldotstereo (const float* left, const float* right, const float* taps, float& outLeft,
                             float& outRight) noexcept
{
    const kernellanes a = kernelsums (left, taps);
    const kernellanes b = kernelsums (right, taps);
    // {a0 + a1, a2 + a3, b0 + b1, b2 + b3} in one addition.
    const kernellanes pairs = __builtin_shufflevector (a, b, 0, 2, 4, 6) + __builtin_shufflevector (a, b, 1, 3, 5, 7);
    outLeft = pairs[0] + pairs[1];
    outRight = pairs[2] + pairs[3];
}

/** A raised-cosine window produced by a two-term cosine recursion:
    value k = (peak / 2) * (1 - cos (2 pi (k - 1 + phase) / length)). */
struct grainwindow
{
    void start (double length, float peak, double phase) noexcept;
    /** Squeezes what is left of the window into the given number of samples. */
    void compress (double samples) noexcept;
    bool finished() const noexcept { return remaining <= 0; }
    float next() noexcept
    {
        const auto value = halfPeak * static_cast<float> (1.0 - cosCurrent);
        const double following = twoCosStep * cosCurrent - cosPrevious;
        cosPrevious = cosCurrent;
        cosCurrent = following;
        angle += step;
        --remaining;
        return value;
    }

    double length = 1.0, step = 0.0, angle = 0.0;
    double cosCurrent = 1.0, cosPrevious = 1.0, twoCosStep = 2.0;
    float halfPeak = 0.0f;
    int remaining = 0;
};

/** One playing grain of a shifter. */
struct grain
{
    void setReadRatio (double newRatio) noexcept;

    int active = 0;
    int position = 0; ///< ring index of the next input sample to consume
    int length = 0;   ///< output samples to produce
    int done = 0;
    double readRatio = 1.0;
    std::uint32_t phaseStep = 1u << 25;
    std::uint32_t phase = 0;
    std::uint32_t consumed = 0;
    float gainTarget = 1.0f, gain1 = 1.0f, gain2 = 1.0f;
    float announcedRatio = 1.0f;
    float amplitude = 1.0f;
    bool voicedAtStart = false;
    grainwindow window;
};

/** Base of the three shifters: input rings with a mirror, grain slots and the shared rendering.
    Both process operations cut their input into pieces of at most 256 samples. */
class pitchcommon
{
public:
    static constexpr int ringSize = 32768;
    static constexpr int ringMask = ringSize - 1;
    static constexpr int mirrorSize = 512;
    static constexpr int maxPiece = 256;
    static constexpr int grainSlots = 8;

    pitchcommon();
    virtual ~pitchcommon() = default;

    /** Renders n stereo samples (in place allowed). Audio thread. */
    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    /** Renders n mono samples (in place allowed). Audio thread. */
    void processMono (const float* in, float* out, int n) noexcept;
    /** Stores the rate, resizes the grains, stops every grain and clears the rings. */
    virtual void setSampleRate (float newSampleRate) noexcept;

    /** Points the shifter at its pitch source; null restores the embedded default. */
    void setTuneInfo (tuneinfo* source) noexcept { tune = source != nullptr ? source : &defaultInfo; }

    int getGrainSize() const noexcept { return grainSize; }
    int getHop() const noexcept { return hop; }

protected:
    /** Renders one piece of at most maxPiece samples (in place allowed). */
    virtual void processPiece (const float* const* in, float* const* out, int channels, int n) noexcept = 0;
    /** The start of every piece: fixes the newest readable input, writes the piece into the
        rings and clears the output. */
    void beginPiece (const float* const* in, float* const* out, int channels, int n) noexcept;
    void writeRings (const float* const* in, int channels, int n) noexcept;
    /** Renders output samples [from, to) of a grain, added into out. */
    void renderGrain (grain& g, float* const* out, int channels, int from, int to) const noexcept;
    /** Renders output samples [0, n) of every playing grain of the slots, added into out. */
    void renderPlaying (std::array<grain, grainSlots>& slots, float* const* out, int channels, int n) const noexcept;
    float readChannel (int channel, const grain& g, int row) const noexcept;
    bool isAhead (double a, double b) const noexcept;
    static double wrap (double position) noexcept;
    void stopGrains (std::array<grain, grainSlots>& slots) noexcept;
    static void shortenOthers (std::array<grain, grainSlots>& slots, const grain& newest) noexcept;
    /** Starts a pitch-synchronous grain at output offset `offset` + `outputFraction`: two input
        periods long (longer when the formant factor is below 1), placed one period step back
        from four periods after the previous start until it is no longer ahead of the newest
        readable input. The window phase is the output fraction, or the kernel fraction when
        `windowPhaseFromKernel` is set. */
    void startPsolaGrain (grain& g, double& lastStart, int offset, float outputFraction, float inPeriod, float formant,
                          float peak, bool windowPhaseFromKernel) noexcept;

    tuneinfo defaultInfo;
    tuneinfo* tune = &defaultInfo;
    float sampleRate = 44100.0f;
    std::array<std::vector<float>, 2> rings;
    int writePos = 0;
    int readLimit = 0;
    int grainSize = 1024;
    int hop = 256;
    std::array<grain, grainSlots> grains{};
    int nextSlot = 0;
    const sinctable& kernel;
};

/** Plain grain shifter: fixed-length grains at four-fold overlap, read at the correction ratio,
    placed pitch-synchronously and aligned by a short similarity search (a synchronised
    overlap-add, SOLA, in the time domain). */
class tdps final : public pitchcommon
{
public:
    void setSampleRate (float newSampleRate) noexcept override;

private:
    void processPiece (const float* const* in, float* const* out, int channels, int n) noexcept override;
    void startGrain (int channels) noexcept;

    int nextGrainIn = 0;
    double previousStart = 0.0;
};

/** Pitch-synchronous overlap-add with formant shift (PSOLA): two-period grains re-spaced at the
    corrected period and read at the formant factor. */
class tdpsf final : public pitchcommon
{
public:
    void setSampleRate (float newSampleRate) noexcept override;

    /** The formant factor 2^(semitones / 12) the grains are read at. */
    void setFormantFactor (float factor) noexcept { formantFactor = factor; }
    float getFormantFactor() const noexcept { return formantFactor; }

private:
    void processPiece (const float* const* in, float* const* out, int channels, int n) noexcept override;

    float formantFactor = 1.0f;
    float nextGrainAt = 0.0f;
    double lastGrainStart = 0.0;
};

/** One harmony voice of `tdpsfh`. */
struct harmvoice
{
    float key = 60.0f;
    int interval = -8;
    int fixed = 0;
    float pitch = 60.0f;
    float glideCoefficient = 1.0f;
    float outPeriod = 256.0f;
    float gain = 1.0f;
    float formant = 1.0f;
    int nextSlot = 0;
    int grainCount = 0;
    double lastGrainStart = 0.0;
    float nextGrainAt = 0.0f;
    std::array<grain, pitchcommon::grainSlots> grains{};
};

/** Harmony shifter: the corrected lead voice (PSOLA without formant shift) plus up to four
    harmony voices, each with its own interval or fixed key, gain, glide and formant. */
class tdpsfh final : public pitchcommon
{
public:
    static constexpr int maxVoices = 4;

    void setSampleRate (float newSampleRate) noexcept override;

    std::array<harmvoice, maxVoices> voices{};
    int voiceCount = 1;
    bool solo = false;

private:
    void processPiece (const float* const* in, float* const* out, int channels, int n) noexcept override;
    void updateVoices (int samplesElapsed) noexcept;

    float nextGrainAt = 0.0f;
    double lastGrainStart = 0.0;
};
} // namespace orvane::gilmot
