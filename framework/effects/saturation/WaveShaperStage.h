#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/Oversampler.h"
#include "framework/effects/saturation/StageDsp.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace orvane::waveshapers
{
/** One processing stage of the distortion: high-pass, optional up-sampling, one of the nine shaper
    curves, one of the four clipper curves, down-sampling, low-pass, output gain and a dry/wet
    blend whose dry path is delayed by the stage's oversampling latency.

    The stage reads its values from its effect's element (through the effect) and the clipper
    steepness and negative-side level from two floats its effect owns. An oversampled stage runs
    its curves at 2^factor times the host rate in a half-band polyphase IIR oversampler with
    integer latency; a plain stage (or a factor of 0) runs them at the host rate. */
class WaveShapers
{
public:
    /** Largest dry-path delay the blend can hold, in samples. */
    static constexpr int maximumWetLatency = 128;

    WaveShapers (const MorphableEffect& effect, const float* drive, const float* clip, bool oversampled);

    /** Prepares the filters, the blend and the gain, and builds a new oversampler of
        2^oversamplingFactor (factor limited to 0..4; the oversampled stage only). Message thread;
        allocates. */
    void prepare (const juce::dsp::ProcessSpec& spec, int oversamplingFactor);

    /** Reads "mix", "outGain", "lowpass", "highpass", "shapers" and "clippers" from the element.
        Called under the effect's lock; audio thread; allocation-free. */
    void updateParameters();

    /** Zeroes the filter states, resets the blend and the oversampler; the gain jumps to its target. */
    void reset();

    /** Clears the blend's dry-path history (before the stage is heard again after a pause). */
    void resetMixer() { mixer.reset(); }

    /** Processes a block in place (audio thread). A block longer than the prepared maximum is
        processed in pieces; channels beyond the prepared count are left untouched. */
    void process (juce::dsp::AudioBlock<float> block);

    /** The oversampler's latency in whole samples (0 without oversampling). */
    int getLatencySamples() const noexcept { return latencySamples; }
    /** 2^factor of the prepared oversampler (1 without one). */
    int getOversamplingRatio() const noexcept { return oversampling != nullptr ? oversampling->getOversamplingFactor() : 1; }

    int getShaperIndex() const noexcept { return shaperIndex; }
    int getClipperIndex() const noexcept { return clipperIndex; }
    int getLowpassHz() const noexcept { return lowpassHz; }
    int getHighpassHz() const noexcept { return highpassHz; }

private:
    void processChunk (juce::dsp::AudioBlock<float> block);
    void applyCutoffs();

    const MorphableEffect& effect;
    FirstOrderTpt lowpassFilter { FirstOrderTpt::Type::lowpass };
    FirstOrderTpt highpassFilter { FirstOrderTpt::Type::highpass };
    DelayedDryWet mixer;
    juce::dsp::Gain<float> outputGain;
    const float* drive;
    const float* clip;
    int shaperIndex = 0;
    int clipperIndex = 0;
    int lowpassHz = 0;
    int highpassHz = 0;
    int latencySamples = 0;
    std::unique_ptr<Oversampler> oversampling;
    juce::dsp::ProcessSpec spec {};
    const bool oversampled;
};
} // namespace orvane::waveshapers
