#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <limits>

namespace orvane
{
/** One level meter in decibels with slow, needle-like ballistics and a 0.6 s peak hold.

    process() copies the block into working buffers of the prepared maximum size (at a write
    position that wraps), runs a peak ballistics filter over the whole working buffer, takes the
    largest envelope value of the block's length and publishes 20·log10 of it (floored at -70)
    plus `offsetDb`. Allocation-free once prepared; prepare and process must not overlap.
    Non-finite input samples are measured as silence. */
struct LoudnessMeterChannel
{
    /** Sizes the working buffers, prepares and resets both ballistics filters (message thread). */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Measures one block (audio thread) and returns `levelDb`. Channel 0 feeds the left side;
        channel 1 the right side of a two-channel block, else channel 0 again. A block longer
        than the prepared maximum is measured in pieces of that size. */
    float process (const juce::AudioBuffer<float>& buffer);

    bool sumToMono = false; ///< sum both sides (then -6 dB) before measuring; both then read the same
    bool attenuate = false; ///< lower both sides by 10 dB before measuring (without sumToMono)
    float attackMs = 525.0f;
    float releaseMs = 550.0f;

    float levelLeftDb = -100.0f, levelRightDb = -100.0f;
    float peakLeftDb = -std::numeric_limits<float>::infinity();
    float peakRightDb = -std::numeric_limits<float>::infinity();
    float holdLeftDb = -std::numeric_limits<float>::infinity();
    float holdRightDb = -std::numeric_limits<float>::infinity();
    int holdSamples = 44100;
    int holdCountdownLeft = 0, holdCountdownRight = 0;
    float offsetDb = 14.77f;
    float displayLeftDb = -100.0f, displayRightDb = -100.0f; ///< free for the product's editor
    float levelDb = -100.0f;

    juce::AudioBuffer<float> leftSignal, rightSignal;
    juce::dsp::BallisticsFilter<float> leftBallistics, rightBallistics;
    int writePosition = 0;
    int maximumBlockSize = 0;

private:
    void measure (const juce::AudioBuffer<float>& buffer, int start, int numSamples);
    float measureSide (juce::dsp::BallisticsFilter<float>& filter, juce::AudioBuffer<float>& signal, int numSamples,
                       float& holdDb, int& holdCountdown, float& peakDb) const;
};

/** Four independent meter channels for the products to feed as they choose; the core prepares
    them and feeds none. */
struct LoudnessMeter
{
    /** Prepares the four channels and sets each channel's offset to channelOffsetDb. */
    void prepare (double sampleRate, int maximumBlockSize);

    LoudnessMeterChannel channels[4];
    float channelOffsetDb = 10.0f;
};
} // namespace orvane
