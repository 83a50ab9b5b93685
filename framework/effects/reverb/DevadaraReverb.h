#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <random>
#include <vector>

namespace orvane
{
/** The derived values and raw parameters shared by every stage of the Devadara reverb. */
struct DevadaraSettings
{
    float sampleRate = 0.0f;
    int msSamples = 0;     ///< samples in one millisecond slot, round (sampleRate / 1000)
    int loopLength = 0;    ///< 1000 slots: one second
    int lineLength = 0;    ///< 2000 slots: the size of each tap line's ring
    float tapTime = 0.0f;  ///< reverb time in seconds used by the taps and the loop
    float feedback = 0.0f; ///< loop gain per loopLength
    int preDelaySize = 0;  ///< 200 ms and one sample
    int preDelaySamples = 0;
    float bassGain = 0.0f;
    float lowCoefficient = 0.0f;    ///< a 300 Hz one-pole
    float trebleCoefficient = 0.0f; ///< the treble low-pass one-poles
    float widthTarget = 0.0f, mixTarget = 0.0f;
    float smoothCoefficient = 0.0f; ///< a 30 Hz one-pole for width and mix

    /** Raw parameter values: time (s), delay (ms), bass, treble, width, mix (percent). */
    std::atomic<float> time { 0.0f }, delay { 0.0f }, bass { 0.0f }, treble { 0.0f }, width { 0.0f }, mix { 0.0f };
};

/** One tap of a tap line: its delay in samples, its sign and its gain. */
struct DevadaraTap
{
    int delay = 0;
    bool positive = false;
    float gain = 0.0f;
};

/** Draws the random tap patterns (one tap in every millisecond slot of one second) and their gains,
    which fall to -60 dB at the reverb time. */
class DevadaraTapGenerator
{
public:
    static constexpr int tapsPerSet = 1000;

    explicit DevadaraTapGenerator (const DevadaraSettings& settings);

    /** Resizes both sets to 1000 taps and draws new delays and signs, the first set first. */
    void generateBoth();

    /** Recomputes the gains of both sets unless they were computed for the current tap time. */
    void updateGains() noexcept;

    /** Restarts the random sequence (tests). */
    void seed (std::uint32_t value) { random.seed (value); }

    std::array<std::vector<DevadaraTap>, 2> tapSets;

private:
    void generate (std::vector<DevadaraTap>& taps);

    const DevadaraSettings& settings;
    std::mt19937 random;
    float gainsTime = 0.0f;
    bool gainsComputed = false;
};

/** A ring of two seconds into which every tap adds the scaled input at its delay; its output is fed
    back one second later with the loop gain, so the tail outlasts the one-second pattern.

    The taps are summed a tile of ring samples at a time (64, or 128 with AVX-512): each tile is
    loaded once, takes the contributions of the taps that reach it (in tap order, as one tap after
    another would add them) and is stored once, instead of every tap reading and writing the ring. */
class DevadaraTapLine
{
public:
    DevadaraTapLine (const DevadaraSettings& settings, const std::vector<DevadaraTap>& taps);

    /** Sizes the ring and the work buffers for parts of up to maximumPart samples. Message thread. */
    void prepare (int maximumPart);

    /** Mono input to one output, numSamples at most loopLength and at most the prepared part. */
    void process (const float* input, float* output, int numSamples) noexcept;

    int getRingSize() const noexcept { return static_cast<int> (ring.size()); }
    /** Empties the ring and the padded input (the tail); the taps and positions stay. Audio thread. */
    void clear() noexcept;

    /** Zeros on each side of the padded input: a tile of positions reaches this far past a tap's ends. */
    static constexpr int inputPadding = 128;

private:
    const DevadaraSettings& settings;
    const std::vector<DevadaraTap>& taps;
    std::vector<float> ring;
    std::vector<float> shiftedInputs;
    int shiftedStride = 0;
    std::vector<int> tapDelays;
    std::vector<float> tapGains;
    std::vector<int> tapOffsets;
    int readIndex = 0;
    int feedbackIndex = 0;
};

/** The Devadara reverb: the input summed to mono, tone-shaped (a bass tilt at 300 Hz, a treble
    low-pass of 1500 to 3500 Hz through three one-poles), pre-delayed by up to 200 ms and fed to two
    independent sparse tap lines, one per output side, whose outputs a width control blends and a mix
    control blends with the dry input. A velvet-noise style sparse-FIR reverb with a one-second
    recirculating loop.

    Parameter values outside the usable range are limited: the pre-delay to the ring (0..200 ms), the
    reverb time to at least 10 ms, the treble filter's coefficient to 0..1.

    prepare and the constructor on the message thread; setParameters, process and reset on the audio
    thread, allocation-free. At most two channels are processed; further channels pass unchanged. */
class DevadaraReverb
{
public:
    static constexpr float minimumTimeSeconds = 0.01f;
    static constexpr float maximumDelayMs = 200.0f;

    DevadaraReverb();

    /** Sizes every ring and buffer, draws new tap patterns and clears all state. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Empties the work buffers only: the rings, the pre-delay, the filters and smoothers keep their
        contents, so a tail held when the effect was switched off resumes when it is switched on. */
    void reset() noexcept;
    /** Forgets every sample held: the work buffers, the rings (the tail), the pre-delay and the
        tone filters; the smoothers keep their values. A host's reset. Audio thread, allocation-free. */
    void clear() noexcept;

    /** The raw values: time (s), delay (ms), bass, treble, width and mix (percent). */
    void setParameters (float time, float delay, float bass, float treble, float width, float mix) noexcept;

    void process (juce::dsp::AudioBlock<float> block) noexcept;

    /** How long an impulse rings on: the pre-delay plus the reverb time, at which the taps and
        the loop have fallen by 60 dB (both limited as above). Any thread. */
    double getTailLengthSeconds() const noexcept;

    const DevadaraSettings& getSettings() const noexcept { return settings; }
    int getLineRingSize() const noexcept { return lineLeft.getRingSize(); }
    int getPreDelayRingSize() const noexcept { return static_cast<int> (preDelay.size()); }
    DevadaraTapGenerator& getTapGenerator() noexcept { return tapGenerator; }

private:
    void deriveSettings() noexcept;
    void processPart (juce::dsp::AudioBlock<float> part) noexcept;

    DevadaraSettings settings;
    float lowState = 0.0f;
    std::array<float, 3> trebleStates {};
    std::vector<float> preDelay;
    int preDelayRead = 0, preDelayWrite = 0;
    DevadaraTapGenerator tapGenerator { settings };
    DevadaraTapLine lineLeft { settings, tapGenerator.tapSets[0] };
    DevadaraTapLine lineRight { settings, tapGenerator.tapSets[1] };
    float widthSmoothed = 0.0f, mixSmoothed = 0.0f;
    bool widthInitialised = false, mixInitialised = false;
    std::vector<float> wetInput, reverbLeft, reverbRight;
    int partCapacity = 0;
};
} // namespace orvane
