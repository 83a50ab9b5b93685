/*
 * Gives the plug-in host a new effect-unit processor, which the caller then owns.
 */
#include "BreloFxProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new brelofx::AudioPluginAudioProcessor();
}
