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
    history instead of a per-sample delay line, which makes the mixer several times cheaper.

    A caller that knows the block's proportion before its effects run passes it with the push: while
    the dry path is silent (fully wet, the volumes settled, a whole-sample latency) the push then
    keeps only the newest samples a later block's delayed dry can reach at the present latency, and
    a proportion set after such a push that would make the dry path heard takes effect with the
    next push. History the latency reaches only after it grew during such a stretch reads as
    silence (it was never kept). */
class ChainDryWetMixer
{
public:
    explicit ChainDryWetMixer (int maximumWetLatencyInSamples = 0);

    /** Sizes the history for the set-up's channels and block size and resets. Not on the audio thread. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Clears the history and jumps both volumes to their targets. */
    void reset();

    /** The wet proportion, clamped to 0..1 (NaN gives 1). Any thread that owns the mixer's
        processing. After a push that kept only the history (see above) a proportion below 1 waits
        for the next push. */
    void setWetMixProportion (float newWetMixProportion);
    /** The delay of the dry path in samples, clamped to 0..the maximum given at construction. */
    void setWetLatency (float wetLatencyInSamples);
    float getWetLatency() const noexcept { return latency; }
    int getMaximumWetLatency() const noexcept { return maximumLatency; }

    /** Takes the dry block (at most the prepared block size is kept). Audio thread. */
    void pushDrySamples (const juce::dsp::AudioBlock<const float> drySamples);
    /** Sets the block's wet proportion (setWetMixProportion), then takes the dry block, keeping only
        the history while the dry path is silent. Audio thread. */
    void pushDrySamples (const juce::dsp::AudioBlock<const float> drySamples, float wetMixProportion);
    /** Scales the block by the wet volume and adds the delayed dry block scaled by the dry volume. Audio thread. */
    void mixWetSamples (juce::dsp::AudioBlock<float> inOutBlock);

private:
    void applyWetMixProportion (float newMix);
    void push (const juce::dsp::AudioBlock<const float>& drySamples, bool mayKeepHistoryOnly) noexcept;
    /** Zeroes the part of the ring older than validHistory, which then spans the whole ring. */
    void clearStaleHistory() noexcept;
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
    // How many of the newest ring samples hold the input (or the silence after a reset).
    int validHistory = 0;
    // The last push kept only the history; a proportion that would make the dry heard is held back.
    bool historyOnly = false, mixHeldBack = false;
    float heldBackMix = 1.0f;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryVolume, wetVolume;
};
} // namespace orvane
