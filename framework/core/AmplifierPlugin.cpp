/*
 * Connects an amplifier's chain to its host parameters and handles the parts that depend on them:
 * the microphone's cabinet pair, the reverb convolution and the oversampling latency.
 * connectParameters looks up the effects and parameters once, and the processing methods then use
 * those stored pointers. A layout entry that finds no effect or parameter leaves a null pointer,
 * and the methods skip that part.
 */
#include "framework/core/AmplifierPlugin.h"

#include "framework/core/EffectSwitch.h"
#include "framework/core/StateIds.h"
#include "framework/effects/convolution/MorphConvolution.h"

namespace orvane
{
AmplifierPlugin::AmplifierPlugin (juce::AudioProcessor& owner, Layout layout)
    : CommonOrvanePlugin (owner), amplifierLayout (std::move (layout))
{
}

AmplifierPlugin::~AmplifierPlugin() = default;

// Gives null for a missing chain, a negative index or an effect of another type, so callers need
// only one test.
MorphConvolution* AmplifierPlugin::convolutionAt (int index) const
{
    return chain != nullptr && index >= 0 ? dynamic_cast<MorphConvolution*> (chain->getEffect (index)) : nullptr;
}

void AmplifierPlugin::connectParameters()
{
    // The responses are named by the embedded files; a chain without these effects skips them.
    for (const auto index : amplifierLayout.embeddedResponses)
        if (auto* convolution = convolutionAt (index))
            convolution->loadFromBinaryData = true;

    reverbConvolution = convolutionAt (amplifierLayout.reverb);
    reverbParameter =
        amplifierLayout.reverbMacroId.isNotEmpty()
            ? dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (amplifierLayout.reverbMacroId))
            : nullptr;
    cabinets = {convolutionAt (amplifierLayout.condenserCabinet), convolutionAt (amplifierLayout.dynamicCabinet)};

    microphoneParameter =
        dynamic_cast<juce::AudioParameterChoice*> (state->getParameter (amplifierLayout.microphoneId));
    // Branch order must follow the choice order, condenser 0 and dynamic 1, because
    // parameterChanged passes the choice index straight to select.
    if (amplifierLayout.microphoneId.isNotEmpty())
        addEffectSwitch (
            {amplifierLayout.microphoneId, {{amplifierLayout.condenserCabinet}, {amplifierLayout.dynamicCabinet}}});

    if (chain != nullptr)
        for (auto* effectSwitch : chain->effectSwitches)
            effectSwitch->resetRamps();

    // Applies the microphone's current choice through the same path as a later change, so the
    // switch matches the parameter from the start. It has to follow the adding of the switch.
    if (microphoneParameter != nullptr)
        parameterChanged (microphoneParameter->paramID, static_cast<float> (microphoneParameter->getIndex()));
}

void AmplifierPlugin::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == StateIds::oversamplingId)
    {
        setOversamplingRequested (newValue != 0.0f);
    }
    else if (amplifierLayout.microphoneId.isNotEmpty() && parameterID == amplifierLayout.microphoneId)
    {
        // Choosing a microphone turns its cabinet's switch on at once; the other cabinet fades out
        // over 0.1 s and the switch then turns that cabinet's switch off.
        const auto index = static_cast<int> (newValue);
        // An index outside the branches is ignored and leaves the current cabinet selected.
        if (auto* microphone = getEffectSwitch (microphoneSwitch);
            microphone != nullptr && index >= 0 && index < microphone->getNumBranches())
            microphone->select (index);
    }
}

int AmplifierPlugin::computeLatencySamples()
{
    return oversamplingParameter != nullptr && oversamplingParameter->get() ? 2 * oversamplingLatency : 0;
}

void AmplifierPlugin::processMicrophoneSwitch (juce::AudioBuffer<float>& buffer)
{
    // The block size is zero until the plugin is prepared, and no block is taken before then.
    if (auto* microphone = getEffectSwitch (microphoneSwitch);
        microphone != nullptr && processSpec.maximumBlockSize > 0)
    {
        auto block = getPreparedBlock (buffer);
        microphone->processBranches (juce::dsp::ProcessContextReplacing<float> (block));
    }
    for (auto* cabinet : cabinets)
    {
        // Cabinets that are switched off still get their parameter updates and load servicing
        // here, after the switch has processed its branches.
        if (cabinet != nullptr && !cabinet->isOn)
        {
            cabinet->updateParameters();
            cabinet->serviceLoads();
        }
    }
}

// Stops the reverb convolution once its knob has rested at zero for reverbRestSeconds, and
// restarts it as soon as the knob is raised. The delay is counted in samples, 48000 per second at
// 48 kHz.
void AmplifierPlugin::updateReverbProcessing (int numSamples) noexcept
{
    if (reverbConvolution == nullptr || reverbParameter == nullptr)
        return;

    if (reverbParameter->get() > 0.0f)
    {
        // Any block above zero restarts the count, so only an unbroken rest adds up.
        reverbRestSamples = 0;
        if (!reverbConvolution->processingEnabled.load())
        {
            // The reset comes before the flag is set, so processing resumes from a reset
            // convolution.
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
} // namespace orvane
