/*
 * Gives the plug-in wrapper a new processor, which the wrapper then owns.
 */
#include "FrembleProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new fremble::FrembleReverbAudioProcessor();
}
