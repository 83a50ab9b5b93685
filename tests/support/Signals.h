#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orvane::test
{
/** Test signals, written into every channel of the buffer (channels identical unless noted). */
namespace signals
{
/** A sine of the given frequency (Hz) and peak amplitude, starting at phase 0. */
void sine (juce::AudioBuffer<float>& buffer, double frequencyHz, double sampleRate, float amplitude = 0.5f);

/** Zeros with a single sample of the given amplitude at the given position. */
void impulse (juce::AudioBuffer<float>& buffer, int position = 0, float amplitude = 1.0f);

/** Uniform white noise in -amplitude..amplitude; each channel gets its own sequence from the seed. */
void noise (juce::AudioBuffer<float>& buffer, juce::int64 seed = 1, float amplitude = 1.0f);

/** All zeros. */
void silence (juce::AudioBuffer<float>& buffer);

/** A buffer of the given size filled by one of the generators above. */
juce::AudioBuffer<float> make (int numChannels, int numSamples);

/** The largest absolute sample of any channel. */
float peak (const juce::AudioBuffer<float>& buffer);

/** The RMS of one channel. */
float rms (const juce::AudioBuffer<float>& buffer, int channel);

/** True when no sample is NaN or infinite. */
bool allFinite (const juce::AudioBuffer<float>& buffer);
} // namespace signals
} // namespace orvane::test
