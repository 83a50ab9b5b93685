#pragma once

#include <juce_dsp/juce_dsp.h>

namespace orvane
{
/** Bit and sample-rate reduction with added Gaussian noise.

    Per block: Gaussian noise at the noise level is added to every channel (the same noise on each),
    each sample is truncated toward zero to a multiple of 2^-bits, every group of holdLength samples of
    the block is held at the group's first value, an output gain is applied, and a linear dry/wet mixer
    blends the result with the input.

    The noise comes from one generator per instance, seeded at prepare with the instance's seed, so
    it never repeats from block to block; the Gaussian values are drawn in pairs by the Box-Muller
    method and a pair's second value carries over to the next block.

    Setters and process are for the audio thread once prepared; prepare allocates. */
class Bitcrusher
{
public:
    /** Resolution used for bit values above it: finer steps are below single precision's own. */
    static constexpr float finestBits = 32.0f;

    Bitcrusher();

    /** Sizes the noise buffer and mixer for the block size and channels and restarts the noise from the instance seed. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** The output gain jumps to its target; the mixer is cleared. */
    void reset();

    /** Noise level in dB, clamped to -120..0; at or below -100 dB no noise. */
    void setNoiseDb (float newNoiseDb) noexcept { noiseDb = newNoiseDb; }
    /** Resolution: the quantisation step is 2^-bits (bits above finestBits are used as finestBits). */
    void setBits (float newBits) noexcept;
    /** Hold length in samples; 0 or 1 means no hold. */
    void setHoldLength (int newHoldLength) noexcept { holdLength = newHoldLength; }
    /** Output gain in dB (0 at or below -100 dB); applies at once. */
    void setGainDb (float newGainDb) noexcept;
    /** Wet proportion, clamped to 0..1. */
    void setMix (float newMix) noexcept;
    /** The seed the noise restarts from at every prepare; by default a random one per instance. */
    void setNoiseSeed (juce::int64 newSeed) noexcept { noiseSeed = newSeed; }

    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    float getStep() const noexcept { return step; }
    /** The linear gain of a noise level in dB as the block uses it. */
    static float noiseGainFor (float noiseDb) noexcept;
    /** x truncated toward zero to a multiple of step. */
    static float quantise (float x, float step) noexcept { return x - std::fmod (x, step); }

private:
    float nextGaussian() noexcept;

    juce::AudioBuffer<float> noiseBuffer;
    juce::dsp::DryWetMixer<float> mixer { 0 };
    juce::dsp::Gain<float> outputGain;
    juce::Random random;
    juce::int64 noiseSeed;
    float spareGaussian = 0.0f;
    bool hasSpareGaussian = false;

    float noiseDb = -120.0f;
    float step = 1.0f;
    bool wholeBits = true;
    int holdLength = 0;
};
} // namespace orvane
