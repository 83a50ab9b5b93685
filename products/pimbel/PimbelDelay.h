#pragma once

#include "framework/effects/filters/FilterCascade.h"
#include "framework/effects/time/DelayBase.h"
#include "framework/effects/time/DelayBuffer.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

namespace pimbel
{
/** The settings of one tone filter of an echo: type 0 high-pass, 2 or 3 peak, 5 low-pass (1, 4 and
    any other value design nothing); frequency in Hz; gain in dB; quality (for the cut types its
    integer part, at most 7, is the last running section). */
struct DelayToneFilterSettings
{
    juce::int32 type = 2;
    float frequency = 1000.0f;
    float gain = 0.0f;
    float quality = 0.707f;
};

/** One tone filter inside an echo's feedback loop, run sample by sample on a left/right pair:
    the cut types are eight sections of an 18th-order Butterworth design (one cascade per side), the
    peak types one second-order section per side. Designed at prepare time only. */
class DelayToneFilter
{
public:
    /** Stores the rate and clears every state. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Designs the filter (frequency held below half the rate). Not while processing. */
    void setParameters (const DelayToneFilterSettings& settings);
    /** Filters one left and one right sample in place (audio thread). */
    void processSample (float& left, float& right) noexcept;
    /** processSample on each left/right pair of a run in turn (audio thread). */
    void processBlock (float* left, float* right, int numSamples) noexcept;
    /** Flushes tiny and non-finite state values (once a block). */
    void sanitise() noexcept;
    /** Clears every state. */
    void reset() noexcept;

    const DelayToneFilterSettings& getSettings() const noexcept { return settings; }
    /** The response of the left side at a frequency, as designed. */
    double magnitudeAt (double frequencyHz) const noexcept;

private:
    bool isCutType() const noexcept { return settings.type == 0 || settings.type == 5; }

    std::array<orvane::filters::FilterCascade, 2> cascades;
    orvane::filters::BiquadCoefficients peak;
    std::array<orvane::filters::BiquadState, 2> peakStates{};
    double sampleRate = 44100.0;
    DelayToneFilterSettings settings;
};

/** The fixed row of one echo head: delay times (ms) and tone frequencies (Hz) at "RepeatRate" 0
    and 1. */
struct EchoHeadSettings
{
    float timeAt0, timeAt1, upperToneAt0, upperToneAt1, lowerToneAt0, lowerToneAt1;
};

/** The parameters an echo head reads (plain values, not owned). */
struct EchoHeadParameters
{
    std::atomic<float>* onSwitch = nullptr;
    std::atomic<float>* single = nullptr;
    std::atomic<float>* repeatRate = nullptr;
    std::atomic<float>* delayIntensity = nullptr;
    std::atomic<float>* delayMix = nullptr;
};

class EchoHead;

/** The stereo echo of one head: two linear-interpolating delay lines whose time glides to its
    target through a 1 Hz low-pass, feedback through four tone filters (cut-low, low peak, high
    peak, cut-high) with a 50 ms feedback ramp, the right line fed with the feedback subtracted so
    that its repeats alternate in sign, and "Single" (feedback held) for one echo per input.

    The lines are sized at prepare for the head's longest time at the prepared rate (never more
    than maximumDelaySamples). The tone filters follow "RepeatRate" only at prepare.

    While every read of a block reaches behind the block's own writes (the echo times are longer
    than the block), each step runs as a loop over the block (times, reads, tone filters, output,
    feedback); otherwise, and for blocks longer than prepared, the block runs sample by sample. Both
    give the same samples. */
class StereoDelay final : public orvane::DelayBase
{
public:
    static constexpr int maximumDelaySamples = 768000;

    explicit StereoDelay (EchoHead& owner);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void update() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;

    /** Empties both lines, sets both feedback samples to 0 and clears the tone filters' states
        (the smoothers keep theirs). Not concurrently with process. */
    void clearLines() noexcept;

    /** The delay target of both lines, in samples. */
    double getTargetDelaySamples() const noexcept { return leftTarget; }
    /** Samples each line holds (its capacity at the prepared rate). */
    int getLineCapacity() const noexcept { return lineCapacity; }
    /** Bytes the two lines take. */
    size_t getLineMemoryBytes() const noexcept;
    float getLeftFeedbackSample() const noexcept { return leftFeedback; }
    float getRightFeedbackSample() const noexcept { return rightFeedback; }
    const DelayToneFilter& getToneFilter (int index) const noexcept { return toneFilters[(size_t)index]; }

private:
    double delayFor (float repeatRate) const noexcept;
    /** The glided times of the next numSamples samples into the glide arrays; true when each read
        reaches behind the run's own writes. */
    bool glide (int numSamples) noexcept;
    void processRun (float* left, float* right, int numSamples, bool on, bool single, bool stereo) noexcept;
    void processSampleBySample (float* left, float* right, int numSamples, bool on, bool single, bool stereo) noexcept;

    EchoHead& head;
    double sampleRate = 44100.0;
    double leftTarget = 0.0, rightTarget = 0.0;
    juce::SmoothedValue<float> feedbackGain;
    /** The left (0) and right (1) lines: JUCE's linear delay-line interpolation on a plain ring. */
    orvane::DelayBuffer<orvane::DelayInterpolation::linear> lines;
    /** The 1 Hz glides of the two times: JUCE's first-order TPT low-pass (its coefficient and its
        arithmetic), run inline. */
    double glideCoefficient = 0.0, leftGlideState = 0.0, rightGlideState = 0.0;
    float leftFeedback = 0.0f, rightFeedback = 0.0f;
    int lineCapacity = 0;
    std::array<DelayToneFilter, 4> toneFilters;
    /** Per-sample work arrays of one block (sized at prepare for the largest block). */
    std::vector<float> glideLeft, glideRight, echoLeft, echoRight, gains;
    int runCapacity = 0;
};

/** One echo head: its settings row, its parameters, a balanced dry/wet mixer and its StereoDelay. */
class EchoHead
{
public:
    EchoHead (EchoHeadSettings settings, EchoHeadParameters parameters);

    /** Prepares the delay and the mixer (not while processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Runs the head over the block in place: the block as dry, the echo as wet at "DelayMix". */
    void process (juce::dsp::AudioBlock<float> block) noexcept;
    /** Empties the lines, feedback samples and tone filters and resets the mixer. */
    void clear() noexcept;

    static float plain (const std::atomic<float>* value, float fallback = 0.0f) noexcept
    {
        return value != nullptr ? value->load() : fallback;
    }

    const EchoHeadSettings settings;
    const EchoHeadParameters parameters;
    juce::dsp::DryWetMixer<float> mixer;
    juce::dsp::ProcessSpec spec{44100.0, 512, 2};
    StereoDelay delay;
};
} // namespace pimbel
