/*
 * Gives the plug-in wrapper a new processor, which the caller owns.
 */
#include "RendavoProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new rendavo::RendavoAudioProcessor();
}
