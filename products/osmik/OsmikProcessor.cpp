/*
 * Creates the plug-in window as a new object bound to this processor.
 */
#include "OsmikProcessor.h"

#include "OsmikEditor.h"

namespace osmik
{
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}
} // namespace osmik
