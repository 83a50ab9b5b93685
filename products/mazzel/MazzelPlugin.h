#pragma once

#include "MazzelDsp.h"

#include "framework/core/ProductFrame.h"
#include "framework/effects/Oversampler.h"
#include "framework/effects/dynamics/BrumoLimiterChannel.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

namespace mazzel
{
/** The twelve meter values the audio thread writes and the panel reads, in this order: block RMS
    levels of the input (left, right), the input peaks since the last reset, the output levels,
    the output peaks, the block's gain-reduction readings (dB, 0 or more) and their peaks. The
    panel resets a peak pair by storing -100 into both. */
struct MeterBlock
{
    std::atomic<float> inputLevel[2]{{0.0f}, {0.0f}};
    std::atomic<float> inputPeak[2]{{0.0f}, {0.0f}};
    std::atomic<float> outputLevel[2]{{0.0f}, {0.0f}};
    std::atomic<float> outputPeak[2]{{0.0f}, {0.0f}};
    std::atomic<float> reductionLevel[2]{{0.0f}, {0.0f}};
    std::atomic<float> reductionPeak[2]{{0.0f}, {0.0f}};

    /** Stores -100 into both values of a peak pair (message thread). */
    static void resetPeaks (std::atomic<float> (&peaks)[2]) noexcept;
    /** Raises a peak to the level when the level is greater, without a lock (audio thread). */
    static void raisePeak (std::atomic<float>& peak, float level) noexcept;
};

/** Mazzel, the mastering processor, on the product frame.

    The signal path of every block: optional saturation ("DriveOn": a 20 Hz high-pass, a
    DriveShaper curve mixed in at one hundredth of "Drive", a 20 kHz low-pass) at 1x or 4x
    ("Oversampling"); optional stereo width ("WidthOn": the side signal through a 6874 Hz high
    shelf, mixed in at 0.9 x "Width"); the peak stage at 1x or 2x ("TruePeak"): "InputGain", the
    low and high energy shelves at "CrossOver" and a look-ahead limiter per channel at -0.1 dBFS
    (3 ms look-ahead, four 122 ms release stages); "OutGain" stepped over 25 blocks; the meters and
    the gain-reduction read-out "GrValue". "Bypass" (the host's bypass too) passes the input
    unchanged and reports no latency. Switching saturation or width in or out, and moving the
    width or an energy gain, glides over 10 ms instead of stepping.

    The latency is the true-peak oversampler's plus the limiter's look-ahead in base-rate
    samples, reported from the message thread: at prepare, at once when "TruePeak" changes on the
    message thread, and on the 50 ms timer, which also runs the automatic gain: while "AutoGain"
    is on, a change of one of its inputs sets "OutGain" to -InputGain - LF/2 - HF/2 (the energy
    gains of the shelves that are on) on the next tick. Preset loads and state restores never
    schedule that pass. */
class MazzelPlugin final : public orvane::FramePlugin, private juce::Timer
{
public:
    /** The ceiling of the limiters: the single-precision value of 10^(-0.1/20) (-0.1 dBFS). */
    static constexpr double ceiling = 0.98855310678482056;
    static constexpr double lookaheadMs = 3.0;
    static constexpr double releaseMs = 122.0;
    static constexpr int outputGainSteps = 25;
    static constexpr int timerIntervalMs = 50;

    /** Builds the DSP in its initial state, runs the frame's construction (the fifteen factory
        presets, "Default" loaded, the seven listened ids registered after it), snaps the output
        gain to "OutGain" and starts the timer. Message thread. */
    explicit MazzelPlugin (juce::AudioProcessor& processor);
    ~MazzelPlugin() override;

    void bindParameters() override;
    /** "TruePeak": the latency is refreshed at once on the message thread (on any other thread on
        the next tick). The auto-gain inputs schedule a pass unless a preset or state is being
        applied. Any thread; never allocates. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Prepares the oversamplers, limiters, shelves and filters for the rate and block size and
        reports the latency. Not on the audio thread. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    /** Clears the limiters, oversamplers, shelves and saturation filters; the settings and the
        section fades stay where they stand. */
    void forgetPastAudio() noexcept override;
    /** The signal path for one block (audio thread). */
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    /** The latency rule for the current settings, in base-rate samples; the reported latency when
        nothing is prepared. Any thread. */
    int computeLatencySamples() override;
    /** Reports computeLatencySamples() to the host when it changed. Message thread (or prepare). */
    void updateLatency() override;

    /** The pending automatic-gain pass, when one is pending and "AutoGain" is on. Message thread. */
    void applyAutoGain();
    /** The timer's work: applyAutoGain(), then updateLatency(). Message thread. */
    void timerCallback() override;

    /** The output level before a restore becomes the start of the ramp to the restored level. */
    void stateAboutToRestore() override;

    /** How long a section switch (and an energy gain, the width) takes to fade, in seconds. */
    static constexpr double fadeSeconds = 0.01;

    /** The automatic-gain value for the current inputs (dB, before the parameter's own clamp). */
    float autoGainTarget() const noexcept;

    MeterBlock meters;
    /** True while the panel shows the gain-reduction meter in place of the output meter. */
    juce::Value meterMode{juce::var (false)};
    std::atomic<bool> autoGainPending{false};

    juce::AudioParameterBool *bypass = nullptr, *driveOn = nullptr, *widthOn = nullptr, *oversampling = nullptr,
                             *truePeak = nullptr, *autoGain = nullptr, *lowEnergyOn = nullptr, *highEnergyOn = nullptr;
    juce::AudioParameterFloat *drive = nullptr, *width = nullptr, *inputGain = nullptr, *lowEnergyGain = nullptr,
                              *highEnergyGain = nullptr, *crossOver = nullptr, *outGain = nullptr, *grValue = nullptr;

    /** The look-ahead length of the limiters in fed samples, and the peak stage's oversampling
        index (0: 1x, 1: 2x) the audio runs at; read from any thread. */
    std::atomic<int> lookaheadSamples{0};
    std::atomic<int> truePeakIndex{0};

    /** The output gain the audio thread applies (linear, stepped once per block). */
    juce::SmoothedValue<float> outputGain;

private:
    void runSaturation (juce::dsp::AudioBlock<float>& block, int inputChannels) noexcept;
    void runWidth (juce::dsp::AudioBlock<float>& block) noexcept;
    void runPeakStage (juce::dsp::AudioBlock<float>& block) noexcept;
    void setPeakStageRate (double rate) noexcept;
    static float linearGainOf (float decibels) noexcept;
    /** The shelves' linear gains minus one for the current switches and gains. */
    double lowShelfTarget() const noexcept;
    double highShelfTarget() const noexcept;

    std::array<std::unique_ptr<orvane::Oversampler>, 2> driveOversamplers, truePeakOversamplers;
    DriveShaper driveShaper;
    juce::dsp::IIR::Filter<float> sideHighShelf;
    float sideShelfAmount = -1.0f;
    std::array<EnergyShelf, 2> lowEnergyShelves{EnergyShelf (EnergyShelf::Kind::low),
                                                EnergyShelf (EnergyShelf::Kind::low)};
    std::array<EnergyShelf, 2> highEnergyShelves{EnergyShelf (EnergyShelf::Kind::high),
                                                 EnergyShelf (EnergyShelf::Kind::high)};
    std::array<orvane::dynamics::BrumoLimiterChannel, 2> limiters;
    /** The peak stage hands the limiters runs of at most this many samples (held on the stack). */
    static constexpr size_t peakRunLength = 256;
    std::array<float, 2> truePeakLatency{0.0f, 0.0f};
    std::atomic<double> preparedRate{0.0};
    int driveOversamplingIndex = 0, previousDriveOversamplingIndex = -1;
    double inputGainLinear = 1.0;
    std::array<double, 2> blockReductionPeak{0.0, 0.0};

    // Section fades: the saturation's share, the width amount and the shelves' gains glide.
    juce::SmoothedValue<float> driveFade{0.0f}, widthAmount{0.0f};
    std::array<juce::SmoothedValue<double>, 2> lowShelfGain, highShelfGain;
    juce::AudioBuffer<float> dryScratch;

    /** A restore asks the audio thread to start the output gain at this level (linear). */
    std::atomic<bool> outputGainRestartPending{false};
    std::atomic<float> outputGainRestartValue{1.0f};
    /** A latency change seen off the message thread, reported on the next tick. */
    std::atomic<bool> latencyRefreshPending{false};

    JUCE_DECLARE_NON_COPYABLE (MazzelPlugin)
};
} // namespace mazzel
