#pragma once

#include "KalvoPlugin.h"

namespace kalvo
{
/** The processor the plug-in format layer creates: stereo (or mono) "Input" and "Output" buses,
    the editor size, the state blob, and everything else forwarded to the product's OrvanePlugin.
    It holds no signal processing of its own. */
class AudioPluginAudioProcessor final : public juce::AudioProcessor
{
public:
    static constexpr int defaultWidth = 500, defaultHeight = 625;

    AudioPluginAudioProcessor();
    ~AudioPluginAudioProcessor() override;

    const juce::String getName() const override { return "Kalvo"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    /** Mono in and out, or stereo in and out. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    using AudioProcessor::processBlock;
    /** Runs the plug-in object's process steps; MIDI is ignored. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    /** "Bypass", so that hosts bypass through it. */
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    /** One program, named after the first factory preset. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The editor size (the editor writes it; a restored state with "Width" sets it). */
    orvane::EditorSize getEditorSize() const noexcept { return plugin->getEditorSize(); }
    /** Records the editor's size in the processor and in the state ("Width", "Height"). Message thread. */
    void setEditorSize (int width, int height) { plugin->storeEditorSize (width, height); }

    OrvanePlugin& getPlugin() noexcept { return *plugin; }

private:
    std::unique_ptr<OrvanePlugin> plugin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessor)
};
} // namespace kalvo
