#pragma once

#include "framework/effects/dynamics/LevelFollower.h"
#include "framework/effects/filters/Biquad.h"

namespace orvane::dynamics
{
/** One band of the dynamic equaliser: a peak filter on the signal whose gain factor is the output of a
    compressor-style gain computer listening to a band-passed copy of the input (Q 1/sqrt 2, same centre).
    The detector follows the peak of the band; above the threshold the gain is (env / threshold)^(1/ratio - 1)
    and the peak filter cuts by it. The filter's design is taken at the start of the last channel's detector
    pass, so the cut changes once per block. Designs go into preallocated coefficients; nothing allocates
    after prepare. Channels beyond the prepared count are left unchanged. */
class DynamicEqBand
{
public:
    struct Settings
    {
        float attack = 1.0f;      // ms
        float release = 100.0f;   // ms
        float thresholdDb = 0.0f; // dB
        float frequency = 1000.0f;
        float quality = 1.0f;
        float ratio = 1.0f;
    };

    /** Takes rate and channel count, prepares follower and filters, sizes the key buffer, designs both filters. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Zeroes the follower and both filters' states. */
    void reset() noexcept;

    /** Applies new settings (made sound: ratio at least 1, threshold above -200 dB, frequency below 0.49 fs,
        Q positive) and redesigns both filters. Audio thread. */
    void setParameters (const Settings& newSettings) noexcept;

    /** Detects on a copy of the block and cuts the band in place; with scListen the block becomes the
        band-passed key scaled by the computed gain. Audio thread. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** The latest peak design, for a display: a copy taken under a lock the audio thread only tries. */
    filters::BiquadCoefficients getCoefficientsSnapshot() const;

    /** The gain computer's latest output (linear, 1 = no cut). */
    float getCurrentGain() const noexcept { return currentGain; }
    const filters::BiquadCoefficients& getPeakCoefficients() const noexcept { return peakFilter.getCoefficients(); }
    const filters::BiquadCoefficients& getKeyCoefficients() const noexcept { return keyFilter.getCoefficients(); }

    /** The key band-pass at a frequency (Hz) and rate, in double precision (as it runs; in single
        precision a key of 20 Hz or below has a pole on or outside the unit circle at 192-384 kHz):
        J = 1/tan(pi f / fs), K = 1/(1 + sqrt2 J + J^2), b0 = sqrt2 K J, b1 = 0, b2 = -b0,
        a1 = 2K(1 - J^2), a2 = K(1 - sqrt2 J + J^2). */
    static filters::BiquadCoefficients designKey (double sampleRate, float frequency) noexcept;

    bool scListen = false;

private:
    void computeGain (const juce::dsp::AudioBlock<float>& key) noexcept;
    filters::BiquadCoefficients designPeak() const noexcept;

    int numChannels = 2;
    juce::AudioBuffer<float> keyBuffer;
    filters::BiquadFilter peakFilter, keyFilter;
    filters::BiquadCoefficients coefficientsSnapshot;
    LevelFollower envelope{LevelFollower::Mode::peak};
    double sampleRate = 44100.0;
    float quality = 1.0f, currentGain = 1.0f, threshold = 1.0f, thresholdDb = 0.0f;
    float thresholdInverse = 1.0f, ratioInverse = 1.0f;
    float attack = 1.0f, ratio = 1.0f, release = 100.0f, frequency = 1000.0f;
    juce::CriticalSection lock;
};
} // namespace orvane::dynamics
