#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace orvane::test
{
/** A bare processor that owns nothing but a parameter tree built from a layout, for the tests of
    the preset manager, automatic gain and state handling. */
class TreeProcessor final : public juce::AudioProcessor
{
public:
    explicit TreeProcessor (std::function<juce::AudioProcessorValueTreeState::ParameterLayout()> layout)
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          state (*this, nullptr, "Properties", layout())
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    const juce::String getName() const override { return "Tree"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState state;
};

/** "Gain" (-24..24 dB, default 0), "Input"/"Output" (0..1, default 0.5), "AutoGain" and
    "Bypass" switches (off). */
juce::AudioProcessorValueTreeState::ParameterLayout makeGainLayout();

/** Registers the test resources once per process: "Default.preset" (Gain 3 dB), "Warm.preset"
    (Gain -6 dB, Input 0.7), "Broken.preset" (not XML) and "Knob.png" (a 4×3 image). */
void registerTestResources();
} // namespace orvane::test
