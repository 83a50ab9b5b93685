/*
 * Creates the editor here because the editor's header itself includes the processor's.
 */
#include "PavluProcessor.h"

#include "PavluEditor.h"

namespace pavlu
{
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}
} // namespace pavlu
