/*
 * Creates the plug-in window here, since the editor's header already includes the processor's.
 */
#include "BreloProcessor.h"

#include "BreloEditor.h"

namespace brelo
{
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}
} // namespace brelo
