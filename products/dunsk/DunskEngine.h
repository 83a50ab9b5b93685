#pragma once

#include "framework/effects/dynamics/BrumoLimiterChannel.h"
#include "framework/effects/filters/Biquad.h"
#include "framework/effects/saturation/ShaperCurves.h"
#include "framework/effects/time/Delay.h"
#include "framework/effects/time/DelayBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

namespace dunsk
{
struct DunskDelayChain;

/** The saturation Dunsk uses in its feedback loop and its drive stage: the "FEXP2" shaper
    sign(x) (e^|x| - 1) / (e - 1), then the normalised soft clipper T(d x) / T(d), T the [7/6] Pade
    approximant of tanh, at drive d (1.475 unless the owner sets another). The curves are the
    effect library's (framework/effects/saturation/ShaperCurves.h). Allocation-free. */
class WaveshaperFx
{
public:
    /** Stores the rate, block size and channels and selects shaper 0 and clipper 1. */
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    void setDrive (float newDrive) noexcept;
    float getDrive() const noexcept { return drive; }
    /** The shaper curve. Any thread. */
    static float shape (float x) noexcept { return orvane::waveshapers::fexp2 (x); }
    /** The clipper curve at the current drive; its argument is held within +-1e5 so that a runaway
        loop stays finite. */
    float clip (float x) const noexcept
    {
        constexpr float largest = 1.0e5f;
        const auto u = juce::jlimit (-largest, largest, drive * x);
        return orvane::waveshapers::padeTanh (u) * inverseAtDrive;
    }

private:
    juce::dsp::ProcessSpec spec{44100.0, 0, 0};
    float drive = 1.475f, inverseAtDrive = 1.0f;
    bool driveKnown = false;
};

/** The delay-time logic of Dunsk's delay: the time in samples from "Time" (ms) or, with "Sync" on,
    from the note value of "SyncTime" at this instance's host tempo, recomputed when one of them
    changes (on the thread that changed it) or when the tempo moves (at the next update). */
struct DelayBase : public orvane::DelayBase, public juce::AudioProcessorValueTreeState::Listener
{
    explicit DelayBase (DunskDelayChain& owner) : chain (&owner) {}

    /** "Time", "SyncTime" or "Sync" changed (newValue the plain value). Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** The delay from "Time": trunc(ms / 1000 x sampleRate). */
    int timeDelaySamples() const noexcept;
    /** The delay of the "SyncTime" note at the chain's tempo: trunc(float(bar x fraction)). */
    int syncedDelaySamples() const noexcept;
    /** Synced when "Sync" is on, else from "Time". */
    int currentDelaySamples() const noexcept;

    double sampleRate = 44100.0;
    std::atomic<int> delaySamples{0};
    DunskDelayChain* chain = nullptr;
    std::atomic<bool> recomputeDelay{true};
};

/** The stereo ping-pong delay: the framework's PingPongDelay on two lines of up to 768000 samples,
    the left at half the right's time, each time gliding through a 1 Hz one-pole low-pass (a
    tape-like speed change) towards the time asked; each line's output is saturated (the loop shaper
    at drive 1.475), the left output blends the right echo in by "PingPongWidth", and the loop
    crosses: the left line is fed the right output, the right line the left output inverted, at the
    "Repeats" level (ramped over 50 ms of steps, two a sample). No mixer of its own: the chain mixes.
    With "TimeOn" off the block keeps its input (the lines run on and the feedback values stay); with
    "RepeatsOn" off nothing is fed back. */
struct PingPongDelay final : public DelayBase
{
    static constexpr int maximumDelaySamples = 768000;
    /** The loop's saturation drive (the clipper's steepness). */
    static constexpr float loopDrive = 1.475f;

    explicit PingPongDelay (DunskDelayChain& owner);

    /** Clears both lines and sets the glide at the current time (audio stopped). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    /** Feedback target, delay targets and a pending recomputation (audio thread). */
    void update() override;
    /** The echoes of one or two channels, in place (audio thread; allocation-free). */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;

    orvane::PingPongDelay engine;

private:
    /** The feedback gain last handed to the engine. */
    float feedbackTarget = 0.0f;
};

/** The settings of one tone-filter stage. type: 0 high-pass cut, 1 and 2 peak, 3 low-pass cut. */
struct FilterBandSettings
{
    bool bypass = true;
    int type = 1;
    float frequency = 1000.0f;
    float gainDb = 0.0f;
    /** The Q of a peak, or the section count of a cut (sections 0 .. min(trunc(quality), 7)). */
    float quality = 0.707f;
};

/** One tone-filter stage: an RBJ peak, or up to eight sections of an 18th-order Butterworth cut
    (the sections of Q_k = 1 / (2 cos((2k + 1) pi / 36))), on at most two channels. Coefficients are
    designed into fixed storage, so a redesign never allocates. Every design frequency is held
    below half the sample rate. */
class FilterBand
{
public:
    static constexpr int maximumSections = 8;

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    /** Clears the filter states (the design stays). */
    void reset() noexcept;
    /** Designs the coefficients and stores the settings (audio thread, or while prepared). */
    void setParameters (FilterBandSettings newSettings) noexcept;
    /** Filters the block in place; nothing while bypassed. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;
    const FilterBandSettings& getSettings() const noexcept { return settings; }
    /** The band's magnitude response at a frequency (for tests and displays). */
    double magnitudeAt (double frequencyHz) const noexcept;

    /** The sections a cut runs now, one section's coefficients, and the peak's (for tests and displays). */
    int getNumCutSections() const noexcept { return enabledSections; }
    const orvane::filters::BiquadCoefficients& getCutSection (int index) const noexcept
    {
        return cut[static_cast<size_t> (juce::jlimit (0, maximumSections - 1, index))];
    }
    const orvane::filters::BiquadCoefficients& getPeakSection() const noexcept { return peak; }

    /** The highest design frequency a band uses at that rate. */
    static double highestFrequency (double sampleRate) noexcept { return 0.49 * sampleRate; }

private:
    /** Sections in series on two channels at once, in place. */
    static void processPair (const orvane::filters::BiquadCoefficients* coefficients, int numSections,
                             orvane::filters::BiquadState* statesLeft, orvane::filters::BiquadState* statesRight,
                             float* left, float* right, size_t n) noexcept;

    juce::SpinLock lock;
    orvane::filters::BiquadCoefficients peak;
    std::array<orvane::filters::BiquadCoefficients, maximumSections> cut{};
    std::array<std::array<orvane::filters::BiquadState, maximumSections>, 2> cutState{};
    std::array<orvane::filters::BiquadState, 2> peakState{};
    int enabledSections = 0;
    double sampleRate = 44100.0;
    FilterBandSettings settings;
};

/** The tone filters after the delay: with "HighPassOn" a steep cut at 0.62 x HighPassFreq and a
    broad +0.5 dB lift at HighPassFreq; with "LowPassOn" a +4.86 dB lift at LowPassFreq and a steep cut
    at 1.425 x LowPassFreq. A change of the four parameters marks the set for redesign, which the
    audio thread does at its next block. */
class DunskFilter : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit DunskFilter (DunskDelayChain& owner) : chain (owner) {}
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    /** Clears every band's state. */
    void reset() noexcept;
    /** Designs the four bands from the current parameter values. */
    void design() noexcept;
    /** Redesigns when marked (test-and-clear), then runs lowCut, lowBump, highBump, highCut. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    FilterBand highCut, highBump, lowBump, lowCut;
    std::atomic<bool> ready{false}, needsUpdate{false};

private:
    DunskDelayChain& chain;
};

/** The parameters the random mode moves, in the order it draws them. */
enum RandomTarget
{
    highPassTarget,
    lowPassTarget,
    timeTarget,
    widthTarget,
    repeatsTarget,
    driveTarget,
    numRandomTargets
};

/** Everything that turns Dunsk's parameters into echoes: the parameter values it reads, the drive
    stage, the tone filters, the delay, the dry/wet mixer, the drive ramp and this instance's host
    tempo. Registers its listeners on construction and removes them on destruction. */
struct DunskDelayChain
{
    explicit DunskDelayChain (juce::AudioProcessorValueTreeState& state);
    ~DunskDelayChain();

    /** The current plain value of a parameter, and whether a switch is on. */
    static float valueOf (const std::atomic<float>* parameter) noexcept { return parameter->load(); }
    static bool isOn (const std::atomic<float>* parameter) noexcept { return parameter->load() >= 0.5f; }

    /** Plays a plain value of a parameter the random mode moves: the engine takes it at once (the
        delay time now, the filter designs at the start of the next filtering), whether or not its
        parameter holds it yet. Its parameter's changes come here too. Any thread; allocation-free. */
    void play (RandomTarget target, float plain) noexcept;

    juce::AudioProcessorValueTreeState& state;
    /** The values the engine plays of the parameters the random mode moves: each follows its
        parameter, and a random step sets it on the audio thread before the host hears of it. */
    std::array<std::atomic<float>, numRandomTargets> played{};
    /** The parameter values the engine reads; those the random mode moves point into `played`. */
    const std::atomic<float>*timeOn, *repeatsOn, *time, *repeats, *lowPassOn, *lowPassFreq, *highPassOn, *highPassFreq,
        *sync, *syncTime, *driveOn, *drive, *blendAmount, *pingPongWidth;

    WaveshaperFx driveShaper;
    DunskFilter filters{*this};
    PingPongDelay delay{*this};
    juce::dsp::DryWetMixer<float> mixer{0};
    juce::SmoothedValue<float> driveSmoother;
    /** The tempo the host reported to this instance (beats per minute; 120 until one is reported). */
    std::atomic<double> hostTempoBpm{120.0};

private:
    /** Hands the changes of the parameters the random mode moves to play. */
    struct Follower : juce::AudioProcessorValueTreeState::Listener
    {
        explicit Follower (DunskDelayChain& owner) : chain (owner) {}
        void parameterChanged (const juce::String& parameterID, float newValue) override;
        DunskDelayChain& chain;
    };
    Follower follower{*this};
};

/** Dunsk's output limiter: one look-ahead limiter channel (BrumoLimiterChannel) run on the larger
    magnitude of the two channels, so both share one gain, with each channel delayed by the same
    look-ahead; a mono block gets the same delay. Allocation-free once prepared. */
class StereoLinkedLimiter
{
public:
    /** Ceiling (linear), look-ahead in samples per channel and release time (ms). Allocates. */
    void prepare (double sampleRate, double ceiling, int lookaheadSamples, double releaseMs);
    /** Clears the look-ahead: the lines silent, the gain at rest. */
    void reset() noexcept;
    /** Limits one or two channels in place (more are left untouched). Audio thread. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;
    int getLookaheadSamples() const noexcept { return length; }

    orvane::dynamics::BrumoLimiterChannel channel;

private:
    std::array<std::vector<float>, 2> lines;
    std::vector<double> detectorLine;
    int length = 0, position = 0;
};

/** A plain per-channel delay of a fixed number of samples (the bypassed path). */
class LatencyDelay
{
public:
    void prepare (int numChannels, int delaySamples);
    /** Silences the lines. */
    void reset() noexcept;
    /** Delays up to the prepared channels in place. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;
    /** Feeds the block without changing it, so that a later bypass starts from recent input. */
    void feed (const juce::AudioBuffer<float>& buffer) noexcept;

private:
    void run (juce::AudioBuffer<float>& buffer, bool write) noexcept;
    std::vector<std::vector<float>> lines;
    int length = 0, position = 0;
};
} // namespace dunsk
