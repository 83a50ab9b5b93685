/*
 * Hands the host a new processor, which the caller then owns and deletes.
 */
#include "NorvelProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new norvel::AudioPluginAudioProcessor();
}
