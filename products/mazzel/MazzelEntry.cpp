/*
 * Gives the host a new processor, which the caller then owns.
 */
#include "MazzelProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new mazzel::MazzelAudioProcessor();
}
