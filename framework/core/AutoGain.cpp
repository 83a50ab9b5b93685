#include "framework/core/AutoGain.h"

#include "framework/core/Parameters.h"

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

std::uint64_t AutoGain::pendingMark() const noexcept
{
    return (loadCount != nullptr ? loadCount->load() : 0) + 1;
}

bool AutoGain::takePending (std::atomic<std::uint64_t>& flag) const noexcept
{
    // A change made before a preset or state was applied is dropped: the applied values stand.
    const auto mark = flag.exchange (0);
    return mark != 0 && mark == pendingMark();
}

void AutoGain::handleAsyncUpdate()
{
    if (inputParameter == nullptr || outputParameter == nullptr || autoGainParameter == nullptr)
        return;
    if (takePending (switchPending))
        link (autoGainParameter->paramID, autoGainParameter->get() ? 1.0f : 0.0f);
    if (takePending (inputPending))
        link (inputParameter->paramID, inputParameter->get());
    if (takePending (outputPending))
        link (outputParameter->paramID, outputParameter->get());
}

void AutoGain::writeOutput (float mirroredInput)
{
    write (*outputParameter, juce::jmax (options.outputFloor, mirroredInput));
}

float AutoGain::mirrored (const juce::AudioParameterFloat& source, const juce::AudioParameterFloat& target,
                          float newValue) const noexcept
{
    if (options.mirrorPlainValues)
        return target.convertTo0to1 (Parameters::snapToStep (target, -newValue));
    return 1.0f - source.convertTo0to1 (newValue);
}

void AutoGain::write (juce::AudioParameterFloat& parameter, float normalisedValue)
{
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
}

void AutoGain::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (inputParameter == nullptr || outputParameter == nullptr || autoGainParameter == nullptr)
        return;

    // The mark is read before the loading flag, as PresetManager::countForChange reads them. A load
    // raises the flag before its values go in and lowers it only after it has raised the count.
    // So a flag found lowered after the mark was read means either that the mark already holds
    // that load's count (this call came after the load's values: it is linked, as is a change whose
    // value was stored before a whole load that landed before this call; no read order in a listener
    // closes that window, and PresetManager::countForChange has the same one), or that a whole
    // load ran between the two reads, leaving the mark behind the count (the poll drops it). Read
    // the other way round, a whole load in between would leave a lowered flag and the new count,
    // and the change the load replaced would be linked over the preset's values.
    const auto mark = pendingMark();
    if (suspended != nullptr && suspended->load())
        return;

    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        if (parameterID == inputParameter->paramID)
            inputPending.store (mark);
        else if (parameterID == outputParameter->paramID)
            outputPending.store (mark);
        else if (parameterID == autoGainParameter->paramID)
            switchPending.store (mark);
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
        if ((newValue > 0.5f) != options.linkWhileSwitchOn && !options.mirrorWhenSwitchedOff)
            return;
        if (inputGuard.exchange (true))
            return;
        if (!outputGuard.exchange (true))
        {
            writeOutput (mirrored (*inputParameter, *outputParameter, inputParameter->get()));
            outputGuard.store (false);
        }
        inputGuard.store (false);
        return;
    }

    if (autoGainParameter->get() != options.linkWhileSwitchOn)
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

        const auto output = outputParameter->convertTo0to1 (newValue);
        if (output > options.outputLimit && !inputGuard.exchange (true))
        {
            write (*inputParameter, mirrored (*outputParameter, *inputParameter, newValue));
            inputGuard.store (false);
        }
        outputGuard.store (false);
    }
}
} // namespace orvane
