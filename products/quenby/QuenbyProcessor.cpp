/*
 * Creates the editor for this processor; the caller owns it.
 */
#include "QuenbyProcessor.h"

#include "QuenbyEditor.h"

namespace quenby
{
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}
} // namespace quenby
