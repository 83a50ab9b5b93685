/*
 * Gives JUCE's plug-in wrapper a new processor, which the wrapper owns.
 */
#include "PavluProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new pavlu::AudioPluginAudioProcessor();
}
