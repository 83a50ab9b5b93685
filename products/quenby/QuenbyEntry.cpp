/*
 * Hands the plug-in format layer a new processor, which the caller then owns.
 */
#include "QuenbyProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new quenby::AudioPluginAudioProcessor();
}
