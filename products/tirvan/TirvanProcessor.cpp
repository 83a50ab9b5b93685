/*
 * Sets the editor's opening size for the wrapper in use, creates the editor and handles the host's
 * own bypass. The sizes are stored in the plugin object at construction, before any editor exists.
 */
#include "TirvanProcessor.h"

#include "TirvanEditor.h"

namespace tirvan
{
AudioPluginAudioProcessor::AudioPluginAudioProcessor() : ChainProductProcessor ("Tirvan", defaultWidth, defaultHeight)
{
    // JUCE sets the wrapper type in the base constructor, so it can be read here already.
    const auto aax = wrapperType == juce::AudioProcessor::wrapperType_AAX;
    getPlugin().editorWidth = aax ? defaultWidth : openingWidth;
    getPlugin().editorHeight = aax ? defaultHeight : openingHeight;
}

juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}

void AudioPluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Reported at once; the next processed block reports the oversampler's latency again.
    getPlugin().reportedLatency = 0;
    if (getLatencySamples() != 0)
        setLatencySamples (0);

    const auto inputs = getMainBusNumInputChannels();
    // Outputs without a matching input may hold old data; the minimum keeps the index inside a
    // narrower buffer.
    for (int ch = inputs; ch < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}
} // namespace tirvan
