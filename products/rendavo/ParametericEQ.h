#pragma once

#include "framework/effects/layer/VantrelEffectBase.h"

#include <array>
#include <atomic>

namespace rendavo
{
/** The equaliser layer's settings, owned by the processor: written by the decade switch and the
    drift step (message thread), read by the equaliser at every block (audio thread). Each field is
    written alone by atomic exchange. The slopes are whole numbers s (0 to 7) stored as floats: a
    cut of order 2s + 2. */
struct EqSettings
{
    std::atomic<float> lowCutFreq{107.0f}, highCutFreq{4424.0f}; ///< Hz
    std::atomic<float> peakFreq1{200.0f}, peakGain1{0.0f}, peakQuality1{10.0f};
    std::atomic<float> peakFreq2{1163.0f}, peakGain2{1.86f}, peakQuality2{0.94f};
    std::atomic<float> peakFreq3{5000.0f}, peakGain3{0.0f}, peakQuality3{10.0f};
    std::atomic<float> lowCutSlope{0.0f}, highCutSlope{0.0f};
};

/** The equaliser layer "EQ1": a Butterworth low cut, three peak filters and a Butterworth high cut
    per channel (JUCE's transposed direct form II biquads), redesigned from its EqSettings record
    at every block; its high cut drifts by 50 Hz steps within the owner's equaliser drift bounds.

    Every filter owns its coefficient object, made in prepare; the designs are computed in place
    (JUCE's array coefficient forms, the same sections FilterDesign's high-order Butterworth
    methods give), so process never allocates. A design frequency is held below half the sample
    rate. Channel 0 runs the left chain, channel 1 (a two-channel block only) the right one; other
    channels are left untouched. */
class ParametericEQ final : public orvane::VantrelEffectBase
{
public:
    /** Cascade sections of each cut. */
    static constexpr int maximumSections = 8;
    /** Hz moved by one drift step. */
    static constexpr float driftStepHz = 50.0f;
    /** Highest design frequency as a part of the sample rate (just below half of it). */
    static constexpr double highestDesignRatio = 0.49;

    /** owner: the preset manager whose equaliser drift values it follows; settings: the processor's
        record (must outlive the layer). Message thread. */
    ParametericEQ (orvane::LayerEffectOwner* owner, EqSettings& settings, void* processorSlot,
                   const std::atomic<bool>* bypassFlag);
    ~ParametericEQ() override;

    /** Clears every filter, keeps the sample rate, designs the coefficients. May allocate. */
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    /** Redesigns, filters the block in place and counts towards the next drift step. Audio thread. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    /** Does nothing. */
    void reset() override;

    /** The drift step: highCutFreq moved 50 Hz up or down at random, held within the bounds.
        Message thread. */
    void handleAsyncUpdate() override;

    /** A cut: eight sections with their own bypass flags, and the stage's flag. */
    struct Cut
    {
        std::array<juce::dsp::IIR::Filter<float>, maximumSections> sections;
        std::array<bool, maximumSections> sectionBypassed{};
        bool bypassed = true;
    };

    /** One channel's stages in processing order. */
    struct ChannelChain
    {
        Cut lowCut;
        std::array<juce::dsp::IIR::Filter<float>, 3> peaks;
        std::array<bool, 3> peakBypassed{true, true, true};
        Cut highCut;
    };

    const ChannelChain& getChain (int channel) const noexcept { return channel == 0 ? left : right; }
    int getProcessCount() const noexcept { return processCount; }

private:
    void updateCoefficients() noexcept;
    static void designCut (Cut& cut, bool highPass, float frequency, double sampleRate, int slope) noexcept;
    static void processChain (ChannelChain& chain, float* samples, int numSamples) noexcept;

    EqSettings& settings;
    ChannelChain left, right;
    int processCount = 0;
};
} // namespace rendavo
