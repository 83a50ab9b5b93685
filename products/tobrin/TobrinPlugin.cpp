/*
 * Runs the audio chain and keeps its two switched sections, the oversampling request and the
 * latency in line with the parameters. bindParameters collects the parameters in a fixed order,
 * connectParameters registers the sections and applies their present values, and parameterChanged
 * handles later changes. processBlock works in place between taking the dry signal and mixing it
 * back.
 */
#include "TobrinPlugin.h"

#include "TobrinBinaryData.h"
#include "TobrinParameters.h"

namespace tobrin
{
namespace
{
// The values follow the order of the addEffectSwitch calls in connectParameters; swapping those
// calls would make each index reach the other section.
enum SwitchIndex
{
    punchSwitch = 0,
    driveSwitch = 1
};

// Indices 1 to 3 and 6 have no name here because those effects run through their switches, not
// through processEffect.
enum EffectIndex
{
    inputGain = 0,
    ladderFilter = 4,
    makeUpGain = 5,
    outputGain = 7
};
} // namespace

OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    // Called from this constructor's body, where virtual calls already reach this class's
    // overrides; from the base constructor they would not.
    runConstructionProtocol ({TobrinBinaryData::namedResourceList, TobrinBinaryData::originalFilenames,
                              TobrinBinaryData::namedResourceListSize, &TobrinBinaryData::getNamedResource},
                             Parameters::createCustomParameterLayout, chainName, factoryPresetNames());
}

OrvanePlugin::~OrvanePlugin() = default;

void OrvanePlugin::bindParameters()
{
    const auto& ids = parameterIds();
    // The order of both lists sets the switch and macro numbers. An id that is missing, or whose
    // parameter has another type, is passed on as null.
    for (const auto* id : {&ids.bypass, &ids.driveOn, &ids.oversampling, &ids.punch})
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id->toString())));
    for (const auto* id : {&ids.blend, &ids.frequency, &ids.drive, &ids.input, &ids.output, &ids.resonance})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
}

void OrvanePlugin::connectParameters()
{
    const auto& ids = parameterIds();
    punchParameter = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ids.punch.toString()));
    driveOnParameter = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ids.driveOn.toString()));

    addEffectSwitch ({ids.punch.toString(), {{1, 2, 3}}});
    addEffectSwitch ({ids.driveOn.toString(), {{6}}});

    // A value that is already set sends no change of its own, so the present state is applied here
    // by hand, as the 1 or 0 that a change would carry.
    for (auto* section : {punchParameter, driveOnParameter})
        if (section != nullptr)
            parameterChanged (section->paramID, section->get() ? 1.0f : 0.0f);
}

void OrvanePlugin::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto& ids = parameterIds();

    if (parameterID == ids.oversampling.toString())
    {
        setOversamplingRequested (newValue != 0.0f);
    }
    else if (parameterID == ids.punch.toString())
    {
        // Turning "Punch" on fades the section in; turning it off fades it out, after which the
        // switch passes the block as it is.
        applyOnOffSwitch (punchSwitch, newValue, punchGuard);
    }
    else if (parameterID == ids.driveOn.toString())
    {
        applyOnOffSwitch (driveSwitch, newValue, driveOnGuard);
    }
}

int OrvanePlugin::computeLatencySamples()
{
    if (oversamplingParameter == nullptr || !oversamplingParameter->get())
        return 0;

    // A missing parameter counts as off. The parameters are read directly, whatever a fade is
    // doing: with a latency of 60 samples per section, both on give 120 and one gives 60.
    const auto punchOn = punchParameter != nullptr && punchParameter->get();
    const auto driveOn = driveOnParameter != nullptr && driveOnParameter->get();
    return (punchOn ? oversamplingLatency : 0) + (driveOn ? oversamplingLatency : 0);
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    // The dry signal is taken before the input gain, so that gain acts on the wet path alone.
    pushDry (buffer);
    processEffect (inputGain, buffer);
    tapChannelLevels (buffer, inputMeter);

    auto block = getPreparedBlock (buffer);
    // The context only refers to the block, which must therefore live until the second switch has
    // run.
    const juce::dsp::ProcessContextReplacing<float> context (block);

    if (auto* punch = getEffectSwitch (punchSwitch))
        punch->processBranches (context);

    processEffect (ladderFilter, buffer);
    processEffect (makeUpGain, buffer);

    if (auto* drive = getEffectSwitch (driveSwitch))
        drive->processSingle (context);

    processEffect (outputGain, buffer);
    // Mixing comes after the output gain, which leaves the dry part unscaled; the output meter
    // then sees the finished mix.
    mixWet (buffer);
    tapChannelLevels (buffer, outputMeter);
}
} // namespace tobrin
