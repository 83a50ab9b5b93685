#pragma once

#include "framework/effects/FastMath.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace soundtouch
{
class SoundTouch;
}

namespace orvane
{
/** A critically damped follower (a second-order "smooth damp" spring): the value approaches its
    target without overshoot, taking about the smoothing time to get there. The state is kept in
    double precision: with a one-second smoothing time the per-sample steps fall below single
    precision near 1 and the value would stall short of its target. */
struct DampedSmoother
{
    /** The per-sample constants of one smoothing time at one sample rate. */
    struct Coefficients
    {
        Coefficients() = default;
        Coefficients (double smoothingSeconds, double sampleRate) noexcept;
        double omega = 0.0, decay = 1.0, inverseRate = 0.0;
    };

    /** Advances one sample toward the target and returns the new value. */
    float next (float targetValue, const Coefficients& c) noexcept
    {
        const double target = targetValue;
        if (current == target && velocity == 0.0)
            return targetValue; // settled

        const double change = current - target;
        const double temp = (velocity + c.omega * change) * c.inverseRate;
        velocity = (velocity - c.omega * temp) * c.decay;
        double value = target + (change + temp) * c.decay;

        if ((target > current && value > target) || (target < current && value < target) || !std::isfinite (value))
        {
            value = target;
            velocity = 0.0;
        }

        current = value;
        return static_cast<float> (value);
    }
    /** Advances n samples at once where next (target) would return the target n times: the value
        rests on the target and at most a residual velocity is left to decay (after a glide that
        takes a few minutes to reach zero), or the state is held where it is. Returns false,
        changing nothing, where neither is so.
        The velocity takes next()'s own steps, so the state is the same as after n calls.
        It holds because the velocity only shrinks: if the first step's value rounds to the
        target, every later one does. */
    bool skipWhileResting (float targetValue, const Coefficients& c, int n) noexcept
    {
        const double target = targetValue;
        if (current != target)
            return isHeldOn (targetValue, c);
        const double change = 0.0;
        if (velocity != 0.0 && target + (change + (velocity + c.omega * change) * c.inverseRate) * c.decay != target)
            return false;
        for (int j = 0; j < n && velocity != 0.0; ++j)
        {
            const double temp = (velocity + c.omega * change) * c.inverseRate;
            velocity = (velocity - c.omega * temp) * c.decay;
        }
        return true;
    }
    /** True where next (target) returns the target and leaves the state as it was, bit for bit, so
        that every later step does the same. A glide can end there a hair off its target: the value's
        last step is smaller than half the spacing of doubles next to it and rounds away, and the
        velocity settles where that distance holds it, so the state never reaches the target itself. */
    bool isHeldOn (float targetValue, const Coefficients& c) const noexcept
    {
        auto probe = *this;
        const auto value = probe.next (targetValue, c);
        return std::bit_cast<std::uint32_t> (value) == std::bit_cast<std::uint32_t> (targetValue) &&
               std::bit_cast<std::uint64_t> (probe.current) == std::bit_cast<std::uint64_t> (current) &&
               std::bit_cast<std::uint64_t> (probe.velocity) == std::bit_cast<std::uint64_t> (velocity);
    }
    /** Sets the value to the target at once, with no velocity. */
    void jump (float target) noexcept
    {
        current = target;
        velocity = 0.0;
    }

    double current = 0.0;
    double velocity = 0.0;
};

/** The signal path of the RERAZ effect: a modulated ping-pong delay of 20 ms to 6 s whose
    feedback loop runs through a DC blocker, a soft limiter, a threshold "chew" shaper, an
    optional SoundTouch pitch shifter and a one-pole low-pass, with forwards, backwards and
    blended reads of the line and an equal-power dry/wet mix.

    Threads: prepare on the host's prepare thread; setters and process on the audio thread.
    SoundTouch allocates whenever its pitch changes, so the audio thread only asks for a new
    pitch; a message-thread timer applies it (applyPendingPitch) under a lock that the audio
    thread merely tries. prepare pushes large blocks through SoundTouch at the extremes of the
    pitch range so that its buffers never grow while audio runs. */
class RerazDelay : private juce::Timer
{
public:
    static constexpr int maxChannels = 16;
    static constexpr int maxChunk = 512;
    static constexpr int minimumReadSamples = 512;
    static constexpr float tempoBpm = 120.0f;
    static constexpr float maxPitchSemitones = 24.0f;

    /** Values that follow linear smoothers (1 ms: time, modAmount, pingpong, chew, lowpass;
        2 ms: reverse, feedback, wet). */
    struct Targets
    {
        float time = 0.0f, modAmount = 0.0f, pingpong = 0.0f, chew = 0.0f;
        float reverse = 0.5f, feedback = 0.0f, lowpass = 0.5f, wet = 0.5f;
    };

    RerazDelay();
    ~RerazDelay() override;

    /** Sizes every buffer for the process set-up (channels beyond 16 are left untouched by process),
        configures SoundTouch at the given pitch in whole semitones and warms it. */
    void prepare (const juce::dsp::ProcessSpec& spec, float pitchSemitones);

    void setTargets (const Targets& newTargets) noexcept;
    void setModFreq (float newModFreq) noexcept { modFreq = newModFreq; }
    void setSyncTime (float newSyncTime) noexcept { syncTime = newSyncTime; }
    /** Pitch shift of the feedback loop in semitones (clamped to +-24). */
    void setPitch (float semitones) noexcept;
    void setSyncOn (bool shouldSync) noexcept { syncOn = shouldSync; }
    void setPingPost (bool shouldApplyAfterLoop) noexcept { pingPost = shouldApplyAfterLoop; }

    /** Processes the block in place. Audio thread. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** Applies a pitch that the audio thread asked for. Message thread (the timer calls it). */
    void applyPendingPitch();

    /** The pitch shifter's latency in samples at the last applied pitch (0 when it idles). */
    int getPitchLatencySamples() const noexcept;
    /** The pitch SoundTouch currently runs at, in semitones. */
    float getAppliedPitch() const noexcept { return appliedPitch.load(); }
    /** The delay in seconds for a time control d (0..1). */
    static float delaySecondsForTime (float d) noexcept { return 0.02f + 5.98f * d * d; }
    /** The length of one channel of the delay line, in samples. */
    int getLineLength() const noexcept { return lineLength; }
    int getChunkSize() const noexcept { return chunkSize; }

    /** The chew shaper of the loop for a sample y of the limited loop (|y| <= 1): what stays within
        the threshold is cut, the rest is rescaled to a and bent by (1 - (1 - |a|)^12.5)^exponent.
        Threshold and exponent 0 (no chew) give y back. Branch-free on fastExp and fastLog, so a loop
        over it vectorises; within 1e-6 of the same law on std::pow. */
    static float shapeChew (float y, float threshold, float exponent) noexcept
    {
        using fastmath::choose;
        const float within = choose (y < -threshold, -threshold, choose (y > threshold, threshold, y));
        const float a = (y - within) / (1.0f - threshold);
        const float rest = 1.0f - std::abs (a); // 0 or at least 2^-24, so its logarithm is finite
        const float tail = choose (rest > 0.0f, fastmath::fastExp (12.5f * fastmath::fastLog (rest)), 0.0f);
        const float inner = 1.0f - tail;
        const float bent = choose (inner > 0.0f, fastmath::fastPow (inner, exponent), 0.0f);
        const float shaped = choose (exponent == 0.0f, a, a * bent);
        return choose (shaped < -1.0f, -1.0f, choose (shaped > 1.0f, 1.0f, shaped));
    }

private:
    void timerCallback() override { applyPendingPitch(); }
    void processSegment (const juce::dsp::AudioBlock<float>& block, int start, int length, int channels) noexcept;
    void processChunk (const juce::dsp::AudioBlock<float>& block, int blockStart, int n, int channels) noexcept;
    void computeDelayFractions (int n, int channels) noexcept;
    void readFeedback (const juce::dsp::AudioBlock<float>& block, int blockStart, int n, int channels) noexcept;
    void conditionLoop (int n, int channels) noexcept;
    void lowpassLoop (int n, int channels) noexcept;
    void writeOutput (const juce::dsp::AudioBlock<float>& block, int blockStart, int n, int channels) noexcept;
    /** Channel k's post-loop ping-pong factor for each sample of the chunk (1 where it is not spread). */
    void fillPostFactors (int k, int n, int channels, float* factors) noexcept;
    void writeOutputChannel (const juce::dsp::AudioBlock<float>& block, int blockStart, int n, int k,
                             const float* postFactors) noexcept;
    void writeOutputPair (const juce::dsp::AudioBlock<float>& block, int blockStart, int n, int k,
                          const float* firstPostFactors, const float* secondPostFactors) noexcept;
    /** The ping-pong factor of a channel at position y (0 for the first channel, 1 for the last). */
    static float pingPongFactorAt (float y, float offset) noexcept
    {
        if (offset == 0.0f)
            return 1.0f;
        return offset > 0.0f ? 1.0f - offset * y : 1.0f - std::abs (offset) * (1.0f - y);
    }
    void configureShifters (double pitch);
    void shiftLoop (int n, int channels) noexcept;

    // settings
    float modFreq = 0.0f, syncTime = 0.0f, pitch = 0.0f;
    bool syncOn = false, pingPost = false;
    float lastRequestedPitch = 0.0f;

    juce::SmoothedValue<float> timeSmoother, modAmountSmoother, pingpongSmoother, chewSmoother, lowpassSmoother;
    juce::SmoothedValue<float> reverseSmoother, feedbackSmoother, wetSmoother;

    // prepared state
    float sampleRate = 44100.0f;
    int numChannels = 0;
    int maxBlock = 0;
    int chunkSize = maxChunk;
    int lineLength = 0;
    int writePosition = 0;
    double dcCoefficient = 0.0;

    std::vector<std::vector<float>> delayLine, loopBuffer, delayFractions;
    std::vector<float> interleaved, pingpongValues, chewThresholds, chewExponents;
    // per-sample values of a chunk that every channel shares
    std::vector<float> spanFractions, modulationDepths, modulationValues, feedbackGains, readLags, lowpassPoles;
    std::vector<float> reverseValues, forwardMix, backwardMix, wetGains, dryMix;
    std::vector<double> dcInput, dcOutput, lowpassState;
    std::vector<float> limiterGain;
    std::vector<int> reverseCounter;

    DampedSmoother latencySmoother[2];
    DampedSmoother depthSmoother;
    std::vector<DampedSmoother> delaySmoother, limiterSmoother, postPingPongSmoother;
    DampedSmoother::Coefficients latencyTime, depthTime, delayTime, limiterAttack, limiterRelease, postPingPongTime;

    double modulationPhase = 0.0;
    bool shiftingWasActive = false;
    float blockLatency = 0.0f;
    bool firstChunk = true;

    // cached transcendental values of the smoothed controls
    float cachedReverse = -1.0f, reverseCos = 1.0f, reverseSin = 0.0f;
    float cachedWet = -1.0f, wetSin = 0.0f, wetCos = 1.0f;
    float cachedLowpass = -1.0f, lowpassPole = 0.0f;

    // pitch shifting: groups of at most eight channels, one SoundTouch each
    std::vector<std::unique_ptr<soundtouch::SoundTouch>> shifters;
    std::vector<int> groupFirstChannel, groupChannelCount;
    juce::SpinLock shifterLock;
    std::atomic<float> requestedPitch{0.0f}, appliedPitch{0.0f};
    std::atomic<bool> pitchRequested{false};
    std::atomic<int> shifterLatency{0};
};
} // namespace orvane
