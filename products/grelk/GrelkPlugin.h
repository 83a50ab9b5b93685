#pragma once

#include "GrelkDrive.h"

#include "framework/core/ProductFrame.h"
#include "framework/effects/dynamics/NoiseGate.h"
#include "framework/effects/convolution/ImpulseResponseEngine.h"
#include "framework/effects/filters/BleedBand.h"

#include <array>
#include <atomic>
#include <memory>

namespace grelk
{
/** Which pair of the four impulse responses a "Time" position t plays and the second one's
    share: below 0.33 responses 0 and 1 with x = t / 0.33, below 0.66 responses 1 and 2 with
    x = (t - 0.33) / 0.33, above responses 2 and 3 with x = (t - 0.66) / 0.34. */
struct ResponsePair
{
    int first = 0, second = 1;
    float fraction = 0.0f;

    static ResponsePair at (float time) noexcept;
};

/** The gates' threshold in dB for a "Gate" position: -96 dB at 0, -14 dB at 1. */
inline float gateThresholdDb (float gate) noexcept { return gate * 82.0f - 96.0f; }

/** Grelk, the gated, driven convolution reverb: its plug-in object on the product frame.

    One block runs through: input meters, the pre gate ("GateLocation" PRE or BOTH), the pre
    drive (parallel compressor, waveshaper, presence peaks at 2090 and 3857 Hz), the pre-delay,
    the reverb (two of four impulse responses crossfaded by "Time", +18 dB), the post drive, the
    morphing low-pass and high-pass equalisers, the post gate (BOTH or POST), the output gain,
    and the blend with the dry input ("BlendAmount", none while "Bypass" is on). With
    "OverSampling" on, each drive stage that is on delays the block by its oversampler's latency:
    the product reports their sum as its latency, and the blend delays the dry input by the same
    (both follow the switches from the next block on). Smoothers take one step per block. The four convolutions share one message queue (its "Convolution
    background loader" thread) and one decoding loader.

    Construction, prepare and state calls on the message thread; processBlock on the audio
    thread, allocation-free and lock-free. */
class GrelkPlugin final : public orvane::FramePlugin
{
public:
    static constexpr int numResponses = 4;
    /** About +18 dB after the two halves of the crossfade. */
    static constexpr float reverbGain = 7.943283f;
    static constexpr int smootherSteps = 25;
    static constexpr double preDelayCapacityMs = 200.0;
    /** The longest delay the blend can give the dry input: both drive stages' oversamplers, with room. */
    static constexpr int maximumDryDelaySamples = 64;

    explicit GrelkPlugin (juce::AudioProcessor& processor);
    ~GrelkPlugin() override;

    void bindParameters() override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    /** Clears the signal path's filters, delays, followers, oversampler and responses' tails;
        the settings stay. */
    void forgetPastAudio() noexcept override;
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    /** The longest impulse response loaded so far (0 before the first has loaded). Any thread. */
    double getTailLengthSeconds() const override;
    /** The delay the drive stages add with the switches as they stand (0 with "OverSampling"
        off, and before the first prepare). Any thread. */
    int computeLatencySamples() override;
    void stateRestored() override;

    /** The file names the four convolutions ask for, shortest response first. */
    static const std::array<const char*, numResponses>& responseFileNames();

    orvane::ImpulseResponseEngine& getResponseEngine (int index) noexcept { return *engines[(size_t) (index & 3)]; }
    orvane::filters::BleedBand& getLowPassBand() noexcept { return *lowPassBand; }
    orvane::filters::BleedBand& getHighPassBand() noexcept { return *highPassBand; }
    WaveshaperFx& getDriveStage (bool pre) noexcept { return pre ? *preDriveStage : *postDriveStage; }
    CompressorUnit& getCompressor (bool pre) noexcept { return pre ? *preCompressor : *postCompressor; }
    orvane::dynamics::NoiseGate& getGate (bool pre) noexcept { return pre ? preGate : postGate; }
    /** Whether each gate ran in the last block. */
    bool gateRan (bool pre) const noexcept { return pre ? preGateRan : postGateRan; }
    float getTimePosition() const noexcept { return timeSmoother.getCurrentValue(); }
    float getOutputGain() const noexcept { return outGainSmoother.getCurrentValue(); }
    float getPreDelayMs() const noexcept { return preDelaySmoother.getCurrentValue(); }

    /** This instance's input level in dB, the lower of the two channels (-100 for silence or a
        one-channel block). Written by the audio thread, read by the editor; -100 until a block was
        processed. The meters (inputMeter, outputMeter) hold each channel's linear RMS of the last
        block, measured while they are read. */
    std::atomic<float> inputLevelDb{-100.0f};

private:
    /** Each channel's RMS (JUCE's, in single precision) into meter, while the meters are read. */
    void measure (orvane::MeterValues& meter, const juce::AudioBuffer<float>& buffer) const noexcept;
    struct Handles
    {
        juce::RangedAudioParameter *bypass = nullptr, *overSampling = nullptr, *preDrive = nullptr,
                                   *postDrive = nullptr, *time = nullptr, *preDelay = nullptr, *highPass = nullptr,
                                   *lowPass = nullptr, *gate = nullptr, *preDriveOn = nullptr, *postDriveOn = nullptr,
                                   *timeOn = nullptr, *gateOn = nullptr, *filterOn = nullptr, *preDelayOn = nullptr,
                                   *outGain = nullptr, *blendAmount = nullptr, *gateLocation = nullptr;
    };

    void snapSmoothers() noexcept;
    /** Reports the drive stages' delay (computeLatencySamples) to the host when it changed and
        delays the blend's dry input by it. */
    void updateDelays() noexcept;
    void runReverb (juce::dsp::AudioBlock<float> block) noexcept;
    void runPreDelay (juce::dsp::AudioBlock<float> block) noexcept;

    Handles p;
    juce::SmoothedValue<float> outGainSmoother{0.0f};
    juce::dsp::DryWetMixer<float> dryWetMixer{maximumDryDelaySamples};
    juce::SmoothedValue<float> timeSmoother{0.0f};

    orvane::ConvolutionLoaderThread convolutionQueue;
    orvane::BackgroundAudioLoader responseLoader{numResponses, orvane::BackgroundAudioLoader::Purpose::impulseResponse};
    std::array<std::unique_ptr<orvane::ImpulseResponseEngine>, numResponses> engines;
    std::array<bool, numResponses> convolutionIsReset{};

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> preDelayLine{38400};
    juce::SmoothedValue<float> preDelaySmoother{0.0f};

    DriveCurve preDriveCurve, postDriveCurve;
    using Peak = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    std::array<Peak, 2> toneFilters;
    CompressorCurve preCompressorCurve, postCompressorCurve;
    std::unique_ptr<WaveshaperFx> preDriveStage, postDriveStage;
    std::unique_ptr<CompressorUnit> preCompressor, postCompressor;
    std::unique_ptr<orvane::filters::BleedBand> lowPassBand, highPassBand;
    orvane::dynamics::NoiseGate preGate, postGate;

    juce::AudioBuffer<float> scratchA, scratchB;
    double sampleRate = 44100.0;
    int maximumDelaySamples = 0;
    bool prepared = false, preGateRan = false, postGateRan = false;
    /** Set by a state restore: the audio thread snaps the smoothers at its next block. */
    std::atomic<bool> snapPending{false};
};
} // namespace grelk
