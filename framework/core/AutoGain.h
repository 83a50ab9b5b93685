#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace orvane
{
/** Links a product's "Input" and "Output" gain parameters while its "AutoGain" switch is on:
    moving one moves the other the opposite way (the mirror of a normalised value v is 1 - v),
    so that driving the chain harder does not make the plug-in louder. No audio passes through it.

    - an Input change below 0.91 sets Output to 1 - Input (at 0.91 or above Output stays);
    - an Output change sets Input to 1 - Output;
    - switching AutoGain on sets Output to 1 - Input.

    Each user change causes exactly one write by the link; guards stop the echo of its own write.
    While `suspended` (the preset manager's loading flag) is raised the link does nothing, so a
    preset load or state restore brings back exactly what was saved.

    Runs on the thread that changed the parameter; relies on one thread at a time changing these
    three parameters. A write uses setValueNotifyingHost, so the host hears of it. */
class AutoGain : public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Input values at or above this (normalised) do not move Output. */
    static constexpr float inputMirrorLimit = 0.91f;

    AutoGain (juce::AudioParameterFloat* input, juce::AudioParameterFloat* output, juce::AudioParameterBool* autoGain,
              const std::atomic<bool>* suspended = nullptr);
    ~AutoGain() override = default;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    juce::AudioParameterFloat* const inputParameter;
    juce::AudioParameterFloat* const outputParameter;
    juce::AudioParameterBool* const autoGainParameter;

private:
    static void write (juce::AudioParameterFloat& parameter, float normalisedValue);

    const std::atomic<bool>* suspended;
    bool inputGuard = false;
    bool outputGuard = false;

    JUCE_DECLARE_NON_COPYABLE (AutoGain)
};
} // namespace orvane
