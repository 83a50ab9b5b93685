#pragma once

#include "framework/core/CommonOrvanePlugin.h"

namespace testbed
{
/** The parameters, in host order: "Bypass", "Blend", "Input", "Output", "Drive", "DriveOn",
    "AutoGain", "Oversampling". */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The ids a preset stores, in document order (every parameter but "Bypass"). */
const juce::StringArray& presetParameterIds();

/** A small chain product built the way every chain product is: input gain (effect 0), a base
    distortion that always runs (1), a drive distortion inside the "DriveOn" switch (2) and an
    output gain (3). Macros 1 to 4 are "Blend", "Input", "Output", "Drive"; switches 1 and 2 are
    "Bypass" and "DriveOn". Its latency is 0 without "Oversampling", else the oversampler's
    latency, doubled while "DriveOn" puts the second distortion in series. */
class TestbedPlugin final : public orvane::CommonOrvanePlugin
{
public:
    static constexpr const char* chainName = "Testbed - 1";

    explicit TestbedPlugin (juce::AudioProcessor& processor);

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void bindParameters() override;
    int computeLatencySamples() override;
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    void connectParameters() override;

    juce::AudioParameterBool* driveOnParameter = nullptr;

private:
    bool driveOnGuard = false;
};
} // namespace testbed
