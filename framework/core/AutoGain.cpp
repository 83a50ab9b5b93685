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

void AutoGain::writeOutput (float mirroredInput)
{
    write (*outputParameter, juce::jmax (options.outputFloor, mirroredInput));
}

void AutoGain::write (juce::AudioParameterFloat& parameter, float normalisedValue)
{
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
}

float AutoGain::mirrored (const juce::AudioParameterFloat& source, const juce::AudioParameterFloat& target,
                          float newValue) const noexcept
{
    if (options.mirrorPlainValues)
        return target.convertTo0to1 (target.getNormalisableRange().snapToLegalValue (-newValue));
    return 1.0f - source.convertTo0to1 (newValue);
}

void AutoGain::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (inputParameter == nullptr || outputParameter == nullptr || autoGainParameter == nullptr)
        return;

    if (suspended != nullptr && suspended->load())
        return;

    if (autoGainParameter->get() == false)
        return;

    if (parameterID == inputParameter->paramID)
    {
        if (inputGuard.exchange (true))
            return;

        const auto input = inputParameter->convertTo0to1 (newValue);
        if (input < options.inputLimit && !outputGuard.exchange (true))
        {
            writeOutput (mirrored (*inputParameter, *outputParameter, newValue));
            outputGuard.store (false);
        }
        inputGuard.store (false);
    }
    else if (parameterID == outputParameter->paramID)
    {
        if (outputGuard.exchange (true))
            return;

        if (!inputGuard.exchange (true))
        {
            write (*inputParameter, mirrored (*outputParameter, *inputParameter, newValue));
            inputGuard.store (false);
        }
        outputGuard.store (false);
    }
    else if (parameterID == autoGainParameter->paramID && newValue > 0.5f)
    {
        if (inputGuard.exchange (true))
            return;
        if (!outputGuard.exchange (true))
        {
            writeOutput (mirrored (*inputParameter, *outputParameter, inputParameter->get()));
            outputGuard.store (false);
        }
        inputGuard.store (false);
    }
}
} // namespace orvane
