#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orvane::host
{
/** The project's demo signal: a deterministic stereo programme of about the given length with a
    plucked chord, a bass line, a noise-burst drum pattern and a quiet tail, peaking near -6 dBFS,
    so that every effect family (dynamics, filters, time effects, saturation) has something to act on. */
juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds = 6.0);
} // namespace orvane::host
