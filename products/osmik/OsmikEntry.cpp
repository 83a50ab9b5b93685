/*
 * Gives the JUCE plug-in wrapper its entry point, returning a new processor.
 */
#include "OsmikProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new osmik::AudioPluginAudioProcessor();
}
