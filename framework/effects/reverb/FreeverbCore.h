#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace orvane
{
/** The Freeverb-style reverb of juce::Reverb (JUCE 7), sample for sample: per channel eight parallel
    low-pass-feedback combs and four series all-passes at Freeverb's tunings (the right channel 23
    samples longer), the same 10 ms linear smoothing of damping, feedback, dry and wet gains, and the
    same arithmetic in the same order, so the output matches JUCE's bit for bit on a build without
    fused multiply-adds.

    It runs in chunks no longer than its shortest delay: within one, every delay read was written in an
    earlier chunk, so the combs' delay reads and writes, the all-passes and the gains each run as a
    plain loop over the chunk, and only the combs' one-pole damping remains a per-sample recurrence,
    run for all sixteen combs side by side. A parameter that is not gliding is one constant per chunk.
    Unlike JUCE's, no buffer is ever shorter than one sample, so a very low sample rate cannot divide
    by zero.

    setSampleRate on the message thread (allocates); setParameters, reset and process on the audio
    thread, allocation-free. */
class FreeverbCore
{
public:
    using Parameters = juce::Reverb::Parameters;

    FreeverbCore();

    /** Sizes the combs and all-passes for the rate (Hz) and clears them; the smoothed values jump to
        their targets. Message thread. */
    void setSampleRate (double sampleRate);

    /** Takes new parameters; gains and damping glide to them over 10 ms. */
    void setParameters (const Parameters& newParameters) noexcept;
    const Parameters& getParameters() const noexcept { return parameters; }

    /** Clears the combs and all-passes (the smoothed values keep their state). */
    void reset() noexcept;

    /** Reverberates two channels in place. */
    void processStereo (float* left, float* right, int numSamples) noexcept;

    /** Reverberates one channel in place through the left channel's combs and all-passes. */
    void processMono (float* samples, int numSamples) noexcept;

private:
    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;
    static constexpr int maxChunk = 256;

    /** One delay ring: its samples and the position read, then written, next. */
    struct Ring
    {
        std::vector<float> buffer;
        int index = 0;

        void setSize (int size);
        void clear() noexcept;
    };

    template <bool stereo>
    void processChunk (float* left, float* right, int numSamples) noexcept;
    void fillSmoothed (juce::SmoothedValue<float>& value, float* destination, int numSamples) noexcept;

    Parameters parameters;
    float gain = 0.0f;
    int chunkLength = 1;
    std::array<std::array<Ring, numCombs>, 2> combs;
    std::array<std::array<float, numCombs>, 2> combStates {};
    std::array<std::array<Ring, numAllPasses>, 2> allPasses;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;

    // Per-chunk work: the comb input, the smoothed values, each comb's delay output (then its damped
    // state) and the summed comb outputs of each channel.
    std::array<float, maxChunk> input {}, dampValues {}, undampValues {}, feedbackValues {}, dryValues {},
        wet1Values {}, wet2Values {};
    std::array<std::array<float, maxChunk>, 2 * numCombs> combWork {};
    std::array<std::array<float, maxChunk>, 2> wetOutput {};
};
} // namespace orvane
