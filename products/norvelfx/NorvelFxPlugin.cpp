/*
 * Runs the effect unit's chain on the shared AmplifierPlugin. Construction goes through the same
 * protocol as the amplifier's, after which the bound switches and macros steer the effects and
 * processBlock() takes each buffer from input gain to output gain between the dry copy and the
 * mix.
 */
#include "NorvelFxPlugin.h"

#include "NorvelFXBinaryData.h"
#include "NorvelFxParameters.h"

namespace norvelfx
{
// The unit has no cabinets, so both cabinet positions are -1 and the microphone id is empty. The
// spring is the only entry in the list of response effects.
OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner)
    : AmplifierPlugin (owner, {-1, -1, {springReverb}, springReverb, parameterIds().spring.toString(), {}})
{
    runConstructionProtocol ({NorvelFXBinaryData::namedResourceList, NorvelFXBinaryData::originalFilenames,
                              NorvelFXBinaryData::namedResourceListSize, &NorvelFXBinaryData::getNamedResource},
                             Parameters::createCustomParameterLayout, chainName, factoryPresetNames());
}

OrvanePlugin::~OrvanePlugin() = default;

void OrvanePlugin::bindParameters()
{
    // List order fixes the numbering. "Oversampling" is switch 2 here, whereas the amplifier does
    // not bind it as a switch at all.
    const auto& ids = parameterIds();
    for (const auto* id : {&ids.bypass, &ids.oversampling})
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id->toString())));
    for (const auto* id : {&ids.blend, &ids.spring, &ids.slap, &ids.input, &ids.output})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
}

void OrvanePlugin::connectParameters()
{
    // The shared connections come first, so the echo's on state set below is the last one written.
    AmplifierPlugin::connectParameters();

    // The echo's switch number lies beyond this product's switches, so nothing else ever turns it.
    if (chain != nullptr)
        if (auto* echo = chain->getEffect (slapEcho))
            echo->isOn = true;
}

int OrvanePlugin::computeLatencySamples()
{
    // Reports 0 as well when the parameter has not been bound yet.
    return oversamplingParameter != nullptr && oversamplingParameter->get() ? oversamplingLatency : 0;
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    buffer.setNotClear();
    // Taken before the input gain, so the dry side keeps the level that came in.
    pushDry (buffer);
    processEffect (inputGain, buffer);
    tapChannelLevels (buffer, inputMeter);

    processEffect (drive, buffer);
    processEffect (compressor, buffer);
    // Runs ahead of the loop because the spring is the loop's first effect.
    updateReverbProcessing (buffer.getNumSamples());
    for (const auto index : {springReverb, springMakeUp, slapEcho, slapMakeUp, outputGain})
        processEffect (index, buffer);

    // The wet signal already carries the output gain here, and the meter below reads the finished
    // blend.
    mixWet (buffer);
    tapChannelLevels (buffer, outputMeter);
}
} // namespace norvelfx
