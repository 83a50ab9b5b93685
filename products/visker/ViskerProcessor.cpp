/*
 * Defines createEditor() outside the header because ViskerEditor.h itself includes
 * ViskerProcessor.h.
 */
#include "ViskerProcessor.h"

#include "ViskerEditor.h"

namespace visker
{
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}
} // namespace visker
