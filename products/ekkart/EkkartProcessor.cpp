/*
 * Creates the Ekkart editor for this processor; the caller owns it.
 */
#include "EkkartProcessor.h"

#include "EkkartEditor.h"

namespace ekkart
{
juce::AudioProcessorEditor* EkkartReverbAudioProcessor::createEditor()
{
    return new EkkartReverbAudioProcessorEditor (*this);
}
} // namespace ekkart
