/*
 * Creates the plug-in window for this processor; the caller owns it.
 */
#include "FrembleProcessor.h"

#include "FrembleEditor.h"

namespace fremble
{
juce::AudioProcessorEditor* FrembleReverbAudioProcessor::createEditor()
{
    return new FrembleReverbAudioProcessorEditor (*this);
}
} // namespace fremble
