#pragma once

#include "framework/effects/time/DelayBuffer.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <vector>

namespace orvane
{
/** One second-order section in transposed direct form II (a0 = 1), its coefficients and states in double
    precision: the effects' cut-offs are low against the rate (10 and 15 Hz), and in single precision
    their poles round onto or outside the unit circle at the higher host rates (a 10 Hz low-pass at
    192 kHz, a 15 Hz high-pass at 352.8 kHz), so the filter rings for ever or grows without bound. */
struct BiquadSection
{
    double a1 = 0, a2 = 0, b0 = 1, b1 = 0, b2 = 0;
    double s1 = 0, s2 = 0;

    /** Filters numSamples samples in place. */
    void process (float* samples, int numSamples) noexcept;
};

/** Fourth-order Butterworth high-pass as two biquad sections, designed (cutoff pre-warped) and run in
    double precision; the samples in and out are floats. */
struct ButterworthHighPass
{
    std::array<BiquadSection, 2> sections;
    float sampleRate = 44100.0f;

    /** Clears the state and designs the filter for the rate and cutoff (Hz). */
    void setHighPass (float newSampleRate, float cutoffHz) noexcept;
    /** Runs the first section, then the second, in place (in one pass). */
    void process (float* samples, int numSamples) noexcept;
    /** first.process (a, numSamples) and second.process (b, numSamples) in one loop: the same arithmetic,
        the four sections side by side (as the lanes of one vector where SSE2 is there). */
    static void processPair (ButterworthHighPass& first, ButterworthHighPass& second, float* a, float* b,
                             int numSamples) noexcept;
};

/** Writes the numSteps phases of phase += increment, added one step at a time in single precision, to
    phases and returns the last: the same values bit for bit, computed in runs whose steps do not wait on
    one another. */
float accumulatePhases (float phase, float increment, float* phases, int numSteps) noexcept;

/** The sequence of juce::Random::nextFloat from a seed, drawn a run at a time: eight interleaved streams
    of the same 48-bit linear congruential generator (each stream jumps eight steps at once, the streams
    side by side in vector lanes where AVX2 is there), so the runs cost a fraction of the calls they
    replace and hold the same values bit for bit. */
class UniformSequence
{
public:
    /** Starts the sequence juce::Random (seed) would give. */
    void setSeed (juce::int64 newSeed) noexcept;
    /** The next numValues values of juce::Random::nextFloat from the current state. */
    void next (float* values, int numValues) noexcept;

private:
    std::uint64_t seed = 1;
};

/** Gaussian noise scaled by 1 / 2.33, from its own generator seeded randomly at construction. */
class NoiseGenerator
{
public:
    static constexpr float gain = 1.0f / 2.33f;

    NoiseGenerator();
    /** Restarts the uniform values as juce::Random (seed) gives them (for reproducible renders). */
    void setSeed (juce::int64 seed) noexcept { uniforms.setSeed (seed); }

    /** Adds numSamples noise values to the samples: each a Gaussian value (standard deviation 1 / sqrt 2,
        by the Box-Muller transform of two uniform values) times the gain. */
    void addTo (float* samples, int numSamples) noexcept;

private:
    UniformSequence uniforms;
    std::array<float, 2 * 64> uniformRun {};
};

/** The random wander of the wow: per channel a mean-reverting random walk, low-passed at 10 Hz (JUCE's
    second-order low-pass design, made and filtered in double precision with the arithmetic of
    juce::dsp::IIR::Filter; the walk itself runs in single precision). */
class DriftGenerator
{
public:
    void prepare (double sampleRate, int maximumBlockSize, int numChannels);
    /** Draws the block's noise sequence (shared by every channel) and sets the walk from the variation
        amount wVar. */
    void update (int numSamples, float wVar) noexcept;
    /** A channel's drift for the first numSamples samples of the block (at most the block update drew). */
    void render (int channel, float* drift, int numSamples) noexcept;
    /** render (c, drift[c], numSamples) for every channel c below numChannels, two channels per loop. */
    void renderChannels (float* const* drift, int numChannels, int numSamples) noexcept;
    void setSeed (juce::int64 seed) noexcept { noise.setSeed (seed); }
    /** Puts channels whose walk has left the finite numbers back at the walk's mean. */
    void recoverNonFinite() noexcept;

    float getState (int channel) const noexcept { return states[static_cast<size_t> (channel)]; }
    /** The low-pass's coefficients as the walks are filtered with them (each channel has its own states). */
    const BiquadSection& getLowPass() const noexcept { return lowPass; }

private:
    friend class DriftPairLanes;

    float invSqrtSampleRate = 1.0f / std::sqrt (48000.0f);
    float invSampleRate = 1.0f / 48000.0f;
    std::vector<float> states;
    float sigma = 0, mu = 0, theta = 1;
    NoiseGenerator noise;
    juce::AudioBuffer<float> noiseBuffer; // the block's walk steps: the noise times invSqrtSampleRate and sigma
    BiquadSection lowPass; // the coefficients; its states are unused
    std::vector<std::array<double, 2>> filterStates;
    std::vector<float> lastValues;
};

/** The slow component: a cosine whose rate varies randomly per block, plus the drift. */
class WowModulator
{
public:
    void prepare (double sampleRate, int maximumBlockSize, int numChannels);
    /** Per block: depth target wDepth^3 (at least 0.001), rate 4.5^wRate - 1 Hz, varied upward by up to
        wDrift times itself at random, and the drift's noise. */
    void update (int numSamples, float wDepth, float wRate, float wVar, float wDrift) noexcept;

    /** Advances one channel by numSamples samples (at most the prepared block size): per sample the
        modulation term wowMs and the smoothed depth depthMs (d * depthScale), both in ms. */
    void render (int channel, float* wowMs, float* depthMs, int numSamples) noexcept;
    /** Brings a channel's phase into 0..2 pi. */
    void wrapPhase (int channel) noexcept;
    void recoverNonFinite() noexcept { drift.recoverNonFinite(); }

    /** render (c, wowMs[c], depthMs[c], numSamples) then wrapPhase (c), for every channel c below
        numChannels. Channels that have run in step with channel 0 since prepare share its cosines and
        depths (they hold the same phase and smoother); the drifts run two channels per loop. */
    void renderChannels (float* const* wowMs, float* const* depthMs, int numChannels, int numSamples) noexcept;
    /** Restarts the random rate variation and the drift's noise from a seed (for reproducible renders). */
    void setSeed (juce::int64 seed) noexcept;

    /** renderChannels in parts, for a caller that runs the drift walks itself, a run at a time (channels
        0 and 1, both in step with channel 0 since prepare; see rendersInStep): renderSharedRuns gives the
        block's cosines and depths and steps the phases and smoothers, getDrift and getDriftRun give the
        walks and where their values go, and combineRun turns a run of them into the wow and depth terms
        renderChannels would give. */
    bool rendersInStep (int numChannels) const noexcept
    {
        return numChannels <= channelsInStep && numChannels <= static_cast<int> (phases.size());
    }
    void renderSharedRuns (int numChannels, int numSamples) noexcept;
    DriftGenerator& getDrift() noexcept { return drift; }
    float* getDriftRun (int channel) noexcept { return driftRuns[static_cast<size_t> (channel)].data(); }
    void combineRun (int channel, float* wowMs, float* depthMs, int start, int numSamples) const noexcept;

    float getPhaseIncrement() const noexcept { return phaseIncrement; }
    float getDepthScale() const noexcept { return depthScale; }

private:
    float phaseIncrement = 0;
    float depthScale = 1000000.0f / 44100.0f;
    std::vector<float> phases;
    std::vector<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>> depthSmoothers;
    float sampleRate = 44100.0f;
    DriftGenerator drift;
    juce::Random random;
    std::vector<float> phaseRun, driftRun, depthRun;
    std::vector<std::vector<float>> driftRuns;
    std::vector<float*> driftPointers;
    int channelsInStep = 0;

    void renderCosinesAndDepths (int channel, int numSamples) noexcept;
    /** The wow and depth terms of samples start .. start + numSamples - 1 of the block's runs (drifts, wowMs
        and depthMs point at the first of them). */
    void combine (const float* drifts, float* wowMs, float* depthMs, int start, int numSamples) const noexcept;
};

/** The fast component: three harmonically related cosines around the base delay. */
class FlutterModulator
{
public:
    void prepare (double sampleRate, int maximumBlockSize, int numChannels);
    /** Per block: depth target sqrt (fDepth^3 * 81 / 625) (at least 0.001), rate 0.1 * 1000^fRate Hz. */
    void update (float fDepth, float fRate) noexcept;
    /** Advances one channel by numSamples samples (at most the prepared block size): the flutter term in ms. */
    void render (int channel, float* flutterMs, int numSamples) noexcept;
    void wrapPhases (int channel) noexcept;
    /** render (c, flutterMs[c], numSamples) then wrapPhases (c) for every channel c below numChannels;
        channels that have run in step with channel 0 since prepare copy its run. */
    void renderChannels (float* const* flutterMs, int numChannels, int numSamples) noexcept;

    /** The base delay, ms (350 samples at any rate). */
    float getOffsetMs() const noexcept { return offset; }
    float getIncrement() const noexcept { return increment1; }

private:
    std::vector<float> phases1, phases2, phases3;
    float amp1 = 0, amp2 = 0, amp3 = 0;
    std::vector<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>> depthSmoothers;
    float increment1 = 0, increment2 = 0, increment3 = 0;
    float offset = 0;
    float sampleRate = 48000.0f;
    std::vector<float> run1, run2, run3;
    int channelsInStep = 0;
};

/** Tape speed instability: the signal runs through a delay line modulated by wow and flutter, then a
    15 Hz fourth-order high-pass, and is blended with the dry signal by a linear mixer.

    The delay in samples does not depend on the sample rate: 350 samples of base delay, the wow adding
    1000 * d * (1 + cos + drift) samples and the flutter swinging by up to 409 * e samples around it.

    Setters and process are for the audio thread once prepared; prepare allocates. */
class TapeWowFlutter
{
public:
    /** The ceiling of the line length, in samples. */
    static constexpr int longestLineSamples = 2097152;
    /** The floor of the line length: every setting within the parameters' usual 0..1 ranges fits. */
    static constexpr int shortestLineSamples = 8192;

    /** The line length (samples) that holds every delay the largest fDepth, wDepth and wVar can give,
        within shortestLineSamples..longestLineSamples. */
    static int lineSamplesFor (float largestFDepth, float largestWDepth, float largestWVar) noexcept;

    TapeWowFlutter();

    void prepare (const juce::dsp::ProcessSpec& spec, int lineSamples);
    /** Clears the delay line, the mixer and the high-pass states; phases, smoothers and drift carry on. */
    void reset();

    /** The raw parameter values (each 0..1 in chains, used unchanged). */
    void setParameters (float fRate, float fDepth, float wRate, float wDepth, float wVar, float wDrift) noexcept;
    /** Wet proportion, clamped to 0..1. */
    void setMix (float newMix) noexcept;
    /** Restarts the random generators from a seed, so that two instances give the same output. */
    void setSeed (juce::int64 seed) noexcept { wow.setSeed (seed); }

    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    int getLineSamples() const noexcept { return lineSamples; }
    float getLastDelaySamples() const noexcept { return lastDelaySamples; }
    const WowModulator& getWow() const noexcept { return wow; }
    const FlutterModulator& getFlutter() const noexcept { return flutter; }

private:
    float fRate = 0, fDepth = 0, wRate = 0, wDepth = 0, wVar = 0, wDrift = 0;
    float sampleRate = 48000.0f;
    WowModulator wow;
    FlutterModulator flutter;
    void processChunk (const juce::dsp::AudioBlock<float>& block) noexcept;
    /** processChunk's delays, reads and high-pass for two channels in step: in runs, the drift walks of
        the next run in one loop with the high-pass of this one (two recursions that overlap). */
    void processInStepPair (const juce::dsp::AudioBlock<float>& channels, int numSamples) noexcept;
    void readDelayed (int channel, float* samples, int start, int numSamples) noexcept;

    DelayBuffer<DelayInterpolation::lagrange3rd> delayLine;
    std::vector<ButterworthHighPass> highPass;
    juce::dsp::DryWetMixer<float> mixer { 0 };
    std::vector<float> wowRun, depthRun, flutterRun; // per channel, one prepared block each
    std::vector<float*> wowPointers, depthPointers, flutterPointers;
    size_t runLength = 0;
    int lineSamples = 0;
    float lastDelaySamples = 0;
};
} // namespace orvane
