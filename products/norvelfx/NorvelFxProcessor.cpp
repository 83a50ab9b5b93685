/*
 * Opens the plug-in's editor as a new window object bound to this processor.
 */
#include "NorvelFxProcessor.h"

#include "NorvelFxEditor.h"

namespace norvelfx
{
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}
} // namespace norvelfx
