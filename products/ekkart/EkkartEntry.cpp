/*
 * Hands the plug-in wrapper a new Ekkart processor, which the caller owns.
 */
#include "EkkartProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ekkart::EkkartReverbAudioProcessor();
}
