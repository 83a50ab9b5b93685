/*
 * Gives JUCE's plug-in wrapper a new processor, which the caller then owns.
 */
#include "TestbedProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new testbed::TestbedProcessor();
}
