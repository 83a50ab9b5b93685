/*
 * Gives the host a new editor tied to this processor.
 */
#include "MazzelProcessor.h"

#include "MazzelEditor.h"

namespace mazzel
{
juce::AudioProcessorEditor* MazzelAudioProcessor::createEditor()
{
    return new MazzelAudioProcessorEditor (*this);
}
} // namespace mazzel
