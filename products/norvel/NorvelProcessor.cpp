/*
 * Creates the processor's editor, which the caller owns and must delete.
 */
#include "NorvelProcessor.h"

#include "NorvelEditor.h"

namespace norvel
{
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}
} // namespace norvel
