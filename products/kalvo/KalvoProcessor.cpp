/*
 * Creates the editor when asked; the caller owns the returned object.
 */
#include "KalvoProcessor.h"

#include "KalvoEditor.h"

namespace kalvo
{
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}
} // namespace kalvo
