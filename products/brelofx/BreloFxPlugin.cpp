/*
 * Runs the effect unit's chain: input gain, presence equaliser, reverb, tremolo and two gains, all
 * inside a dry/wet mix. It uses the same engine as the amplifier but has no drive stages, cabinets
 * or microphone switch.
 */
#include "BreloFxPlugin.h"

#include "BreloFXBinaryData.h"
#include "BreloFxParameters.h"

namespace brelofx
{
// With no cabinets, both indices are -1 and the microphone id is empty. The reverb is the one
// convolution and, unlike the amplifier's, is also named as the resting reverb, together with its
// parameter.
OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner)
    : AmplifierPlugin (owner, {-1, -1, {reverb}, reverb, parameterIds().reverb.toString(), {}})
{
    runConstructionProtocol ({BreloFXBinaryData::namedResourceList, BreloFXBinaryData::originalFilenames,
                              BreloFXBinaryData::namedResourceListSize, &BreloFXBinaryData::getNamedResource},
                             Parameters::createCustomParameterLayout, chainName, factoryPresetNames());
}

OrvanePlugin::~OrvanePlugin() = default;

void OrvanePlugin::bindParameters()
{
    const auto& ids = parameterIds();
    // The order numbers the switches, so "AutoGain" is 3 here.
    for (const auto* id : {&ids.bypass, &ids.oversampling, &ids.autoGain})
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id->toString())));
    for (const auto* id : {&ids.blend, &ids.reverb, &ids.input, &ids.output, &ids.speed, &ids.intensity})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    buffer.setNotClear();
    pushDry (buffer);
    processEffect (inputGain, buffer);
    tapChannelLevels (buffer, inputMeter);

    processEffect (presenceEqualiser, buffer);
    // Comes before the loop that runs the reverb, so its outcome applies to this same block.
    updateReverbProcessing (buffer.getNumSamples());
    for (const auto index : {reverb, tremolo, reverbMakeUp, outputGain})
        processEffect (index, buffer);

    // The dry part was kept before the input gain, so neither "Input" nor "Output" changes it.
    mixWet (buffer);
    tapChannelLevels (buffer, outputMeter);
}
} // namespace brelofx
