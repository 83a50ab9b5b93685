/*
 * Runs the amplifier's effects on each audio block and tells the shared chain engine what is
 * particular to this product. The constructor names the effects with special roles, then hands
 * over resources, parameter layout and preset names. Binding files the parameters by position, and
 * processing runs the effects in a fixed order between keeping the dry signal and mixing it back.
 */
#include "BreloPlugin.h"

#include "BreloBinaryData.h"
#include "BreloParameters.h"

namespace brelo
{
OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner)
    // The reverb runs every block, "Reverb" at 0 included, so raising it brings in the tail of
    // what was just played: no resting reverb.
    : AmplifierPlugin (owner, {condenserCabinet,
                               dynamicCabinet,
                               {condenserCabinet, dynamicCabinet, reverb},
                               -1,
                               {},
                               parameterIds().microphone.toString()})
{
    // Called from this body because a virtual call made while the base is still being constructed
    // would not reach the overrides of this class.
    runConstructionProtocol ({BreloBinaryData::namedResourceList, BreloBinaryData::originalFilenames,
                              BreloBinaryData::namedResourceListSize, &BreloBinaryData::getNamedResource},
                             Parameters::createCustomParameterLayout, chainName, factoryPresetNames());
}

OrvanePlugin::~OrvanePlugin() = default;

void OrvanePlugin::bindParameters()
{
    const auto& ids = parameterIds();
    // Position is the switch's number, from 1 for "Bypass" to 5 for "Bright", so inserting an id
    // shifts those after it.
    for (const auto* id : {&ids.bypass, &ids.condenser, &ids.dynamic, &ids.oversampling, &ids.bright})
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id->toString())));
    // The cast gives null for any parameter that is not a float, so the layout must declare all
    // ten as knobs. "Microphone" is in neither list; its id reaches the base through the
    // constructor.
    for (const auto* id : {&ids.blend, &ids.gain, &ids.reverb, &ids.input, &ids.output, &ids.treble, &ids.mid,
                           &ids.bass, &ids.speed, &ids.intensity})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    // JUCE skips work such as applying gain on a buffer flagged as clear; dropping the flag keeps
    // silent input going through the chain, tails included.
    buffer.setNotClear();
    // Taken ahead of the input gain, so "Input" does not change the level of the dry part.
    pushDry (buffer);
    processEffect (inputGain, buffer);
    tapChannelLevels (buffer, inputMeter);

    for (const auto index : {preEqualiser, brightEqualiser, firstDrive, compressor, toneStack, secondDrive})
        processEffect (index, buffer);

    // Stands in for effects 8 and 9, which is why neither loop names the cabinets.
    processMicrophoneSwitch (buffer);

    for (const auto index : {reverb, tremolo, reverbMakeUp, outputGain})
        processEffect (index, buffer);

    // Mixing after the output gain means "Output" scales the wet part only, while the output meter
    // reads the finished blend.
    mixWet (buffer);
    tapChannelLevels (buffer, outputMeter);
}
} // namespace brelo
