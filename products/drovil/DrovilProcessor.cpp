/*
 * Creates the editor on request; the caller owns and deletes it.
 */
#include "DrovilProcessor.h"

#include "DrovilEditor.h"

namespace drovil
{
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}
} // namespace drovil
