/*
 * Gives the JUCE plug-in wrapper a new processor, which the caller owns.
 */
#include "ZintorProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new zintor::AudioPluginAudioProcessor();
}
