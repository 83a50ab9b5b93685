/*
 * Gives JUCE's plug-in wrapper a new processor, which the wrapper then owns.
 */
#include "KalvoProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new kalvo::AudioPluginAudioProcessor();
}
