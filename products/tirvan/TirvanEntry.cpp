/*
 * Hands the plug-in format wrapper a new processor, which the wrapper then owns and deletes.
 */
#include "TirvanProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tirvan::AudioPluginAudioProcessor();
}
