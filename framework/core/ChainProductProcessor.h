#pragma once

#include "framework/core/CommonOrvanePlugin.h"
#include "framework/core/ResetLocks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace orvane
{
/** The processor the plug-in format layer creates for a chain product: stereo (or mono) "Input"
    and "Output" buses, the editor size, the state blob, and everything else forwarded to the
    product's plug-in object (a CommonOrvanePlugin subclass constructed from the processor). It
    holds no signal processing of its own. The product's processor derives from it, names the
    product and its design size, and creates its editor. */
template <typename Plugin>
class ChainProductProcessor : public juce::AudioProcessor, public ResetLocks
{
public:
    /** Builds the product's plug-in object; the editor opens at the design size, and a restored
        editor size is held to the editor's own limits (half to twice the design size, at its
        aspect ratio), so a damaged state can never open a window too small to use or too large
        to allocate. Message thread. */
    ChainProductProcessor (const juce::String& productName, int designWidth, int designHeight)
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          name (productName), designSize{designWidth, designHeight}
    {
        plugin = std::make_unique<Plugin> (*this);
        plugin->editorSizeLimits = EditorSizeLimits::halfToTwice (designWidth, designHeight);
        plugin->editorWidth = designWidth;
        plugin->editorHeight = designHeight;
    }

    ~ChainProductProcessor() override { plugin.reset(); }

    const juce::String getName() const override { return name; }

    /** Prepares the plug-in object, which then forgets every sample it held before. */
    void prepareToPlay (double sampleRate, int samplesPerBlock) override
    {
        plugin->prepareToPlay (sampleRate, samplesPerBlock);
        plugin->forgetPastAudio();
    }
    void releaseResources() override {}
    /** The host's reset: the signal path forgets the audio before it (settings kept). */
    void reset() override { plugin->forgetPastAudio(); }
    /** The chain's lock, which the reset tries (MacroChain::reset). */
    std::vector<juce::CriticalSection*> getResetLocks() override
    {
        // The framework's chain (a product may name a chain of its own "chain" as well).
        auto* engine = plugin != nullptr ? static_cast<CommonOrvanePlugin&> (*plugin).chain.get() : nullptr;
        if (engine == nullptr)
            return {};
        return {&engine->chainLock};
    }
    /** Mono in and out, or stereo in and out; also mono in with stereo out when
        monoIntoStereoAllowed (the plug-in object then copies the input to both sides). */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        const auto in = layouts.getMainInputChannelSet();
        const auto out = layouts.getMainOutputChannelSet();
        return (out == juce::AudioChannelSet::mono() && in == juce::AudioChannelSet::mono()) ||
               (out == juce::AudioChannelSet::stereo() && in == juce::AudioChannelSet::stereo()) ||
               (monoIntoStereoAllowed && out == juce::AudioChannelSet::stereo() && in == juce::AudioChannelSet::mono());
    }
    using AudioProcessor::processBlock;
    /** Runs the plug-in object's process steps; MIDI is ignored. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { plugin->runProcessSteps (buffer); }

    /** The plug-in object's tail (a reverb's decay). */
    double getTailLengthSeconds() const override { return plugin != nullptr ? plugin->getTailLengthSeconds() : 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    /** "Bypass", so that hosts bypass through it. */
    juce::AudioProcessorParameter* getBypassParameter() const override
    {
        return plugin != nullptr ? plugin->bypassParameter : nullptr;
    }

    bool hasEditor() const override { return true; }

    /** One program, named after the first factory preset. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int index) override { return plugin->getHostProgramName (index); }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override { plugin->getStateInformation (destination); }
    void setStateInformation (const void* data, int sizeInBytes) override { plugin->setStateInformation (data, sizeInBytes); }

    /** The editor size (the editor writes it; a restored state with "Width" sets it). */
    EditorSize getEditorSize() const noexcept { return plugin->getEditorSize(); }
    /** The editor's design size: its size when first opened, and the middle of its limits. */
    EditorSize getDesignEditorSize() const noexcept { return designSize; }
    /** Records the editor's size in the processor and in the state ("Width", "Height"). Message thread. */
    void setEditorSize (int width, int height) { plugin->storeEditorSize (width, height); }

    Plugin& getPlugin() noexcept { return *plugin; }

protected:
    /** Set by a product whose strip takes a mono input into a stereo output. */
    bool monoIntoStereoAllowed = false;

private:
    const juce::String name;
    const EditorSize designSize;
    std::unique_ptr<Plugin> plugin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChainProductProcessor)
};
} // namespace orvane
