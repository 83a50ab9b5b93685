/*
 * Gives the plug-in host a new processor, which the host then owns.
 */
#include "YuvikProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new yuvik::YuvikAudioProcessor();
}
