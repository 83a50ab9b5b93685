/*
 * Hands the plug-in wrapper a newly allocated processor for it to own.
 */
#include "DunskProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new dunsk::DunskDelayAudioProcessor();
}
