/*
 * Runs the tape chain and maps host parameters onto it. Construction binds the parameters to the
 * chain's numbered switches and macros, then builds four effect switches and sets them to the
 * current values. From then on parameterChanged moves those switches, and processBlock sends each
 * buffer through the fixed effects and the switched ones in turn. The two sides meet in the switch
 * indices, which depend on the order in which the switches are added.
 */
#include "MirretPlugin.h"

#include "MirretBinaryData.h"
#include "MirretParameters.h"

namespace mirret
{
namespace
{
// Positions of the effect switches, equal to the order of the addEffectSwitch calls in
// connectParameters. Reordering those calls means renumbering here.
enum SwitchIndex
{
    driveSwitch = 0,
    compressorSwitch = 1,
    wobbleSwitch = 2,
    styleSwitch = 3
};

// Only the effects that always run are named; the gaps, 3 to 5 and 7 to 9, are reached through the
// switches.
enum EffectIndex
{
    inputGain = 0,
    lowPass = 1,
    baseSaturation = 2,
    chew = 6,
    outputGain = 10
};
} // namespace

OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    // Called from this body because virtual calls made during a base constructor would not reach
    // this class's overrides. By now the members also hold their defaults, so pointers set during
    // the protocol are not reset to null afterwards.
    runConstructionProtocol ({MirretBinaryData::namedResourceList, MirretBinaryData::originalFilenames,
                              MirretBinaryData::namedResourceListSize, &MirretBinaryData::getNamedResource},
                             Parameters::createCustomParameterLayout, chainName, factoryPresetNames());
}

OrvanePlugin::~OrvanePlugin() = default;

// The order of adding gives the chain its numbering, and it is not the host order: Drive is macro
// 4 here but the last host parameter. A lookup that fails passes null to add instead of being
// skipped.
void OrvanePlugin::bindParameters()
{
    const auto& ids = parameterIds();
    for (const auto* id : {&ids.bypass, &ids.home, &ids.studio, &ids.driveOn, &ids.compressorOn, &ids.wobbleOn})
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id->toString())));
    for (const auto* id : {&ids.blend, &ids.input, &ids.output, &ids.drive, &ids.wobble, &ids.compress})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
}

void OrvanePlugin::connectParameters()
{
    const auto& ids = parameterIds();
    const auto boolParameter = [this] (const juce::Identifier& id)
    { return dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id.toString())); };

    driveOnParameter = boolParameter (ids.driveOn);
    compressorOnParameter = boolParameter (ids.compressorOn);
    wobbleOnParameter = boolParameter (ids.wobbleOn);
    styleParameter = dynamic_cast<juce::AudioParameterChoice*> (state->getParameter (ids.mirretType.toString()));

    addEffectSwitch ({ids.driveOn.toString(), {{3}}});
    addEffectSwitch ({ids.compressorOn.toString(), {{4}}});
    addEffectSwitch ({ids.wobbleOn.toString(), {{5}}});
    // Each inner list is one branch, so choice 0 runs effects 7 and 8 in series and choice 1 runs
    // effect 9 alone.
    addEffectSwitch ({ids.mirretType.toString(), {{7, 8}, {9}}});

    // A listener hears only later changes, so the current values are pushed through by hand. This
    // has to follow the addEffectSwitch calls, because parameterChanged finds the switches by
    // index.
    for (auto* section : {driveOnParameter, compressorOnParameter, wobbleOnParameter})
        if (section != nullptr)
            parameterChanged (section->paramID, section->get() ? 1.0f : 0.0f);
    if (styleParameter != nullptr)
        parameterChanged (styleParameter->paramID, static_cast<float> (styleParameter->getIndex()));
}

void OrvanePlugin::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto& ids = parameterIds();

    if (parameterID == ids.oversampling.toString())
    {
        setOversamplingRequested (newValue != 0.0f);
    }
    else if (parameterID == ids.mirretType.toString())
    {
        // For a choice parameter the value is the index as a float, so 1.0 selects the second
        // branch. Other indices are ignored and the current branch stays.
        const auto index = static_cast<int> (newValue);
        if (auto* style = getEffectSwitch (styleSwitch); style != nullptr && (index == 0 || index == 1))
            style->select (index);
    }
    else if (parameterID == ids.driveOn.toString())
    {
        applyOnOffSwitch (driveSwitch, newValue, driveOnGuard);
    }
    else if (parameterID == ids.compressorOn.toString())
    {
        applyOnOffSwitch (compressorSwitch, newValue, compressorOnGuard);
    }
    else if (parameterID == ids.wobbleOn.toString())
    {
        applyOnOffSwitch (wobbleSwitch, newValue, wobbleOnGuard);
    }
}

// With an oversampler latency of 4 samples this gives 8 with drive on, 4 with drive off and 0
// without oversampling. A parameter that was not found counts as off.
int OrvanePlugin::computeLatencySamples()
{
    if (oversamplingParameter == nullptr || !oversamplingParameter->get())
        return 0;
    const bool driveOn = driveOnParameter != nullptr && driveOnParameter->get();
    return driveOn ? 2 * oversamplingLatency : oversamplingLatency;
}

// Processes in place. An on/off section uses the single path and the style switch the branch path;
// a missing switch leaves the buffer as it was.
void OrvanePlugin::processSwitch (int switchIndex, juce::AudioBuffer<float>& buffer, bool single)
{
    if (auto* effectSwitch = getEffectSwitch (switchIndex))
    {
        auto block = getPreparedBlock (buffer);
        const juce::dsp::ProcessContextReplacing<float> context (block);
        if (single)
            effectSwitch->processSingle (context);
        else
            effectSwitch->processBranches (context);
    }
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    // Stays false when the host supplies no play head or no position, so the reels stand still.
    bool playing = false;
    if (auto* playHead = processor.getPlayHead())
        if (const auto position = playHead->getPosition())
            playing = position->getIsPlaying();
    transportPlaying.store (playing);

    // The dry signal must be taken before the first effect overwrites the buffer. Both gains
    // therefore act on the wet signal alone.
    pushDry (buffer);
    processEffect (inputGain, buffer);
    // Tapped after the input gain, so the meter follows the input fader.
    tapChannelLevels (buffer, inputMeter);
    processEffect (lowPass, buffer);
    processEffect (baseSaturation, buffer);

    // The switched sections sit between the fixed effects so that the whole chain runs in index
    // order, 0 to 10.
    processSwitch (driveSwitch, buffer, true);
    processSwitch (compressorSwitch, buffer, true);
    processSwitch (wobbleSwitch, buffer, true);
    processEffect (chew, buffer);
    processSwitch (styleSwitch, buffer, false);

    processEffect (outputGain, buffer);
    mixWet (buffer);
    // Tapped after the mix, so the meter shows what leaves the plugin, dry part included.
    tapChannelLevels (buffer, outputMeter);
}
} // namespace mirret
