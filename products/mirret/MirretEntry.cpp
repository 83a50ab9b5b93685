/*
 * Hands the host a new processor, allocated on the heap for the caller to own and delete.
 */
#include "MirretProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new mirret::AudioPluginAudioProcessor();
}
