#pragma once

#include "framework/effects/time/DelayBuffer.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace orvane
{
/** Stereo ping-pong delay with a saturating feedback path.

    Two mono lines run side by side, the left at half the delay time and the right at the full time.
    Each line's output goes through an expanding shaper followed by a normalised soft clipper whose
    steepness is the drive; the left output blends both lines by the ping-pong width, the right output
    is the right line, and each side feeds the opposite line (the right line inverted) at the repeats
    level. A linear dry/wet mixer blends the result with the input. Each line's delay time glides to
    its target through a first-order low-pass (1 kHz unless the options say otherwise).

    The Options hold what its users tell apart: the glide's cutoff, where a time beyond the lines is
    limited, the feedback ramp, the drive law, the mixer and the clearing of a non-finite loop.

    All setters and process are for the audio thread once prepared; prepare allocates. */
class PingPongDelay
{
public:
    /** The longest line any setting can ask for, in samples. */
    static constexpr int longestLineSamples = 768000;

    enum class DriveLaw
    {
        scaled, ///< steepness 1 + 19 x drive (drive below 0 used as 0)
        direct  ///< steepness = drive
    };

    struct Options
    {
        /** Cutoff of the one-pole glide of each line's delay time, in Hz. */
        double glideHz = 1000.0;
        /** Limit each line's target to the line before it glides (else the glide runs towards the time
            asked and each read is limited to the line). */
        bool limitTarget = true;
        /** The feedback level ramps in floor (rampSeconds x rate) steps, two a sample (left, then right),
            so over half that time. */
        double feedbackRampSeconds = 0.05;
        DriveLaw driveLaw = DriveLaw::scaled;
        /** Blend the echoes with the input by the mix; without it the block is all echoes. */
        bool dryWetMixer = true;
        /** After a block that carries a non-finite sample, zero it and start both lines from silence. */
        bool clearNonFinite = true;
    };

    PingPongDelay();
    explicit PingPongDelay (Options options);

    /** Sizes both lines for lineSamples (limited to 1..longestLineSamples) and clears all state.
        Message thread, or wherever the owner is prepared. */
    void prepare (const juce::dsp::ProcessSpec& spec, int lineSamples);
    /** Clears both lines, the delay-time glide and the feedback; the feedback gain jumps to its target. */
    void reset();

    /** Wet proportion, clamped to 0..1. */
    void setMix (float newMix) noexcept;
    /** Saturation drive, turned into the clipper steepness by the options' drive law. */
    void setDrive (float newDrive) noexcept;
    /** Blend of the left output: width * left line + (1 - width) * right line (not clamped). */
    void setPingPongWidth (float newWidth) noexcept { pingPongWidth = newWidth; }
    /** Feedback level in dB (10^(dB x 0.05)); at or below -100 dB there is no feedback. The ramp towards
        it starts at the next block. */
    void setRepeatsDb (float newRepeatsDb) noexcept;
    /** Feedback level as a gain, for an owner with its own dB law; ramps as setRepeatsDb. */
    void setFeedbackGain (float newGain) noexcept { feedbackTarget = newGain; }
    /** Echoes heard (on, the default) or not: while off the block keeps its input, the lines take it
        with the feedback last sent, and the feedback level does not move. */
    void setEchoesOn (bool shouldPlay) noexcept { echoesOn = shouldPlay; }
    /** Feedback on or off; while off nothing is fed back. */
    void setRepeatsOn (bool shouldRepeat) noexcept { repeatsOn = shouldRepeat; }
    /** Full delay time in samples (the right line); the left line runs at half of it. Times beyond
        what the lines hold are clamped to the line length, negative times to 0. */
    void setDelaySamples (int newDelaySamples) noexcept { delaySamples = newDelaySamples; }
    /** Both glides jump to the times of the current delay, so the echoes start at their times. */
    void jumpToDelay() noexcept;

    /** Processes a block in place. Channel 0 carries the left side; channel 1 the right side when the
        block has exactly two channels, otherwise the right result is written to channel 0 as well. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** The longest delay the prepared lines hold, in samples. */
    int getLineSamples() const noexcept { return lineSamples; }
    int getDelaySamples() const noexcept { return delaySamples; }
    float getDriveSteepness() const noexcept { return steepness; }
    /** The feedback gain the ramp stands at now. */
    float getCurrentFeedbackGain() const noexcept { return feedbackGain.getCurrentValue(); }

    /** The delay time of a synced note value (index as in tempo::noteFractionOfBar) at the shared tempo,
        truncated to whole samples. */
    static int syncedDelaySamples (double sampleRate, int noteIndex) noexcept;
    /** A free delay time in milliseconds as whole samples (truncated); negative times give 0, times
        beyond the longest line give the longest line. */
    static int freeDelaySamples (double sampleRate, float timeMs) noexcept;

    /** The feedback-path saturation at steepness k: the expanding shaper, then the clipper normalised
        so that an input of 1 gives 1. */
    static float saturate (float x, float k, float inverseClipperAtK) noexcept;

private:
    /** The glide of one line's delay time: JUCE's first-order TPT low-pass (its arithmetic), which
        stops stepping once a step leaves its state unchanged: every later step towards the same target gives
        the same value. */
    class TimeGlide
    {
    public:
        void prepare (double sampleRate, double cutoffHz) noexcept;
        void reset (double value = 0.0) noexcept { state = value; }
        /** The next numSamples glide values towards target; returns the index from which they are all equal. */
        int fill (float* delays, int numSamples, double target) noexcept;

    private:
        double state = 0.0, coefficient = 0.0;
    };

    void processChunk (const juce::dsp::AudioBlock<float>& wet) noexcept;
    void resetMixer() noexcept;
    void pushDry (const juce::dsp::AudioBlock<float>& block) noexcept;
    void mixWet (const juce::dsp::AudioBlock<float>& block) noexcept;
    /** Each line's target delay, limited to the line when the options say so. */
    double leftTarget() const noexcept;
    double rightTarget() const noexcept;
    /** Saturates a run of line outputs in place. */
    void saturateRun (float* samples, int numSamples) const noexcept;

    static constexpr int leftLine = 0, rightLine = 1;

    Options options;

    // The dry/wet mixer: juce::dsp::DryWetMixer's linear rule without latency (the same volumes,
    // ramps and arithmetic), with the block kept in dryBlock and, while neither volume ramps, the
    // two scalings and the sum made in one pass.
    juce::AudioBuffer<float> dryBlock;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryVolume, wetVolume;
    DelayBuffer<DelayInterpolation::linear> lines; // two mono lines: left, right
    TimeGlide leftTimeSmoother, rightTimeSmoother;
    juce::SmoothedValue<float> feedbackGain;
    // Each line's gliding delay at every sample of a block.
    std::vector<float> leftDelays, rightDelays;

    double sampleRate = 44100.0;
    int lineSamples = 0;
    float mix = 0.5f;
    float feedbackTarget = 0.0f;
    float pingPongWidth = 0.5f;
    float steepness = 1.475f;
    float inverseClipperAtSteepness = 1.0f;
    float leftFeedback = 0.0f, rightFeedback = 0.0f;
    int delaySamples = 0;
    bool repeatsOn = true;
    bool echoesOn = true;
    bool prepared = false;
};
} // namespace orvane
