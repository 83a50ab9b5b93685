#pragma once

#include "TestbedPlugin.h"

namespace testbed
{
/** The host-facing processor of the test product: buses, programs (the factory presets), state
    and editor; everything else is forwarded to its TestbedPlugin. */
class TestbedProcessor final : public juce::AudioProcessor
{
public:
    static constexpr int defaultWidth = 480, defaultHeight = 300;

    TestbedProcessor();
    ~TestbedProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;

    /** "Bypass", so that the host does not add a bypass of its own. */
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Orvane Testbed"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    TestbedPlugin& getPlugin() noexcept { return *plugin; }

private:
    std::unique_ptr<TestbedPlugin> plugin;
};
} // namespace testbed
