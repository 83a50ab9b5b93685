/*
 * Creates the editor out of line, because the editor's header itself includes the processor's.
 */
#include "MirretProcessor.h"

#include "MirretEditor.h"

namespace mirret
{
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}
} // namespace mirret
