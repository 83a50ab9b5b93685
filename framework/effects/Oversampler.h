#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace orvane
{
/** Cascaded 2x up- and down-sampling stages, the same filters and the same output as
    juce::dsp::Oversampling<float> with the same stages (its half-band polyphase IIR and half-band
    equiripple FIR types, coefficients from juce::dsp::FilterDesign), and the same latency,
    including the optional Thiran fractional delay that makes the latency a whole number of
    samples.

    The processing is laid out for speed: the IIR stages run two channels at once, the direct and
    the delayed allpass path of both side by side in one four-lane vector with the filter states
    in registers for the whole block; the FIR stages run each channel over a contiguous history,
    many output samples at a time. The FIR stages do the same floating-point operations in the
    same order as JUCE's (the same output, bit for bit); the IIR stages write the allpass
    recursion s = x - a y as s = (1 - a^2) x - a s, one operation shorter (a multiply-add on
    processors with FMA), and stay within 1e-6 of the peak of JUCE's output.
    Filter states below 1e-8 are set to zero after each block, as JUCE does, so silence costs no
    more than signal.

    Lifecycle as JUCE's: configure the stages, call initProcessing (allocates), then
    processSamplesUp / processSamplesDown on the audio thread (allocation-free). A block longer
    than the initialised maximum is processed up to that maximum only; process() splits any
    block into pieces. Channels beyond the configured count (at most 64) are left alone. */
class Oversampler
{
public:
    enum class Filter
    {
        halfBandPolyphaseIIR,
        halfBandFIREquiripple
    };

    /** No stage: factor 1 (a copy in and out). */
    explicit Oversampler (int numChannels = 1);

    /** stageCount (0 to 4) 2x stages of the given filter with JUCE's preset transition widths and
        stop-band attenuations (maximumQuality as JUCE's isMaximumQuality). */
    Oversampler (int numChannels, int stageCount, Filter filter, bool maximumQuality, bool integerLatency);

    ~Oversampler();

    /** Appends a 2x stage. Transition widths are normalised (0 to 0.5), attenuations in dB.
        Message thread; call initProcessing afterwards. */
    void addOversamplingStage (Filter filter, float transitionWidthUp, float stopbandDbUp, float transitionWidthDown,
                               float stopbandDbDown);
    void clearOversamplingStages();

    /** Adds (or drops) the fractional delay that rounds the latency up to whole samples; takes
        effect at the next initProcessing, as with JUCE. */
    void setUsingIntegerLatency (bool useIntegerLatency) noexcept { integerLatency = useIntegerLatency; }

    /** Allocates every buffer for blocks of up to maximumSamples host-rate samples and resets.
        Message thread. */
    void initProcessing (size_t maximumSamples);

    /** Clears every filter state. Audio thread; allocation-free. */
    void reset() noexcept;

    /** Filters the input's channels (up to the configured count) up to factor times its length
        and returns the result, held inside this object until the next call. Empty before
        initProcessing. Audio thread. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept;

    /** Filters the block returned by the last processSamplesUp (as changed since) down into
        output, whose length is the host-rate length given to processSamplesUp. Audio thread. */
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

    /** Up-samples block in pieces of at most the initialised maximum, calls atHighRate on each
        oversampled piece (an AudioBlock<float>&) and down-samples it back in place. */
    template <typename AtHighRate>
    void process (juce::dsp::AudioBlock<float> block, AtHighRate&& atHighRate) noexcept
    {
        if (maximumSamples == 0)
            return;
        for (size_t start = 0; start < block.getNumSamples(); start += maximumSamples)
        {
            auto piece = block.getSubBlock (start, juce::jmin (maximumSamples, block.getNumSamples() - start));
            auto up = processSamplesUp (piece);
            atHighRate (up);
            processSamplesDown (piece);
        }
    }

    /** Latency in host-rate samples: the filters' (fractional) group delay, plus the fractional
        delay when integer latency is on (after initProcessing), as JUCE reports it. */
    float getLatencyInSamples() const noexcept;
    int getOversamplingFactor() const noexcept { return factor; }
    int getNumChannels() const noexcept { return numChannels; }
    int getNumStages() const noexcept { return static_cast<int> (stages.size()); }
    /** The longest host-rate block processSamplesUp takes in one call (0 before initProcessing). */
    size_t getMaximumBlockSize() const noexcept { return maximumSamples; }

private:
    struct Stage;

    float getUncompensatedLatency() const noexcept;
    void updateFractionalDelay() noexcept;
    void applyFractionalDelay (juce::dsp::AudioBlock<float>& block, size_t channels) noexcept;

    const int numChannels;
    std::vector<std::unique_ptr<Stage>> stages;
    juce::AudioBuffer<float> passThrough; ///< the factor-1 buffer (no stage)
    int factor = 1;
    size_t maximumSamples = 0;
    bool integerLatency = false;

    float fractionalDelay = 0.0f;
    float thiranAlpha = 0.0f;
    std::vector<float> thiranInput, thiranOutput; ///< per channel: the last input and output

    JUCE_DECLARE_NON_COPYABLE (Oversampler)
};
} // namespace orvane
