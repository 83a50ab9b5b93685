#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace orvane
{
/** The dry/wet mixer that encloses a chain (and a studio chain node), with the interface and the
    behaviour of juce::dsp::DryWetMixer<float> under its linear rule: the dry block pushed before
    the effects is delayed by the wet latency (an all-pass interpolated fraction, as JUCE's Thiran
    delay line does) and mixed after them as dry x (1 - w) + wet x w, both volumes ramped over
    0.05 s. An integer latency, the case every product uses, reads the dry block straight from the
    history instead of a per-sample delay line, which makes the mixer several times cheaper. */
class ChainDryWetMixer
{
public:
    explicit ChainDryWetMixer (int maximumWetLatencyInSamples = 0);

    /** Sizes the history for the set-up's channels and block size and resets. Not on the audio thread. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Clears the history and jumps both volumes to their targets. */
    void reset();

    /** The wet proportion, clamped to 0..1. Any thread that owns the mixer's processing. */
    void setWetMixProportion (float newWetMixProportion);
    /** The delay of the dry path in samples, clamped to 0..the maximum given at construction. */
    void setWetLatency (float wetLatencyInSamples);
    float getWetLatency() const noexcept { return latency; }
    int getMaximumWetLatency() const noexcept { return maximumLatency; }

    /** Takes the dry block (at most the prepared block size is kept). Audio thread. */
    void pushDrySamples (const juce::dsp::AudioBlock<const float> drySamples);
    /** Scales the block by the wet volume and adds the delayed dry block scaled by the dry volume. Audio thread. */
    void mixWetSamples (juce::dsp::AudioBlock<float> inOutBlock);

private:
    void updateDelay() noexcept;
    static void addScaled (float* out, const float* dry, float volume, int numSamples) noexcept;

    int maximumLatency = 0;
    double sampleRate = 44100.0;
    float mix = 1.0f, latency = 0.0f;
    int delayInt = 0;
    float delayFrac = 0.0f, alpha = 0.0f;

    juce::AudioBuffer<float> history; // per channel a ring, written forwards
    int historySize = 0, writePosition = 0;
    // A whole-sample delay leaves the pushed block's delayed dry in the ring at dryReadPosition;
    // otherwise the all-pass writes it to delayedDry.
    int dryReadPosition = 0;
    bool dryInRing = false;
    juce::AudioBuffer<float> delayedDry;
    std::vector<float> allpassState;
    size_t pendingSamples = 0, pendingChannels = 0;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryVolume, wetVolume;
};
} // namespace orvane
