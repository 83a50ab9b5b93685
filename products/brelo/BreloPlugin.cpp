#include "BreloPlugin.h"

#include "BreloBinaryData.h"
#include "BreloParameters.h"

#include "framework/effects/convolution/MorphConvolution.h"

namespace brelo
{
OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    runConstructionProtocol ({BreloBinaryData::namedResourceList, BreloBinaryData::originalFilenames,
                              BreloBinaryData::namedResourceListSize, &BreloBinaryData::getNamedResource},
                             Parameters::createCustomParameterLayout, chainName, factoryPresetNames());
}

OrvanePlugin::~OrvanePlugin() = default;

void OrvanePlugin::bindParameters()
{
    const auto& ids = parameterIds();
    for (const auto* id : {&ids.bypass, &ids.condenser, &ids.dynamic, &ids.oversampling, &ids.bright})
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id->toString())));
    for (const auto* id : {&ids.blend, &ids.gain, &ids.reverb, &ids.input, &ids.output, &ids.treble, &ids.mid,
                           &ids.bass, &ids.speed, &ids.intensity})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
}

void OrvanePlugin::connectParameters()
{
    // The responses are named by the embedded files; a chain without these effects skips them.
    if (chain != nullptr)
        for (const auto index : {condenserCabinet, dynamicCabinet, reverb})
            if (auto* convolution = dynamic_cast<orvane::MorphConvolution*> (chain->getEffect (index)))
                convolution->loadFromBinaryData = true;
    reverbConvolution =
        chain != nullptr ? dynamic_cast<orvane::MorphConvolution*> (chain->getEffect (reverb)) : nullptr;
    reverbParameter = dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (parameterIds().reverb.toString()));
    for (size_t i = 0; i < cabinets.size(); ++i)
        cabinets[i] = chain != nullptr ? dynamic_cast<orvane::MorphConvolution*> (
                                             chain->getEffect (i == 0 ? condenserCabinet : dynamicCabinet))
                                       : nullptr;

    const auto& ids = parameterIds();
    microphoneParameter = dynamic_cast<juce::AudioParameterChoice*> (state->getParameter (ids.microphone.toString()));
    addEffectSwitch ({ids.microphone.toString(), {{condenserCabinet}, {dynamicCabinet}}});

    if (chain != nullptr)
        for (auto* effectSwitch : chain->effectSwitches)
            effectSwitch->resetRamps();

    if (microphoneParameter != nullptr)
        parameterChanged (microphoneParameter->paramID, static_cast<float> (microphoneParameter->getIndex()));
}

void OrvanePlugin::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto& ids = parameterIds();

    if (parameterID == ids.oversampling.toString())
    {
        setOversamplingRequested (newValue != 0.0f);
    }
    else if (parameterID == ids.microphone.toString())
    {
        // Choosing a microphone turns its cabinet's switch on at once; the other cabinet fades out
        // over 0.1 s and the switch then turns that cabinet's switch off.
        const auto index = static_cast<int> (newValue);
        if (auto* microphone = getEffectSwitch (microphoneSwitch);
            microphone != nullptr && index >= 0 && index < microphone->getNumBranches())
            microphone->select (index);
    }
}

int OrvanePlugin::computeLatencySamples()
{
    return oversamplingParameter != nullptr && oversamplingParameter->get() ? 2 * oversamplingLatency : 0;
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    buffer.setNotClear();
    pushDry (buffer);
    processEffect (inputGain, buffer);
    tapChannelLevels (buffer, &inputMeter.left, &inputMeter.right);

    for (const auto index : {preEqualiser, brightEqualiser, firstDrive, compressor, toneStack, secondDrive})
        processEffect (index, buffer);

    if (auto* microphone = getEffectSwitch (microphoneSwitch);
        microphone != nullptr && processSpec.maximumBlockSize > 0)
    {
        auto block = getPreparedBlock (buffer);
        microphone->processBranches (juce::dsp::ProcessContextReplacing<float> (block));
    }
    for (auto* cabinet : cabinets)
    {
        if (cabinet != nullptr && !cabinet->isOn)
        {
            cabinet->updateParameters();
            cabinet->processor.serviceLoads();
        }
    }

    updateReverbProcessing (buffer.getNumSamples());
    for (const auto index : {reverb, tremolo, reverbMakeUp, outputGain})
        processEffect (index, buffer);

    mixWet (buffer);
    tapChannelLevels (buffer, &outputMeter.left, &outputMeter.right);
}

void OrvanePlugin::updateReverbProcessing (int numSamples) noexcept
{
    if (reverbConvolution == nullptr || reverbParameter == nullptr)
        return;

    if (reverbParameter->get() > 0.0f)
    {
        reverbRestSamples = 0;
        if (!reverbConvolution->processingEnabled.load())
        {
            reverbConvolution->resetConvolution();
            reverbConvolution->processingEnabled = true;
        }
    }
    else if (reverbConvolution->processingEnabled.load())
    {
        reverbRestSamples += numSamples;
        if (reverbRestSamples >= static_cast<int> (reverbRestSeconds * processSpec.sampleRate))
            reverbConvolution->processingEnabled = false;
    }
}
} // namespace brelo
