#pragma once

#include "DunskEngine.h"

#include "framework/core/ProductFrame.h"

#include <array>
#include <atomic>
#include <memory>

namespace dunsk
{
/** Dunsk's plug-in object on the product frame: the ping-pong delay with its tone filters, drive,
    balanced blend, output limiter at -6 dBFS and output gain; a random mode that moves the delay's
    settings at a free or tempo-synced rate; meters of the input and output levels. */
class DunskPlugin : public orvane::FramePlugin, private juce::Timer
{
public:
    /** The limiter's ceiling, 10^(-6 / 20). */
    static constexpr double limiterCeiling = 0.5011872053146362;
    /** The look-ahead of the output limiter (and so the latency), in ms. */
    static constexpr double latencyMs = 2.5;

    explicit DunskPlugin (juce::AudioProcessor& processor);
    ~DunskPlugin() override;

    void bindParameters() override;
    void connectParameters() override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    /** Clears the delay lines (the echoes come back at the time in force), tone filters, mixer,
        output limiter and bypass delay; the settings stay. */
    void forgetPastAudio() noexcept override;
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    int computeLatencySamples() override { return latencySamples; }
    double getTailLengthSeconds() const override;
    void stateRestored() override;

    /** The latency at a sample rate: trunc(rate x 2.5 ms). */
    static int latencyFor (double sampleRate) noexcept { return static_cast<int> (sampleRate * 0.001 * latencyMs); }

    double lastHostTempo = -1.0;
    juce::SmoothedValue<float> outputGain;
    juce::RangedAudioParameter *outGainParameter = nullptr, *bypassParameterHandle = nullptr, *syncParameter = nullptr,
                               *randomOnParameter = nullptr, *randomSpeedParameter = nullptr;
    std::unique_ptr<DunskDelayChain> chain;
    int randomCounter = 0;
    float syncPhase = 0.0f, previousSyncPhase = 0.0f;
    StereoLinkedLimiter limiter;
    double sampleRate = 44100.0;
    bool monoInput = false;

    /** Hands the values the audio thread's random steps drew, and the engine already plays, to
        their parameters, so the host and the editor follow (message thread; also its timer). */
    void applyRandomValues();
    /** How many random steps the audio thread has taken. */
    std::atomic<int> randomSteps{0};

private:
    void timerCallback() override { applyRandomValues(); }
    static float gainOf (float decibels) noexcept { return decibels > -100.0f ? std::pow (10.0f, 0.05f * decibels) : 0.0f; }
    void snapOutputGain() noexcept;
    void trackTempo() noexcept;
    void runRandomMode (int numSamples) noexcept;
    void drawRandomValues() noexcept;
    void applyDrive (juce::dsp::AudioBlock<float>& block) noexcept;

    const std::atomic<float>* outGainValue = nullptr;
    const std::atomic<float>* bypassValue = nullptr;
    const std::atomic<float>* randomOnValue = nullptr;
    const std::atomic<float>* randomSpeedValue = nullptr;
    std::array<juce::RangedAudioParameter*, numRandomTargets> randomParameters{};
    std::array<std::atomic<float>, numRandomTargets> randomValues{};
    std::atomic<int> pendingRandomTargets{0};
    juce::Random random;
    std::atomic<bool> restoredOutputGain{false};
    LatencyDelay bypassDelay;
    int latencySamples = 0;
    int preparedChannels = 0;
};
} // namespace dunsk
