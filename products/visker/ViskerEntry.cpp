/*
 * Hands the plug-in format layer a new processor, which the caller owns.
 */
#include "ViskerProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new visker::AudioPluginAudioProcessor();
}
