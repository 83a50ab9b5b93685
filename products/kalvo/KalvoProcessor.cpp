#include "KalvoProcessor.h"

#include "KalvoEditor.h"
#include "KalvoParameters.h"

namespace kalvo
{
AudioPluginAudioProcessor::AudioPluginAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    plugin = std::make_unique<OrvanePlugin> (*this);

    // A restored size is kept within a quarter and eight times the design size, so a damaged
    // state can never open a window too small to use or too large to allocate.
    plugin->editorSizeLimits = {defaultWidth / 4, defaultHeight / 4, defaultWidth * 8, defaultHeight * 8};
    plugin->editorWidth = defaultWidth;
    plugin->editorHeight = defaultHeight;
}

AudioPluginAudioProcessor::~AudioPluginAudioProcessor()
{
    plugin.reset();
}

void AudioPluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    plugin->prepareToPlay (sampleRate, samplesPerBlock);
}

bool AudioPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return (out == juce::AudioChannelSet::mono() && in == juce::AudioChannelSet::mono()) ||
           (out == juce::AudioChannelSet::stereo() && in == juce::AudioChannelSet::stereo());
}

void AudioPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    plugin->runProcessSteps (buffer);
}

juce::AudioProcessorParameter* AudioPluginAudioProcessor::getBypassParameter() const
{
    return plugin != nullptr ? plugin->bypassParameter : nullptr;
}

juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}

const juce::String AudioPluginAudioProcessor::getProgramName (int index)
{
    return plugin->getHostProgramName (index);
}

void AudioPluginAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    plugin->getStateInformation (destination);
}

void AudioPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    plugin->setStateInformation (data, sizeInBytes);
}
} // namespace kalvo
