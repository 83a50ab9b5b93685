#pragma once

#include "framework/effects/layer/VantrelEffectBase.h"

#include <atomic>

namespace rendavo
{
/** A compressor layer's settings, one record per compressor, owned by the processor: written by
    the decade switch and the drift step (message thread), read at every block (audio thread); each
    field alone by atomic exchange. The wet share is the host parameter CompressorMix, bound by the
    processor at construction. */
struct CompressorSettings
{
    std::atomic<float> stereoCompThresh{-22.0f};            ///< dB
    std::atomic<float> stereoCompAttack{95.0f};             ///< ms
    std::atomic<float> stereoCompRelease{124.0f};           ///< ms
    std::atomic<float> stereoCompRatio{4.9f};               ///< the drift step moves it
    std::atomic<float> stereoCompMakeup{1.16f};             ///< linear factor
    std::atomic<float> stereoCompKnee{2.9f};                ///< knee factor (see CompressorCore)
    std::atomic<float> stereoCompSideChainHighpass{200.0f}; ///< Hz
    std::atomic<bool> stereoCompAutoGain{true};
    /** CompressorMix (0 to 1); null leaves the compressor fully wet. */
    std::atomic<float>* compressorMix = nullptr;
};

/** The gain computer and envelope of the compressor layers: a feed-forward design with a soft knee
    whose effective ratio falls from the full ratio to 1 across the knee, detecting the mean of the
    side-chain channels, with a +1 dB lift of the uncompressed signal and an optional automatic
    gain of -T / (2R) dB. Audio thread. */
class CompressorCore
{
public:
    /** Ratios above this behave as a limiter's 200. */
    static constexpr float limiterRatioThreshold = 30.0f;
    static constexpr float limiterRatio = 200.0f;
    /** The detector's floor, dB (a power at or below 1e-6). */
    static constexpr float silenceDb = -60.0f;

    /** The working copies of one block, from the settings record and the mix. */
    struct Settings
    {
        float thresholdDb = 0.0f, ratio = 1.0f, knee = 0.0f, attackMs = 0.0f, releaseMs = 0.0f;
        float makeup = 1.0f, mix = 1.0f;
        bool autoGain = false;
    };

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    void setMode (int newMode) noexcept { mode = newMode; }
    void resetEnvelope() noexcept { envelopeDb = 0.0f; }

    /** Takes the block's settings and derives the ratio, the coefficients and the automatic gain. */
    void setSettings (const Settings& newSettings) noexcept;

    /** Compresses the block in place, detecting on sideChain (same length; any channel count). */
    void process (const juce::dsp::AudioBlock<float>& block,
                  const juce::dsp::AudioBlock<const float>& sideChain) noexcept;

    /** The static curve's gain reduction in dB for a detector level L in dB (0 below the knee). */
    float gainReductionFor (float levelDb) const noexcept;
    /** The coefficient of a time constant: 0.36787945^(1 / (fs x ms / 1000)), 0 for 0 ms. */
    static float coefficientFor (float sampleRate, float milliseconds) noexcept;

    float getEnvelopeDb() const noexcept { return envelopeDb; }
    float getLastDetectorDb() const noexcept { return lastDetectorDb; }
    float getLastGain() const noexcept { return lastGain; }
    float getEffectiveRatio() const noexcept { return effectiveRatio; }
    float getAutoGainFactor() const noexcept { return autoGainFactor; }

private:
    int mode = 1;
    juce::dsp::ProcessSpec spec{44100.0, 0, 0};
    Settings settings;
    float effectiveRatio = 1.0f, attackCoefficient = 0.0f, releaseCoefficient = 0.0f, autoGainFactor = 1.0f;
    float envelopeDb = 0.0f, lastDetectorDb = silenceDb, lastGain = 1.0f;
};

/** The compressor layers "COMP1" and "COMP2": a CompressorCore detecting on the block high-passed
    at the record's side-chain frequency (a 0.5-Q high-pass shared by every channel filter), with a
    gain-reduction readout; its ratio drifts by 0.1 steps within the owner's compressor drift
    bounds. The side-chain buffer is sized in prepare for the prepared block (a larger block is
    processed in pieces), so process never allocates. */
class CompressorEffect final : public orvane::VantrelEffectBase
{
public:
    static constexpr double driftStep = 0.1;
    static constexpr float sideChainQuality = 0.5f;
    static constexpr float preparedHighPassHz = 20.0f;

    CompressorEffect (orvane::LayerEffectOwner* owner, CompressorSettings& settings, void* processorSlot,
                      const std::atomic<bool>* bypassFlag);
    ~CompressorEffect() override;

    /** Sizes the side chain and one high-pass per channel, clears the envelope. May allocate. */
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    /** Compresses the block in place and counts towards the next drift step. Audio thread. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    /** Clears the envelope. */
    void reset() override;

    /** The drift step: the ratio moved 0.1 up or down at random, held within the bounds; restarts
        the count. Message thread. */
    void handleAsyncUpdate() override;

    /** The gain the last sample got, in dB (at least -100). Any thread. */
    float getGainReductionDb() const noexcept { return gainReductionDb.load(); }
    int getProcessCount() const noexcept { return processCount.load(); }
    const CompressorCore& getCore() const noexcept { return core; }
    int getNumSideChainFilters() const noexcept { return filters.size(); }

private:
    void processPiece (const juce::dsp::AudioBlock<float>& block) noexcept;

    std::atomic<float> gainReductionDb{0.0f};
    int detectorMode = 1;
    juce::AudioBuffer<float> sideChain;
    juce::dsp::IIR::Coefficients<float>::Ptr highPass;
    juce::OwnedArray<juce::dsp::IIR::Filter<float>> filters;
    int integerSampleRate = 44100;
    CompressorCore core;
    CompressorSettings& settings;
    /** Counted on the audio thread, restarted by the drift step on the message thread. */
    std::atomic<int> processCount{0};
};
} // namespace rendavo
