/*
 * Gives the plug-in host a new amplifier processor, which the caller then owns.
 */
#include "BreloProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new brelo::AudioPluginAudioProcessor();
}
