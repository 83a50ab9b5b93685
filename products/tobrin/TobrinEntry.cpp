/*
 * Hands the plug-in wrapper a new processor, which the caller owns.
 */
#include "TobrinProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tobrin::AudioPluginAudioProcessor();
}
