#pragma once

#include "framework/core/ChainDryWetMixer.h"
#include "framework/core/MorphableEffect.h"

#include <atomic>

namespace orvane
{
/** What the mid/side encoders share: they turn left/right into mid (L + R) / 2 in channel 1 and side
    (L - R) / 2 in channel 2 (silence in further channels), pass on a share of each, and push the withheld
    part into their mixer as its dry signal, from which the paired "MSDecoder" adds it back. One-channel
    blocks are left unchanged.

    The withheld part can be delayed to stay aligned with what the effects between encoder and decoder
    delay: a product writes compensationLatency (samples, 0..100); the encoder applies a new value at the
    start of its next block, resetting that path. */
struct MidSideEncoderBase : public MorphableEffect
{
    static constexpr int maximumCompensationSamples = 100;

    MidSideEncoderBase (MacroChainEssentials& essentials, juce::ValueTree& element);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears both buffers and resets the mixer. Audio thread. */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;

    /** The withheld-part path a decoder links to. */
    juce::AudioBuffer<float>& getWithheldBuffer() noexcept { return withheldBuffer; }
    ChainDryWetMixer& getMixer() noexcept { return mixer; }

    /** Delay (samples) of the withheld part, written by the product from any thread. */
    std::atomic<int> compensationLatency{0};

    juce::AudioBuffer<float> encodedBuffer, withheldBuffer;
    // The framework's mixer: its whole-sample delay is a plain copy, so a NaN that reaches the
    // withheld part leaves it after the delay (JUCE's all-pass delay line would keep it forever).
    ChainDryWetMixer mixer{maximumCompensationSamples};

protected:
    /** Scales mid (channel 0) and side (channel 1) of the encoded block in place. */
    virtual void scaleEncoded (juce::dsp::AudioBlock<float>& encoded) noexcept = 0;

private:
    int appliedLatency = -1; // nothing applied yet: the first block resets the path
};
} // namespace orvane
