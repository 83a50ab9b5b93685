/*
 * Creates the plug-in's processor for the JUCE wrapper, which takes ownership.
 */
#include "PimbelProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new pimbel::PimbelAudioProcessor();
}
