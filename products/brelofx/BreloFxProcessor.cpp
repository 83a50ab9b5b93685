/*
 * Creates the plug-in's editor window, which the caller then owns.
 */
#include "BreloFxProcessor.h"

#include "BreloFxEditor.h"

namespace brelofx
{
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}
} // namespace brelofx
