/*
 * Creates the editor for this processor; the caller owns it.
 */
#include "TobrinProcessor.h"

#include "TobrinEditor.h"

namespace tobrin
{
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}
} // namespace tobrin
