#pragma once

#include "YuvikDsp.h"
#include "YuvikParameters.h"

#include "framework/core/ProductFrame.h"
#include "framework/effects/Oversampler.h"
#include "framework/effects/filters/BleedBand.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <vector>

namespace yuvik
{
/** The level values of the two meters, linear amplitudes (block RMS), written by the audio thread
    with atomic exchanges and read by the panel: input left, right and shown level, then output
    left, right and shown level. */
struct VUMeterState
{
    std::atomic<float> inputLeft{0.0f}, inputRight{0.0f}, inputShown{0.0f};
    std::atomic<float> outputLeft{0.0f}, outputRight{0.0f}, outputShown{0.0f};
};

/** The block averaging of the two meters: one ring index over a window of 10 blocks, per meter
    and side a ring of the last levels and their running sum; the shown level (the larger side's
    mean) is published every 10th block. Audio thread. */
struct MeterWindow
{
    static constexpr int length = 10;

    struct Side
    {
        std::array<float, length> ring{};
        float sum = 0.0f;
        void push (int index, float level) noexcept
        {
            sum += level - ring[(size_t) index];
            ring[(size_t) index] = level;
        }
    };

    /** Advances the ring and takes one block's levels of both meters. */
    void push (float inLeft, float inRight, float outLeft, float outRight, VUMeterState& state) noexcept;

    int index = 0;
    Side inputLeft, inputRight, outputLeft, outputRight;
};

/** The square root of the mean of the squares of the first numSamples samples of one channel
    (summed in double precision); 0 for no samples or a channel the buffer lacks. */
float blockRms (const float* samples, int numSamples) noexcept;

/** The plug-in object of Yuvik, the bus compressor with a colouring front end: a four-times
    oversampled path of input gain, drive stage, input equaliser (per mode, morphed by the input
    gain), stereo width, the morphing compressor with its gain-reduction read-out, output gain and
    a dry/wet blend; a fixed latency of 60 samples, which the bypassed output keeps too.

    "AutoGain" couples the two gains in decibels ("OutGain" = -"InGain" and back), never while a
    preset loads or a state restores. */
class YuvikPlugin final : public orvane::FramePlugin
{
public:
    static constexpr int latencySamples = 60;
    static constexpr int oversamplingFactor = 4;
    /** The DSP blocks are prepared for 16 x the host rate while they run at 4 x: this defines the sound. */
    static constexpr int preparedRateFactor = 16;

    explicit YuvikPlugin (juce::AudioProcessor& processor);
    ~YuvikPlugin() override;

    void bindParameters() override;
    void connectParameters() override;
    int computeLatencySamples() override { return latencySamples; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    /** Clears the signal path's filters, delays, followers, oversampler and responses' tails;
        the settings stay. */
    void forgetPastAudio() noexcept override;
    void processBlock (juce::AudioBuffer<float>& buffer) override;

    /** The rate, block size and channels the DSP blocks were prepared with (16 x the host rate and block). */
    const juce::dsp::ProcessSpec& getPreparedSpec() const noexcept { return preparedSpec; }

    juce::RangedAudioParameter* blendAmount = nullptr;
    juce::RangedAudioParameter* width = nullptr;
    juce::RangedAudioParameter* inGain = nullptr;
    juce::RangedAudioParameter* outGain = nullptr;
    juce::RangedAudioParameter* bypass = nullptr;
    juce::RangedAudioParameter* autoGainSwitch = nullptr;
    juce::RangedAudioParameter* mode = nullptr;
    juce::RangedAudioParameter* grValue = nullptr;

    VUMeterState meterState;
    MorphedValues morphedValues;
    juce::Atomic<float> gainReduction{0.0f};

    std::unique_ptr<MorphCompressor> morphCompressor;
    WaveshaperFx driveStage;
    std::unique_ptr<orvane::filters::BleedBand> inputEqualiser;
    juce::dsp::IIR::Filter<float> sideShelf;

private:
    void processWidth (const juce::dsp::AudioBlock<float>& block, int numHostSamples) noexcept;
    void applyBypass (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept;

    std::unique_ptr<orvane::Oversampler> oversampler;
    juce::dsp::Gain<float> inputGain, outputGain;
    juce::dsp::DryWetMixer<float> mainMixer;
    MeterWindow meterWindow;
    juce::dsp::ProcessSpec preparedSpec{};
    double hostRate = 44100.0;
    int preparedChannels = 0;

    juce::AudioBuffer<float> dryCopy;
    juce::AudioBuffer<float> sideBuffer;
    /** The bypassed output: the input delayed by the reported latency, kept running always. */
    juce::AudioBuffer<float> bypassDelay;
    int bypassDelayIndex = 0;
    float bypassMix = 0.0f; ///< 1 while bypassed; a change fades over one block
};
} // namespace yuvik
