#pragma once

#include "tests/support/TestProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace orvane::test
{
/** A bare processor that owns nothing but a parameter tree built from a layout, for the tests of
    the preset manager, automatic gain and state handling. */
class TreeProcessor final : public TestProcessor
{
public:
    explicit TreeProcessor (std::function<juce::AudioProcessorValueTreeState::ParameterLayout()> layout)
        : TestProcessor ("Tree"), state (*this, nullptr, "Properties", layout())
    {
    }

    juce::AudioProcessorValueTreeState state;
};

/** "Gain" (-24..24 dB, default 0), "Input"/"Output" (0..1, default 0.5), "AutoGain" and
    "Bypass" switches (off). */
juce::AudioProcessorValueTreeState::ParameterLayout makeGainLayout();

/** Registers the test resources once per process: "Default.preset" (Gain 3 dB), "Warm.preset"
    (Gain -6 dB, Input 0.7), "Broken.preset" (not XML) and "Knob.png" (a 4×3 image). */
void registerTestResources();
} // namespace orvane::test
