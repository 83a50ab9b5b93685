/*
 * Wires the host parameters to the effect chain and runs each audio block through that chain in a
 * fixed order. connectParameters() registers three effect switches, and both parameterChanged()
 * and processBlock() address them by index. parameterChanged() turns new values into switch
 * settings or an oversampling request, while the audio passes through processBlock().
 * computeLatencySamples() derives the delay from the oversampling and mojo parameters and shares
 * it with the mid/side encoder.
 */
#include "KalvoPlugin.h"

#include "KalvoBinaryData.h"
#include "KalvoParameters.h"

#include "framework/effects/stereo/MidSideEncoderBase.h"

namespace kalvo
{
namespace
{
// These values must match the order of the addEffectSwitch() calls in connectParameters().
enum SwitchIndex
{
    mojoSwitch = 0,
    styleSwitch = 1,
    subSwitch = 2
};

// Positions in the chain that are addressed directly. Effects 2 to 9 have no name here because
// they run through the effect switches.
enum EffectIndex
{
    inputGain = 0,
    midSideEncoder = 1,
    midSideDecoder = 10,
    outputGain = 11,
    hardClipper = 12,
    outputTrim = 13
};
} // namespace

OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    chainOptions.driftClock = orvane::DriftClock::analogerPeriod;
    chainOptions.chainOrderSeparators = ";";
    chainOrderSeparators = ";";

    // Called from this constructor's body, so virtual calls made during the protocol reach this
    // class's overrides. The options above are set beforehand.
    runConstructionProtocol ({KalvoBinaryData::namedResourceList, KalvoBinaryData::originalFilenames,
                              KalvoBinaryData::namedResourceListSize, &KalvoBinaryData::getNamedResource},
                             Parameters::createCustomParameterLayout, chainName, factoryPresetNames());
}

OrvanePlugin::~OrvanePlugin() = default;

void OrvanePlugin::bindParameters()
{
    const auto& ids = parameterIds();
    // The order of both lists fixes the switch and macro numbers, so a new entry in the middle
    // would renumber those after it.
    for (const auto* id :
         {&ids.bypass, &ids.analog, &ids.modern, &ids.round, &ids.subOn, &ids.mojoOn, &ids.oversampling})
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id->toString())));
    for (const auto* id : {&ids.blend, &ids.input, &ids.output, &ids.mojo, &ids.sub, &ids.midSide})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
}

void OrvanePlugin::connectParameters()
{
    const auto& ids = parameterIds();
    mojoOnParameter = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ids.mojoOn.toString()));
    subOnParameter = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ids.subOn.toString()));
    styleParameter = dynamic_cast<juce::AudioParameterChoice*> (state->getParameter (ids.clipType.toString()));

    // Each inner list is one branch of effect indices. "ClipType" has three, so choice 1 runs
    // effects 6 and 7.
    addEffectSwitch ({ids.mojoOn.toString(), {{2, 3}}});
    addEffectSwitch ({ids.clipType.toString(), {{4, 5}, {6, 7}, {8}}});
    addEffectSwitch ({ids.subOn.toString(), {{9}}});

    for (auto* effectSwitch : chain->effectSwitches)
        effectSwitch->resetRamps();

    // Parameter listeners hear only changes, so the current values are pushed through the same
    // handler by hand. This has to follow the registration above, or there would be no switch to
    // set.
    if (mojoOnParameter != nullptr)
        parameterChanged (mojoOnParameter->paramID, mojoOnParameter->get() ? 1.0f : 0.0f);
    if (styleParameter != nullptr)
        parameterChanged (styleParameter->paramID, static_cast<float> (styleParameter->getIndex()));
    if (subOnParameter != nullptr)
        parameterChanged (subOnParameter->paramID, subOnParameter->get() ? 1.0f : 0.0f);
}

void OrvanePlugin::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto& ids = parameterIds();

    if (parameterID == ids.oversampling.toString())
    {
        setOversamplingRequested (newValue != 0.0f);
    }
    else if (parameterID == ids.subOn.toString())
    {
        applyOnOffSwitch (subSwitch, newValue, subGuard);
    }
    else if (parameterID == ids.mojoOn.toString())
    {
        applyOnOffSwitch (mojoSwitch, newValue, mojoGuard);
    }
    else if (parameterID == ids.clipType.toString())
    {
        // Choosing a voicing also turns its switch on; the previous voicing fades out over 0.1 s
        // and the style switch then turns that voicing's switch off.
        const auto index = static_cast<int> (newValue);
        // An index without a branch leaves the current voicing in place; with three branches, 0 to
        // 2 are accepted.
        if (auto* style = getEffectSwitch (styleSwitch);
            style != nullptr && index >= 0 && index < style->getNumBranches())
            style->select (index);
    }
}

int OrvanePlugin::computeLatencySamples()
{
    auto latency = 0;
    if (oversamplingParameter != nullptr && oversamplingParameter->get())
    {
        // With an oversampler latency of 60 samples, the result is 60 with mojo off and 120 with
        // it on.
        const auto mojoOn = mojoOnParameter != nullptr && mojoOnParameter->get();
        latency = mojoOn ? 2 * oversamplingLatency : oversamplingLatency;
    }

    // A result of 0 is stored too, which clears an earlier compensation once oversampling is off.
    if (chain != nullptr)
        if (auto* encoder = dynamic_cast<orvane::MidSideEncoderBase*> (chain->getEffect (midSideEncoder)))
            encoder->compensationLatency.store (latency);
    return latency;
}

void OrvanePlugin::processSwitch (int switchIndex, juce::AudioBuffer<float>& buffer)
{
    if (auto* effectSwitch = getEffectSwitch (switchIndex))
    {
        auto block = getPreparedBlock (buffer);
        effectSwitch->processBranches (juce::dsp::ProcessContextReplacing<float> (block));
    }
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    // JUCE may skip work on a buffer flagged as clear, so the flag is dropped before the effects
    // run.
    buffer.setNotClear();
    // The drift advances once per block, before any effect runs, whatever the block's length.
    if (chain != nullptr)
        for (auto* analoger : chain->analogers)
            analoger->advanceBlock();

    // The dry copy is taken ahead of the input gain, so that gain affects only the wet side of the
    // mix.
    pushDry (buffer);
    processEffect (inputGain, buffer);
    tapChannelLevels (buffer, inputMeter);
    inputNeedleDb.store (inputLoudness().process (buffer));

    // The three switches must stay between encoder and decoder, since they work on the encoded
    // signal.
    processEffect (midSideEncoder, buffer);
    processSwitch (mojoSwitch, buffer);
    processSwitch (styleSwitch, buffer);
    processSwitch (subSwitch, buffer);
    processEffect (midSideDecoder, buffer);
    processEffect (outputGain, buffer);
    processEffect (hardClipper, buffer);
    processEffect (outputTrim, buffer);

    // The needle reads the wet signal before the mix, whereas the level tap below sees the mixed
    // output.
    outputNeedleDb.store (outputLoudness().process (buffer));
    mixWet (buffer);
    tapChannelLevels (buffer, outputMeter);
}
} // namespace kalvo
