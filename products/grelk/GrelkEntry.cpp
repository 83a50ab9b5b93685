/*
 * Hands the JUCE plugin wrapper a new processor to own.
 */
#include "GrelkProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new grelk::GrelkVerbAudioProcessor();
}
