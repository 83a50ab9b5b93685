#include "framework/core/AutoGain.h"

namespace orvane
{
AutoGain::AutoGain (juce::AudioParameterFloat* input, juce::AudioParameterFloat* output, juce::AudioParameterBool* autoGain,
                    const std::atomic<bool>* suspendedFlag)
    : AutoGain (input, output, autoGain, suspendedFlag, Options {})
{
}

AutoGain::AutoGain (juce::AudioParameterFloat* input, juce::AudioParameterFloat* output, juce::AudioParameterBool* autoGain,
                    const std::atomic<bool>* suspendedFlag, Options linkOptions)
    : inputParameter (input), outputParameter (output), autoGainParameter (autoGain), options (linkOptions),
      suspended (suspendedFlag)
{
}

AutoGain::~AutoGain()
{
    cancelPendingUpdate();
}

void AutoGain::handleAsyncUpdate()
{
    if (inputParameter == nullptr || outputParameter == nullptr || autoGainParameter == nullptr)
        return;
    if (switchPending.exchange (false))
        link (autoGainParameter->paramID, autoGainParameter->get() ? 1.0f : 0.0f);
    if (inputPending.exchange (false))
        link (inputParameter->paramID, inputParameter->get());
    if (outputPending.exchange (false))
        link (outputParameter->paramID, outputParameter->get());
}

void AutoGain::writeOutput (float mirroredInput)
{
    write (*outputParameter, juce::jmax (options.outputFloor, mirroredInput));
}

void AutoGain::write (juce::AudioParameterFloat& parameter, float normalisedValue)
{
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
}

void AutoGain::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (inputParameter == nullptr || outputParameter == nullptr || autoGainParameter == nullptr)
        return;

    if (suspended != nullptr && suspended->load())
        return;

    if (options.linkOnMessageThread && !juce::MessageManager::existsAndIsCurrentThread())
    {
        if (parameterID == inputParameter->paramID)
            inputPending.store (true);
        else if (parameterID == outputParameter->paramID)
            outputPending.store (true);
        else if (parameterID == autoGainParameter->paramID)
            switchPending.store (true);
        else
            return;
        triggerAsyncUpdate();
        return;
    }

    link (parameterID, newValue);
}

void AutoGain::link (const juce::String& parameterID, float newValue)
{
    if (suspended != nullptr && suspended->load())
        return;

    if (parameterID == autoGainParameter->paramID)
    {
        if ((newValue > 0.5f) == options.linkWhileSwitchOn || options.mirrorWhenSwitchedOff)
        {
            inputGuard = outputGuard = true;
            writeOutput (1.0f - inputParameter->convertTo0to1 (inputParameter->get()));
            inputGuard = outputGuard = false;
        }
        return;
    }

    if (autoGainParameter->get() != options.linkWhileSwitchOn)
        return;

    if (parameterID == inputParameter->paramID)
    {
        if (inputGuard)
            return;

        inputGuard = true;
        const auto input = inputParameter->convertTo0to1 (newValue);
        if (input < options.inputLimit)
        {
            outputGuard = true;
            writeOutput (1.0f - input);
            outputGuard = false;
        }
        inputGuard = false;
    }
    else if (parameterID == outputParameter->paramID)
    {
        if (outputGuard)
            return;

        const auto output = outputParameter->convertTo0to1 (newValue);
        if (output <= options.outputLimit)
            return;

        inputGuard = outputGuard = true;
        write (*inputParameter, 1.0f - output);
        inputGuard = outputGuard = false;
    }
}
} // namespace orvane
