/*
 * Connects the host parameters to the effect chain and runs that chain on each block. Construction
 * hands resources, layout and preset titles to the framework's protocol; afterwards "FilterOn"
 * changes arrive in parameterChanged(), which drives the one effect switch. processBlock() checks
 * the transport first, then processes in place between taking the dry signal and mixing it back.
 */
#include "ViskerPlugin.h"

#include "ViskerBinaryData.h"
#include "ViskerParameters.h"

namespace visker
{
OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    // Runs in this constructor's body, where the base is complete, so virtual hooks reach this
    // class's overrides.
    runConstructionProtocol ({ViskerBinaryData::namedResourceList, ViskerBinaryData::originalFilenames,
                              ViskerBinaryData::namedResourceListSize, &ViskerBinaryData::getNamedResource},
                             Parameters::createCustomParameterLayout, chainName, factoryPresetNames());
}

OrvanePlugin::~OrvanePlugin() = default;

// The order of the ids sets the switch and macro numbers. "AutoGain" is in neither list. The cast
// gives null for an id that is absent or of another type.
void OrvanePlugin::bindParameters()
{
    const auto& ids = parameterIds();
    for (const auto* id : {&ids.bypass, &ids.filterOn, &ids.sync, &ids.dummyOn})
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id->toString())));
    for (const auto* id :
         {&ids.blend, &ids.input, &ids.output, &ids.depth, &ids.feedback, &ids.filter, &ids.rate, &ids.width})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
}

// The switch has to be added before parameterChanged() is called by hand, because that call
// addresses it by index.
void OrvanePlugin::connectParameters()
{
    const auto& ids = parameterIds();
    filterOnParameter = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ids.filterOn.toString()));

    // One branch holding the filter equaliser (empty when the chain is shorter).
    if (auto* filterSwitch = addEffectSwitch ({ids.filterOn.toString(), {{filterEqualiser}}}))
        filterSwitch->resetRamps();

    // Before prepareToPlay the gains take their targets at once.
    if (filterOnParameter != nullptr)
        parameterChanged (filterOnParameter->paramID, filterOnParameter->get() ? 1.0f : 0.0f);
}

void OrvanePlugin::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == parameterIds().filterOn.toString())
        applyOnOffSwitch (filterSwitchIndex, newValue, changingFilter);
}

// Acts on the change from stopped to playing only: for stopped, playing, playing, stopped, playing
// it resets at the second and fifth block. Without a play head or position it returns early and
// wasPlaying keeps its last value.
void OrvanePlugin::restartPhaserWhenPlayStarts()
{
    auto* playHead = processor.getPlayHead();
    if (playHead == nullptr)
        return;

    const auto position = playHead->getPosition();
    if (!position.hasValue())
        return;

    const auto playing = position->getIsPlaying();
    if (playing && !wasPlaying && chain != nullptr)
        if (auto* effect = chain->getEffect (phaser))
            effect->reset();
    wasPlaying = playing;
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    restartPhaserWhenPlayStarts();
    // JUCE may skip work on a buffer marked as clear, which would cut off effects still sounding
    // over silent input.
    buffer.setNotClear();

    // The dry copy is taken before the input gain, so that gain affects the wet side only; the
    // input meter reads after it.
    pushDry (buffer);
    processEffect (inputGain, buffer);
    tapChannelLevels (buffer, inputMeter);

    processEffect (distortion, buffer);
    processEffect (phaser, buffer);
    // The filter equaliser runs inside its switch, not through processEffect(), so the fade can
    // act on it.
    if (auto* filterSwitch = getEffectSwitch (filterSwitchIndex))
    {
        auto block = getPreparedBlock (buffer);
        filterSwitch->processSingle (juce::dsp::ProcessContextReplacing<float> (block));
    }
    processEffect (fixedEqualiser, buffer);
    processEffect (stereoWidth, buffer);
    processEffect (outputGain, buffer);

    mixWet (buffer);
    tapChannelLevels (buffer, outputMeter);
}
} // namespace visker
