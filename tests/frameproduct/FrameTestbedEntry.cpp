/*
 * Hands the plug-in wrapper a new late-form processor to own.
 */
#include "FrameTestbed.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new frametestbed::LateProcessor();
}
