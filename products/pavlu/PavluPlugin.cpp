/*
 * Runs the fuzz as four switched stages and an output gain on the framework's chain. Construction
 * builds the stages and then replays the current settings through the parameter callback, the same
 * path later changes take. The callback only selects branches, while the audio path runs the
 * stages one after the other on each block, so a branch can fade out after the choice has moved
 * on.
 */
#include "PavluPlugin.h"

#include "PavluBinaryData.h"
#include "PavluParameters.h"

#include <juce_core/juce_core.h>

namespace pavlu
{
OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    // Called from this constructor's body because virtual calls made from a base constructor would
    // not reach the overrides below.
    runConstructionProtocol ({PavluBinaryData::namedResourceList, PavluBinaryData::originalFilenames,
                              PavluBinaryData::namedResourceListSize, &PavluBinaryData::getNamedResource},
                             Parameters::createCustomParameterLayout, chainName, factoryPresetNames());
}

OrvanePlugin::~OrvanePlugin() = default;

void OrvanePlugin::bindParameters()
{
    const auto& ids = parameterIds();
    // The order gives the switches their numbers in the chain, 1 for "Bypass" up to 8 for
    // "Switch6"; the macros below are numbered the same way from "Blend".
    for (const auto* id :
         {&ids.bypass, &ids.gain1, &ids.gain2, &ids.gain3, &ids.gain4, &ids.oversampling, &ids.boost, &ids.switch6})
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id->toString())));
    for (const auto* id : {&ids.blend, &ids.sustain, &ids.output, &ids.tone, &ids.width})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
}

void OrvanePlugin::connectParameters()
{
    const auto& ids = parameterIds();
    gainTypeParameter = dynamic_cast<juce::AudioParameterChoice*> (state->getParameter (ids.gainType.toString()));
    boostParameter = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ids.boost.toString()));

    // The order of these four calls must match SwitchIndex, by which the stages are fetched later.
    // The inner lists are branches of effect indices: in the second call, branch 0 is effects 1 to
    // 3 and branch 1 is 4 to 6.
    addEffectSwitch ({ids.boost.toString(), {{0}}});
    addEffectSwitch ({ids.gainType.toString(), {{1, 2, 3}, {4, 5, 6}}});
    addEffectSwitch ({{}, {{toneEqualiser, stereoWidth}}});
    addEffectSwitch ({ids.gainType.toString(), {{9}, {10, 11, 12, 13}}});

    if (chain != nullptr)
        for (auto* effectSwitch : chain->effectSwitches)
            effectSwitch->resetRamps();

    // Tone and width are never selected or cleared again: "Switch6" turns them on and off at once.
    if (auto* toneWidth = getEffectSwitch (toneWidthSwitch))
        toneWidth->select (0);

    // A listener hears only changes, so the values already set are passed in by hand, after the
    // stages exist.
    if (gainTypeParameter != nullptr)
        parameterChanged (gainTypeParameter->paramID, static_cast<float> (gainTypeParameter->getIndex()));
    if (boostParameter != nullptr)
        parameterChanged (boostParameter->paramID, boostParameter->get() ? 1.0f : 0.0f);
}

void OrvanePlugin::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto& ids = parameterIds();

    if (parameterID == ids.oversampling.toString())
    {
        setOversamplingRequested (newValue != 0.0f);
    }
    else if (parameterID == ids.boost.toString())
    {
        // select() sets "Boost" itself and tells its listeners: the guard ends that recursion.
        if (boostUpdating)
            return;
        const juce::ScopedValueSetter<bool> guard (boostUpdating, true);

        if (auto* boost = getEffectSwitch (boostSwitch))
        {
            if (static_cast<int> (newValue) != 0)
                boost->select (0);
            else
                // "Boost" off fades the stage out as it fades in: an instant step would click.
                boost->selectNone();
        }
    }
    else if (parameterID == ids.gainType.toString())
    {
        auto* gain12 = getEffectSwitch (gain12Switch);
        auto* gain34 = getEffectSwitch (gain34Switch);
        // Leaves before either stage is touched, so the two change together or not at all.
        if (gain12 == nullptr || gain34 == nullptr)
            return;

        // The four branches are spread over two independent stages, so each case also clears the
        // other one. Index 2 deselects "Gain 1" and "Gain 2" and selects branch 0 of the last
        // stage, effect 9.
        switch (static_cast<int> (newValue))
        {
        case 0:
            gain12->select (0);
            gain34->selectNone();
            break;
        case 1:
            gain12->select (1);
            gain34->selectNone();
            break;
        case 2:
            gain12->selectNone();
            gain34->select (0);
            break;
        case 3:
            gain12->selectNone();
            gain34->select (1);
            break;
        default:
            break;
        }
    }
}

// Follows the chosen index, not the fade. With an oversampler latency of 60 samples, the first
// three choices give 60 and "Gain 4" gives 120.
int OrvanePlugin::computeLatencySamples()
{
    if (oversamplingParameter == nullptr || !oversamplingParameter->get())
        return 0;
    const auto gainFour = gainTypeParameter != nullptr && gainTypeParameter->getIndex() == 3;
    return gainFour ? 2 * oversamplingLatency : oversamplingLatency;
}

void OrvanePlugin::processStage (int switchIndex, juce::AudioBuffer<float>& buffer)
{
    if (auto* stage = getEffectSwitch (switchIndex); stage != nullptr && processSpec.maximumBlockSize > 0)
    {
        // A named block is needed because the context keeps a reference to it; the samples are
        // changed in place.
        auto block = getPreparedBlock (buffer);
        stage->processBranches (juce::dsp::ProcessContextReplacing<float> (block));
    }
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    buffer.setNotClear();
    // Taken before the pre-boost, so the dry part of the mix carries no boost.
    pushDry (buffer);
    processStage (boostSwitch, buffer);
    tapChannelRms (buffer, inputMeter);

    processStage (gain12Switch, buffer);
    // Tone and width sit between the drive stages: they shape the output of "Gain 1" and "Gain 2"
    // but the input of "Gain 3" and "Gain 4".
    processStage (toneWidthSwitch, buffer);
    processStage (gain34Switch, buffer);
    // Applied before the mix, so it scales the wet signal only.
    processEffect (outputGain, buffer);

    mixWet (buffer);
    tapChannelRms (buffer, outputMeter);
}
} // namespace pavlu
