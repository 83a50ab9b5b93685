/*
 * Gives the host a new editor bound to this processor.
 */
#include "ZintorProcessor.h"

#include "ZintorEditor.h"

namespace zintor
{
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}
} // namespace zintor
