#pragma once

#include "framework/effects/Oversampler.h"
#include "framework/effects/saturation/StageDsp.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

namespace orvane
{
/** The settings of a distortion layer, owned by the product processor, which writes them from its
    parameters (any thread); the engine reads them at every block. The two indices are stored as
    floats and truncated. */
struct DistortionLayerParameters
{
    std::atomic<float> distortionLow{20000.0f}; ///< low-pass cutoff, Hz
    std::atomic<float> distortionHigh{20.0f};   ///< high-pass cutoff, Hz
    std::atomic<float> distortionGain{1.0f};    ///< clipper steepness k
    std::atomic<float> distortionClip{1.0f};    ///< clipper negative-side level c
    std::atomic<float> distortionMix{1.0f};     ///< wet share, 0..1
    std::atomic<float> distortionOut{0.0f};     ///< output gain, dB (silent at or below -100)
    std::atomic<float> waveShapers{0.0f};       ///< shaper index 0..8 (FEXP2 ... ASQRT), else none
    std::atomic<float> clippers{0.0f};          ///< clipper index 0..3 (TANH, ATAN, SIG, FEXP), else none
};

/** The distortion engine of the layer effects: high-pass, optional up-sampling, one of the nine
    shaper curves and one of the four clipper curves (framework/effects/saturation/ShaperCurves.h),
    down-sampling, low-pass, output gain and a dry/wet blend.

    It reads a DistortionLayerParameters record it does not own at every block, plus a mix offset
    (the drift of its layer) added to the record's mix. Four two-channel oversamplers of factor 1,
    2, 4 and 8 (half-band polyphase IIR at JUCE's maximum quality) are built at construction; the
    first is selected, so the engine runs at the host rate unless setOversamplerIndex chooses
    another. With a factor above 1 the dry path is delayed by that oversampler's latency minus an
    offset (3 samples unless the owner gives another).

    Processes at most two channels (more are left untouched); a block longer than the prepared
    maximum is processed in pieces. Non-finite input samples are treated as silence. */
class WaveshaperFx
{
public:
    static constexpr int numOversamplers = 4;
    static constexpr double outputRampSeconds = 0.02;
    /** Samples subtracted from an oversampler's latency to give the dry-path delay. */
    static constexpr int dryDelayOffsetSamples = 3;
    static constexpr int maximumChannels = 2;

    /** parameters: the settings record (null: the engine passes audio through unchanged).
        dryDelayOffset: samples subtracted from an oversampler's latency to give the dry-path delay
        (0: the dry path is delayed by the whole latency, as a latency-matched blend wants). */
    explicit WaveshaperFx (const DistortionLayerParameters* parameters, int dryDelayOffset = dryDelayOffsetSamples);
    ~WaveshaperFx();

    /** Prepares the filters, the blend, the output gain (0.02 s ramp) and every oversampler.
        Allocates; call before processing, never concurrently with process. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Reads the record and distorts the block in place. Audio thread; allocation-free. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** Zeroes both filter states, resets the blend and the oversamplers; the output gain jumps to
        its target. */
    void reset() noexcept;

    /** Chooses the oversampler: 0 (factor 1), 1 (2), 2 (4) or 3 (8); other values are ignored.
        Any thread; takes effect at the next block. */
    void setOversamplerIndex (int index) noexcept;
    int getOversamplerIndex() const noexcept { return oversamplerIndex.load(); }

    /** Offset added to the record's mix before it is limited to 0..1 (any thread). */
    void setMixOffset (float offset) noexcept { mixOffset.store (offset); }
    float getMixOffset() const noexcept { return mixOffset.load(); }

    /** The dry-path delay in samples the chosen oversampler gives (0 for factor 1). */
    int getDryDelaySamples() const noexcept;
    /** The dry-path delay in samples the oversampler of that index (0 to 3) gives once prepared;
        0 for another index. */
    int getDryDelaySamples (int index) const noexcept;
    /** The wet share used at the last block. */
    float getAppliedMix() const noexcept { return appliedMix; }

private:
    void readSettings() noexcept;
    void processChunk (const juce::dsp::AudioBlock<float>& block) noexcept;

    const DistortionLayerParameters* parameters;
    const int dryDelayOffset;
    waveshapers::FirstOrderTpt lowpass{waveshapers::FirstOrderTpt::Type::lowpass};
    waveshapers::FirstOrderTpt highpass{waveshapers::FirstOrderTpt::Type::highpass};
    waveshapers::DelayedDryWet mixer;
    juce::dsp::Gain<float> outputGain;
    std::array<std::unique_ptr<Oversampler>, numOversamplers> oversamplers;
    std::array<int, numOversamplers> dryDelays{};
    std::atomic<int> oversamplerIndex{0};
    std::atomic<float> mixOffset{0.0f};
    juce::dsp::ProcessSpec spec{};
    float lowpassHz = -1.0f, highpassHz = -1.0f;
    float drive = 1.0f, negativeSide = 1.0f;
    float appliedMix = 1.0f;
    int shaperIndex = 0, clipperIndex = 0;
    int activeOversampler = 0;
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE (WaveshaperFx)
};
} // namespace orvane
