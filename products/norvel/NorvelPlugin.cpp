/*
 * Runs the amplifier as a fixed chain of effects on top of the shared AmplifierPlugin. The
 * constructor tells the base class which chain positions hold the cabinets and the spring, then
 * starts the construction protocol with the embedded resources, the parameter layout and the
 * preset names. The overrides bind host parameters to switch and macro positions and turn the echo
 * on, and processBlock() sends each buffer through the effects.
 */
#include "NorvelPlugin.h"

#include "NorvelBinaryData.h"
#include "NorvelParameters.h"

namespace norvel
{
OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner)
    : AmplifierPlugin (owner, {condenserCabinet,
                               dynamicCabinet,
                               {condenserCabinet, dynamicCabinet, springReverb},
                               springReverb,
                               parameterIds().spring.toString(),
                               parameterIds().microphone.toString()})
{
    // Called from this body because virtual calls reach this class's overrides only after the base
    // constructor has finished.
    runConstructionProtocol ({NorvelBinaryData::namedResourceList, NorvelBinaryData::originalFilenames,
                              NorvelBinaryData::namedResourceListSize, &NorvelBinaryData::getNamedResource},
                             Parameters::createCustomParameterLayout, chainName, factoryPresetNames());
}

OrvanePlugin::~OrvanePlugin() = default;

void OrvanePlugin::bindParameters()
{
    // Position in these lists is what numbers a switch or macro: ids.tone is second among the
    // floats, so it is macro 2. Reordering would tie effects to the wrong parameters. The casts
    // give null for an id whose parameter is absent or of another type.
    const auto& ids = parameterIds();
    for (const auto* id : {&ids.bypass, &ids.condenser, &ids.dynamic})
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id->toString())));
    for (const auto* id : {&ids.blend, &ids.tone, &ids.gain, &ids.spring, &ids.slap, &ids.input, &ids.output})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
}

void OrvanePlugin::connectParameters()
{
    AmplifierPlugin::connectParameters();

    // The echo's switch number lies beyond this product's switches, so nothing else ever turns it.
    if (chain != nullptr)
        if (auto* echo = chain->getEffect (slapEcho))
            echo->isOn = true;
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    // A JUCE buffer flagged as cleared lets operations such as applyGain skip their work, so the
    // flag is dropped before processing.
    buffer.setNotClear();
    // The dry copy is taken ahead of the input gain, so "Input" does not colour the dry side of
    // the blend.
    pushDry (buffer);
    processEffect (inputGain, buffer);
    tapChannelLevels (buffer, inputMeter);

    for (const auto index : {firstDrive, compressor, secondDrive})
        processEffect (index, buffer);

    // Both cabinets are left out of the loops because they run through this switch, between the
    // second drive and the voicing equaliser.
    processMicrophoneSwitch (buffer);

    updateReverbProcessing (buffer.getNumSamples());
    for (const auto index :
         {voicingEqualiser, toneEqualiser, springReverb, springMakeUp, slapEcho, slapMakeUp, outputGain})
        processEffect (index, buffer);

    // Mixing follows the output gain, which therefore acts on the wet signal, and precedes the
    // tap, so the output meter shows the blended result.
    mixWet (buffer);
    tapChannelLevels (buffer, outputMeter);
}
} // namespace norvel
